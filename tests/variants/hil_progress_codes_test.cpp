// The progress texts and bar values in which the HIL- and HIL builds differ
// from the shared table.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hil_variant.h"
#include "hilm_variant.h"
#include "../calculation/level_bar_walk.h"
#include "progress_codes.h"

namespace {

// Selects which of the two step-code tables a case is run against.
enum class Build { HilMinus, Hil };

const StepCodeTable& Table(Build B) {
  return B == Build::HilMinus ? HilMinusStepCodes() : HilStepCodes();
}

// The defaults are chosen to be distinguishable in texts. For example, code 35 in HIL reads
// "Testing model: 4 / 9" from Done and Total, while HIL- shows only Done and reports Item as "
// Found: 5".
struct Counters {
  std::int32_t L = 3, X = 2, Y = 1;
  std::int64_t Done = 4, Total = 9, Item = 5, ItemTotal = 7;
};

// Copies each counter into the matching state field. The remaining state keeps its defaults.
TCalculationState StateOf(const Counters& C) {
  TCalculationState s;
  s.LevelCount = C.L;
  s.LevelBound = C.X;
  s.ActiveLevel = C.Y;
  s.ProgressDone = C.Done;
  s.ProgressTotal = C.Total;
  s.ProgressItem = C.Item;
  s.ProgressItemTotal = C.ItemTotal;
  return s;
}

struct TextCase {
  Build B;
  std::int32_t Code;
  Counters C;
  int Line;
  const char* Text;
};

// Code 11 shows "Level: Y / X" while Y is below L. At Y = X = L = 3 it switches to the IL text,
// which carries the build's "-".
TEST(HilProgressTexts, NameTheBuildsLogic) {
  const TextCase cases[] = {
      {Build::HilMinus, 11, {3, 2, 1}, 2, "Processing HIL- Level: 1 / 2"},
      {Build::Hil, 11, {3, 2, 1}, 2, "Processing HIL Level: 1 / 2"},
      {Build::HilMinus, 11, {3, 3, 3}, 2, "Processing IL-"},
      {Build::Hil, 11, {3, 3, 3}, 2, "Processing IL"},
      {Build::HilMinus, 304, {}, 2, "Saving HIL -"},
      {Build::Hil, 304, {}, 2, "Saving HIL "},
      {Build::HilMinus, 308, {}, 2, "Saving IL-"},
      {Build::Hil, 308, {}, 2, "Saving IL"},
      {Build::HilMinus, 903, {}, 1, "Minimal disjunctions of abnormalities"},
      {Build::HilMinus, 903, {}, 2, "Making ready to search dabs..."},
      {Build::Hil, 903, {}, 2, "Making ready to search dabs..."},
      {Build::HilMinus, 903, {}, 3, ""},
      {Build::HilMinus, 904, {}, 2, "Testing dabs - HIL"},
      {Build::Hil, 904, {}, 2, "Testing dabs - HIL"},
      {Build::Hil, 904, {}, 4, ""},
      {Build::HilMinus, 35, {}, 3, "Testing model: 4"},
      {Build::Hil, 35, {}, 3, "Testing model: 4 / 9"},
      {Build::HilMinus, 35, {}, 4, " Found: 5"},
      {Build::Hil, 35, {}, 5, ""},
      {Build::HilMinus, 341, {}, 4, "Testing model: 4"},
      {Build::Hil, 341, {}, 4, "Testing model: 4 / 9"},
      {Build::HilMinus, 343, {}, 4, "Testing model: 4"},
      {Build::HilMinus, 343, {}, 5, ""},
      {Build::Hil, 343, {}, 4, "Testing model: 4 / 9"},
      {Build::Hil, 52, {}, 3, "Searching disjunctions of Generalizations (Reliability)"},
      {Build::HilMinus, 53, {}, 3, "Searching conditions (from disjunctions) (Reliability)"},
      {Build::Hil, 15, {}, 3, "Starting Minimal Abnormality - Searching dabs"},
  };
  for (const TextCase& c : cases) {
    const TCalculationState s = StateOf(c.C);
    const StepResult r = ComputeStep(Table(c.B), c.Code, s, TCalculationOptions{});
    // Each case checks a single line, and that line must exist in the update.
    const auto& line = r.View.Line(c.Line);
    ASSERT_TRUE(line.has_value()) << c.Code << " line " << c.Line;
    EXPECT_EQ(*line, c.Text) << c.Code << " line " << c.Line;
  }
}

// B, O and W are loaded as ProgressBase, ProgressOffset and ProgressSlice. Overall is the expected
// bar position, or none if the code leaves the bar alone.
struct BarCase {
  const char* Name;
  std::int32_t Code;
  Counters C;
  std::int32_t B, O;
  std::uint32_t W;
  std::optional<std::int32_t> Overall;
};

// With L = 1 and every level: the search, one preparation and one step.
TEST(HilProgressBars, TheDabSearchWeighsOneUnitInFrontOfTheLevelLoops) {
  // end = 35 + 186 = 221. For code 35 at model 1 of 5: 35 + 186 * 1 / 5 = 72. At model 5 of 5 it
  // reaches 221 whatever the item total is.
  const std::int32_t end = 35 + 560 / 3;
  const BarCase cases[] = {
      {"903", 903, {}, 0, 0, 0, 30},
      {"904", 904, {1, 1, 1}, 0, 0, 0, 35},
      // B + O + W * Done div Total over the search's part
      {"35, first model", 35, {1, 1, 1, 1, 5}, 35, 0, end - 35, 35 + (end - 35) / 5},
      {"35, last model", 35, {1, 1, 1, 5, 5}, 35, 0, end - 35, end},
      {"35 reads no item total", 35, {1, 1, 1, 5, 5, 0, 0}, 35, 0, end - 35, end},
      // Without a Dab search in the steps their phases start at once.
      {"130 at the start", 130, {}, 450, 10, 32, 460},
      {"131 at one sixteenth", 131, {}, 450, 10, 32, 462},
      {"13 at two sixteenths", 13, {}, 450, 10, 32, 464},
      {"52 at two eighths", 52, {}, 450, 10, 40, 450 + 10 + 10},
      {"53 at three eighths", 53, {}, 450, 10, 40, 450 + 10 + 15},
      {"18 at two sixteenths", 18, {}, 450, 10, 32, 464},
      {"304", 304, {3, 1, 1, 2, 3}, 0, 0, 0, 200},
  };
  for (Build b : {Build::HilMinus, Build::Hil}) {
    for (const BarCase& c : cases) {
      TCalculationState s = StateOf(c.C);
      s.ProgressBase = c.B;
      s.ProgressOffset = c.O;
      s.ProgressSlice = c.W;
      const StepResult r = ComputeStep(Table(b), c.Code, s, TCalculationOptions{});
      EXPECT_EQ(r.View.OverallPosition, c.Overall) << c.Name;
      // Code 904 must set up the search's share of the bar: base 35 and slice 186.
      if (c.Code == 904) {
        EXPECT_EQ(r.State.ProgressBase, 35);
        EXPECT_EQ(r.State.ProgressSlice, static_cast<std::uint32_t>(end - 35));
      }
    }
  }
}

TEST(HilProgressBars, TheLevelLoopsFillTheirShareByUnitsOfWork) {
  for (Build b : {Build::HilMinus, Build::Hil})
    LevelBarWalk{35, 595, 1, true, {130, 131, 13, 52, 53, 54, 15}, {170, 17, 18}}.RunAll(Table(b));
}

// At "Step: 1 / 6" with every level the bar has the search behind it, 1 of
// 28 units (the search, six preparations, 21 steps), not three quarters.
TEST(HilProgressBars, TheFirstPassStartsNearTheStart) {
  for (Build b : {Build::HilMinus, Build::Hil}) {
    TCalculationState s = StateOf(Counters{6, 1, 1});
    const StepResult r = ComputeStep(Table(b), 10, s, TCalculationOptions{});
    // L = 6 gives 28 units, so the first step sits at 35 + 560 / 28 = 55.
    EXPECT_EQ(*r.View.Line(1), "Step: 1 / 6");
    EXPECT_EQ(r.View.OverallPosition, 35 + 560 / 28);
  }
}

// Codes that the builds take over unchanged keep their effects.
TEST(HilProgressTexts, OtherCodesAreTheSharedOnes) {
  const TCalculationState s = StateOf(Counters{});
  // Against the shared CIL table, lines and detail positions must match for every listed code.
  for (std::int32_t code : {0, 9001, 900, 901, 130, 131, 45, 170, 17, 18, 99, 100, 300, 306}) {
    for (const StepCodeTable* t : {&HilMinusStepCodes(), &HilStepCodes()}) {
      const StepResult got = ComputeStep(*t, code, s, TCalculationOptions{});
      const StepResult cil = ComputeStep(CilStepCodes(), code, s, TCalculationOptions{});
      EXPECT_EQ(got.View.Lines, cil.View.Lines) << code;
      EXPECT_EQ(got.View.DetailPosition, cil.View.DetailPosition) << code;
      // The level loops' share of the bar is the build's own.
      if (code != 130 && code != 131 && code != 45 && code != 18) {
        EXPECT_EQ(got.View.OverallPosition, cil.View.OverallPosition) << code;
      }
    }
  }
}

}  // namespace
