// The progress texts and bar values in which the HIL- and HIL builds differ
// from the shared table.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hil_variant.h"
#include "hilm_variant.h"
#include "progress_codes.h"

namespace {

enum class Build { HilMinus, Hil };

const StepCodeTable& Table(Build B) {
  return B == Build::HilMinus ? HilMinusStepCodes() : HilStepCodes();
}

struct Counters {
  std::int32_t L = 3, X = 2, Y = 1;
  std::int64_t Done = 4, Total = 9, Item = 5, ItemTotal = 7;
};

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
      {Build::Hil, 52, {}, 3, "Searching disjunctions of Generalizations (reliability)"},
      {Build::HilMinus, 53, {}, 3, "Searching conditions (from disjunctions) (reliability)"},
      {Build::Hil, 15, {}, 3, "Starting Minimal Abnormality - Searching dabs"},
  };
  for (const TextCase& c : cases) {
    const TCalculationState s = StateOf(c.C);
    const StepResult r = ComputeStep(Table(c.B), c.Code, s, TCalculationOptions{});
    const auto& line = r.View.Line(c.Line);
    ASSERT_TRUE(line.has_value()) << c.Code << " line " << c.Line;
    EXPECT_EQ(*line, c.Text) << c.Code << " line " << c.Line;
  }
}

struct BarCase {
  const char* Name;
  std::int32_t Code;
  Counters C;
  std::int32_t B, O;
  std::uint32_t W;
  std::optional<std::int32_t> Overall;
};

TEST(HilProgressBars, TheDabSearchFills35To445) {
  const BarCase cases[] = {
      {"903", 903, {}, 0, 0, 0, 30},
      {"904", 904, {}, 0, 0, 0, 35},
      // 35 + (X - 1) * 410 div L + (410 * Done div L) div Total
      {"35, L = 1, first model", 35, {1, 1, 1, 1, 5}, 0, 0, 0, 35 + 410 * 1 / 1 / 5},
      {"35, L = 1, last model", 35, {1, 1, 1, 5, 5}, 0, 0, 0, 445},
      {"35, L = 3 during the search", 35, {3, 3, 1, 3, 6}, 0, 0, 0, 35 + 820 / 3 + (1230 / 3) / 6},
      {"35, L = 3, last model", 35, {3, 3, 1, 6, 6}, 0, 0, 0, 35 + 273 + 136},
      {"35 reads no item total", 35, {3, 3, 1, 6, 6, 0, 0}, 0, 0, 0, 444},
      {"52 at two eighths", 52, {}, 450, 10, 40, 450 + 10 + 10},
      {"53 at three eighths", 53, {}, 450, 10, 40, 450 + 10 + 15},
      {"13 as shared", 13, {}, 450, 10, 30, 450 + 10 + 23},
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
    }
  }
}

struct PassCase {
  const char* Name;
  bool First, Between, IL, Rel, MA;
  std::int32_t L, X;
  std::int32_t PreviousB, PreviousO;
  std::uint32_t W;
  std::int32_t B;
};

TEST(HilProgressBars, TheLevelLoopsGet150From450) {
  const PassCase cases[] = {
      {"between, both", true, true, true, true, true, 3, 1, 0, 0, 150 / 12, 450},
      {"between, one", true, true, true, true, false, 3, 1, 0, 0, 150 / 6, 450},
      {"between, later pass", true, true, true, true, true, 3, 2, 450, 24, 12, 450 + 24 + 12},
      {"first and IL, both", true, false, true, true, true, 3, 1, 0, 0, 150 / 8, 450},
      {"first and IL, one", true, false, true, false, true, 3, 1, 0, 0, 150 / 4, 450},
      {"IL only, both", false, false, true, true, true, 3, 2, 0, 0, 75, 150},
      {"IL only, one", false, false, true, true, false, 3, 3, 0, 0, 150, 450},
      {"first only, both", true, false, false, true, true, 3, 1, 0, 0, 150 / 6, 450},
      {"first only, one", true, false, false, true, false, 3, 1, 0, 0, 150 / 3, 450},
  };
  for (const PassCase& c : cases) {
    TCalculationOptions o;
    o.cbxil1 = c.First;
    o.cbAllexil = c.Between;
    o.cbIL = c.IL;
    o.cbreliability = c.Rel;
    o.cbminimalabnormality = c.MA;
    TCalculationState s;
    s.LevelCount = c.L;
    s.LevelBound = c.X;
    s.ProgressBase = c.PreviousB;
    s.ProgressOffset = c.PreviousO;
    for (Build b : {Build::HilMinus, Build::Hil}) {
      const StepResult r = ComputeStep(Table(b), 10, s, o);
      EXPECT_EQ(r.State.ProgressSlice, c.W) << c.Name;
      EXPECT_EQ(r.State.ProgressBase, c.B) << c.Name;
      EXPECT_EQ(r.View.OverallPosition, c.B) << c.Name;
      EXPECT_EQ(*r.View.Line(1), "Step: " + std::to_string(c.X) + " / " + std::to_string(c.L));
    }
  }
}

// Codes that the builds take over unchanged keep their effects.
TEST(HilProgressTexts, OtherCodesAreTheSharedOnes) {
  const TCalculationState s = StateOf(Counters{});
  for (std::int32_t code : {0, 9001, 900, 901, 130, 131, 45, 170, 17, 18, 99, 100, 300, 306}) {
    for (const StepCodeTable* t : {&HilMinusStepCodes(), &HilStepCodes()}) {
      const StepResult got = ComputeStep(*t, code, s, TCalculationOptions{});
      const StepResult cil = ComputeStep(CilStepCodes(), code, s, TCalculationOptions{});
      EXPECT_EQ(got.View.Lines, cil.View.Lines) << code;
      EXPECT_EQ(got.View.OverallPosition, cil.View.OverallPosition) << code;
    }
  }
}

}  // namespace
