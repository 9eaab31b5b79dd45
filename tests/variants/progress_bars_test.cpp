// The progress window's two bars over whole headless calculations of the
// three builds, every throttled code shown (a clock that moves at every
// reading). The window is rebuilt from the recorded updates, and after each:
// - every count "a / b" a code writes lies within its total;
// - the detail bar shows the part done of the count beside it: the count the
//   code wrote, else one the lines still show, and nothing where the lines
//   show no number at all;
// - the overall bar never goes back (code 0 starts it anew), stands no
//   further at "Step: X / L" than the passes begun, stays at or below 595
//   until code 99 and reaches 600 with code 100, the last code; in a run that
//   was not stopped the level loops' last part ends at 595 exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <regex>

#include "../calculation/bruteforce_support.h"
#include "hil_variant_support.h"

namespace {

using namespace bruteforce;

enum class AnyBuild { Cil, HilMinus, Hil };

const char* NameOf(AnyBuild B) {
  return B == AnyBuild::Cil ? "CIL" : B == AnyBuild::HilMinus ? "HIL-" : "HIL";
}

std::unique_ptr<HeadlessCalculation> CheckedIn(AnyBuild B, const std::vector<std::string>& Data,
                                               const Method& M) {
  if (B == AnyBuild::HilMinus) return CheckedAs(HilBuild::HilMinus, Data, M);
  if (B == AnyBuild::Hil) return CheckedAs(HilBuild::Hil, Data, M);
  return Checked(Data, M);
}

class TickingClock final : public IClock {
 public:
  double TimeOfDay() override {
    now_ += 2e-6;
    if (now_ >= 1.0) now_ -= 1.0;
    return now_;
  }
  double MonotonicSeconds() override { return now_ * 86400.0; }

 private:
  double now_ = 0.25;
};

struct Count {
  std::int64_t Done, Total;
  std::int32_t Detail() const {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(300 * Done / Total, 0, 300));
  }
};

// The count "a / b" in a line, if any.
std::optional<Count> CountIn(const std::string& Line) {
  static const std::regex pattern("(-?[0-9]+) / (-?[0-9]+)");
  std::smatch m;
  if (!std::regex_search(Line, m, pattern)) return std::nullopt;
  return Count{std::stoll(m[1]), std::stoll(m[2])};
}

bool HoldsDigit(const std::string& Line) {
  return std::any_of(Line.begin(), Line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class BarCheck {
 public:
  BarCheck(const HeadlessCalculation& C, std::string Where) : c_(C), where_(std::move(Where)) {}

  void Run(bool Stopped) {
    ProgressWindowModel w;
    std::int32_t last = 0;
    std::optional<std::int32_t> lastPartEnd;
    const auto& steps = c_.View.Steps();
    ASSERT_FALSE(steps.empty()) << where_;
    for (const RecordedStep& s : steps) {
      if (::testing::Test::HasFailure()) return;  // the first wrong update says enough
      ApplyUpdate(w, s.Update);
      const std::string at = where_ + " code " + std::to_string(s.Code);
      CheckDetail(w, s.Update, at);
      if (s.Code == 11 || s.Code == 45)
        lastPartEnd = s.State.ProgressBase + s.State.ProgressOffset +
                      static_cast<std::int32_t>(s.State.ProgressSlice);
      if (!s.Update.OverallPosition) continue;
      const std::int32_t v = *s.Update.OverallPosition;
      if (s.Code == 0) last = 0;
      EXPECT_GE(v, last) << at << " goes back";
      last = v;
      if (s.Code != 100) {
        EXPECT_LE(v, 595) << at;
      }
      if (s.Code == 10) {
        EXPECT_LE(v, 35 + 565 * s.State.LevelBound / s.State.LevelCount) << at;
      }
    }
    EXPECT_EQ(steps.back().Code, 100) << where_;
    EXPECT_EQ(w.OverallPosition, 600) << where_;
    if (!Stopped && lastPartEnd) {
      EXPECT_EQ(*lastPartEnd, 595) << where_;
    }
  }

 private:
  void CheckDetail(const ProgressWindowModel& W, const ProgressViewUpdate& U,
                   const std::string& At) {
    std::optional<Count> written;
    for (int n = 3; n <= 5; ++n) {
      if (!U.Line(n)) continue;
      if (auto count = CountIn(*U.Line(n))) {
        EXPECT_GE(count->Done, 0) << At;
        EXPECT_GE(count->Total, 1) << At;
        EXPECT_LE(count->Done, count->Total) << At << ": " << *U.Line(n);
        if (count->Total >= 1) written = count;
      }
    }
    if (!W.DetailVisible) return;
    if (written) {
      EXPECT_EQ(W.DetailPosition, written->Detail()) << At;
      return;
    }
    std::vector<std::int32_t> shown;
    bool numbers = false;
    for (int n = 3; n <= 5; ++n) {
      if (n == 5 && !W.Line5Visible) continue;
      numbers = numbers || HoldsDigit(W.Line(n));
      if (auto count = CountIn(W.Line(n)); count && count->Total >= 1)
        shown.push_back(count->Detail());
    }
    if (!shown.empty()) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), W.DetailPosition), shown.end())
          << At << ": " << W.Line(3) << " | " << W.Line(4) << " | " << W.Line(5);
    } else if (!numbers) {
      EXPECT_EQ(W.DetailPosition, 0) << At << ": " << W.Line(3) << " | " << W.Line(4);
    }
  }

  const HeadlessCalculation& c_;
  const std::string where_;
};

