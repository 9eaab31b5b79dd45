// The detail bar against the counts beside it, over the updates a headless
// progress view recorded (a calculation's or an export's): the window is
// rebuilt update by update, and after each
// - every count "a / b" the code writes on lines 3 to 5 lies within its total;
// - the detail bar shows the part done of the count the code wrote, else of
//   one the visible lines still show, and nothing where they show no number.
// Returns what it found wrong, up to a few; empty when all is well.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "headless_progress.h"
#include "progress_view.h"

namespace progress_check {

struct Count {
  std::int64_t Done, Total;
  std::int32_t Detail() const {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(300 * Done / Total, 0, 300));
  }
  std::string Text() const { return std::to_string(Done) + " / " + std::to_string(Total); }
};

// The count "a / b" in a line, if any.
inline std::optional<Count> CountIn(const std::string& Line) {
  static const std::regex pattern("(-?[0-9]+) / (-?[0-9]+)");
  std::smatch m;
  if (!std::regex_search(Line, m, pattern)) return std::nullopt;
  return Count{std::stoll(m[1]), std::stoll(m[2])};
}

inline bool HoldsDigit(const std::string& Line) {
  return std::any_of(Line.begin(), Line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What is wrong with the detail bar or the counts of one update, given the
// window after it.
inline std::optional<std::string> DetailProblem(const ProgressWindowModel& W,
                                                const ProgressViewUpdate& U) {
  std::optional<Count> written;
  for (int n = 3; n <= 5; ++n) {
    if (!U.Line(n)) continue;
    if (auto count = CountIn(*U.Line(n))) {
      if (count->Done < 0 || count->Total < 1 || count->Done > count->Total)
        return "count out of its range: " + *U.Line(n);
      written = count;
    }
  }
  if (!W.DetailVisible) return std::nullopt;
  const std::string bar = "detail bar " + std::to_string(W.DetailPosition);
  if (written) {
    if (W.DetailPosition != written->Detail()) return bar + " beside " + written->Text();
    return std::nullopt;
  }
  std::vector<std::int32_t> shown;
  bool numbers = false;
  for (int n = 3; n <= 5; ++n) {
    if (n == 5 && !W.Line5Visible) continue;
    numbers = numbers || HoldsDigit(W.Line(n));
    if (auto count = CountIn(W.Line(n)); count && count->Total >= 1)
      shown.push_back(count->Detail());
  }
  const std::string lines = ": " + W.Line(3) + " | " + W.Line(4) + " | " + W.Line(5);
  if (!shown.empty() && std::find(shown.begin(), shown.end(), W.DetailPosition) == shown.end())
    return bar + " beside other counts" + lines;
  if (shown.empty() && !numbers && W.DetailPosition != 0) return bar + " beside no count" + lines;
  return std::nullopt;
}

inline std::vector<std::string> CountProblems(const std::vector<RecordedStep>& Steps) {
  std::vector<std::string> problems;
  ProgressWindowModel w;
  for (const RecordedStep& s : Steps) {
    ApplyUpdate(w, s.Update);
    if (auto p = DetailProblem(w, s.Update))
      problems.push_back("code " + std::to_string(s.Code) + ": " + *p);
    if (problems.size() >= 5) break;
  }
  return problems;
}

}  // namespace progress_check
