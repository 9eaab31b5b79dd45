// The progress window's two bars over whole headless calculations of the
// three builds, every throttled code shown (a clock that moves at every
// reading). The window is rebuilt from the recorded updates, and after each
// the detail bar must show the part done of the count beside it
// (progress_count_check.h) and the overall bar must never go back (code 0
// starts it anew), stand no further at "Step: X / L" than the passes begun
// and stay at or below 595 until code 99; it reaches 600 with code 100, the
// last code, and in a run that was not stopped the level loops' last part
// ends at 595 exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "../calculation/bruteforce_support.h"
#include "../calculation/progress_count_check.h"
#include "../calculation/ticking_clock.h"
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
      if (auto problem = progress_check::DetailProblem(w, s.Update)) {
        ADD_FAILURE() << at << ": " << *problem;
      }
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
// level option and strategy (a few of them under AddressSanitizer).
TEST(ProgressBars, FollowTheirCountsOverFourLevels) {
  const std::vector<std::string> data = Lines({"Pa", "~Qb", "Rb", "Sa"});
  int n = 0;
  for (const Method& m : ConsistentMethods()) {
    if (m.FullDabs || m.MADVisible) continue;
    if (kUnderSanitizer && n++ % 5 != 0) continue;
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