void CalculateAndCheck(AnyBuild B, const std::vector<std::string>& Data, const Method& M,
                       const std::string& Where, std::int32_t StopCode = 0) {
  auto c = CheckedIn(B, Data, M);
  if (!c) return;
  TickingClock clock;
  c->ClockOverride = &clock;
  if (StopCode != 0) c->View.AnswerStopAt(StopCode, 2);
  c->View.ClearLog();
  c->Calculate();
  BarCheck(*c, std::string(NameOf(B)) + " " + Where).Run(StopCode != 0);
}

constexpr AnyBuild kBuilds[] = {AnyBuild::Cil, AnyBuild::HilMinus, AnyBuild::Hil};

// Random data of up to three predicates, each with a few of the methods a
// dialog can leave.
TEST(ProgressBars, FollowTheirCountsOnRandomData) {
  std::mt19937 rng(2026);
  const std::vector<Method> methods = ConsistentMethods();
  const int dataSets = kUnderSanitizer ? 15 : 120;
  for (int i = 0; i < dataSets; ++i) {
    std::string text;
    const std::vector<std::string> lines = DataLines(RandomData(rng), text);
    for (int k = 0; k < 3; ++k) {
      Method m = methods[rng() % methods.size()];
      m.Structure = rng() % 2 == 0;
      for (AnyBuild b : kBuilds) CalculateAndCheck(b, lines, m, text + Describe(m));
    }
  }
}

// Four predicates: four levels, the passes' work growing with X, every
// level option and strategy.
TEST(ProgressBars, FollowTheirCountsOverFourLevels) {
  const std::vector<std::string> data = Lines({"Pa", "~Qb", "Rb", "Sa"});
  for (const Method& m : ConsistentMethods()) {
    if (m.FullDabs || m.MADVisible) continue;
    for (AnyBuild b : kBuilds) CalculateAndCheck(b, data, m, Describe(m));
  }
}

// A stop in a Dab search, a step or the decisions: the bars stay true to
// their counts and the overall bar ends at 600 all the same.
TEST(ProgressBars, FollowTheirCountsWhenStopped) {
  const std::vector<std::string> data = Lines({"Pa", "~Qb", "Rb"});
  for (std::int32_t code : {35, 11, 501, 341, 351})
    for (AnyBuild b : kBuilds)
      CalculateAndCheck(b, data, Method{}, "stop at " + std::to_string(code), code);
}

}  // namespace
