/*
 * Tests the step-code progress reporting: ShowStep looks a code up in a step table whose handler
 * reads TCalculationState and TCalculationOptions and yields new line texts, bar positions,
 * visibility, layout and checklist marks for a headless view, plus counter updates written back to
 * the state. The fixture prefills the window with known values, so table cases can show which
 * parts a code leaves alone. Table-driven tests cover texts and bar positions, including zero,
 * negative and overflowing counters. Further tests cover the level-bar scheme, the
 * side-effect-free ComputeStep, per-build overrides of single codes, the headless view's recording
 * and scripted stop answers, the refresh throttle and the stop question.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "headless_progress.h"
#include "headless_services.h"
#include "level_bar_walk.h"
#include "progress_codes.h"
#include "progress_reporter.h"
#include "refresh_throttle.h"
#include "stop_question.h"

namespace {

// Used as Done so that Done times a bar width overflows 64 bits.
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// Members are built in declaration order, so state and options exist before view and reporter bind
// to them; tests that reassign state keep those bindings.
class ProgressTest : public ::testing::Test {
 protected:
  TCalculationState state;
  TCalculationOptions options;
  HeadlessProgressView view{state};
  ProgressReporter reporter{state, options, view};

  void Show(std::int32_t Code) { reporter.ShowStep(Code); }

  // Puts known values into every line and both bars, so that a code's
  // untouched parts can be told apart.
  void FillWindow() {
    // These are the fallbacks the tables mean by nullptr ("oldN") and by -1 (77 detail, 123
    // overall).
    ProgressViewUpdate u;
    for (int n = 1; n <= 5; ++n) u.Line(n) = "old" + std::to_string(n);
    u.DetailPosition = 77;
    u.OverallPosition = 123;
    view.Apply(u);
  }
  const ProgressWindowModel& W() const { return view.Window(); }
};

// Every code's texts with Done 7, Total 20, Item 3, ItemTotal 9, L 5, X 3,
// Y 2. nullptr: the line keeps its text; "": cleared.
struct TextCase {
  std::int32_t Code;
  // Index n-1 holds the expected text of line n.
  std::array<const char*, 5> Lines;
};

// With the counters the test sets, code 901 shows Done / Total as "7 / 20", code 5011 shows Item /
// ItemTotal and then Done, and code 11 shows ActiveLevel / LevelBound as "2 / 3"; codes 45, 101,
// 107, 108, 1011 and 1012 touch no line.
const TextCase kTextCases[] = {
    {0, {"Clearing Memory", "", "", "", nullptr}},
    {1, {nullptr, "Getting ready, please wait", nullptr, nullptr, nullptr}},
    {2, {nullptr, "Deleting minimal Dabs (rel)", nullptr, nullptr, nullptr}},
    {3, {nullptr, "Deleting Generalizations (rel)", nullptr, nullptr, nullptr}},
    {4, {nullptr, "Deleting minimal Dabs (ma)", nullptr, nullptr, nullptr}},
    {5, {nullptr, "Deleting Sets (ma)", nullptr, nullptr, nullptr}},
    {6, {nullptr, "Deleting Generalizations (ma)", nullptr, nullptr, nullptr}},
    {7, {nullptr, "Deleting models", nullptr, nullptr, nullptr}},
    {8, {nullptr, "Searching Possible Abnormalities", nullptr, nullptr, nullptr}},
    {9, {nullptr, "Making ready to search Abnormalities", nullptr, nullptr, nullptr}},
    {9001, {nullptr, "Creating possible generalizations", nullptr, nullptr, nullptr}},
    {9002, {nullptr, "Combining abnormalities and generalizations", nullptr, nullptr, nullptr}},
    {900, {"", "Searching models, this may take a moment...", nullptr,
           "\"Stop\" ends the search and the calculation", nullptr}},
    {901, {nullptr, nullptr, "7 / 20", nullptr, nullptr}},
    {10, {"Step: 3 / 5", "", "", "", nullptr}},
    {11, {nullptr, "Processing CIL Level: 2 / 3", "", "", nullptr}},
    {15, {nullptr, nullptr, "Starting Minimal Abnormality - Searching dabs", "", nullptr}},
    {45, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {1011, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {1012, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {401, {nullptr, "Disjunctions of Generalizations (Reliability)", "Creating...", "", nullptr}},
    {4013, {nullptr, "Disjunctions of Generalizations (Minimal Abnormality)", "Creating...", "",
            nullptr}},
    {4014, {nullptr, nullptr, nullptr, "9", nullptr}},
    {4010, {nullptr, nullptr, nullptr, "combinations: 3", nullptr}},
    {402, {nullptr, nullptr, "Sorting...", "", nullptr}},
    {403, {nullptr, nullptr, "Counting...", "", nullptr}},
    {38, {nullptr, "", "Searching abnormalities and Generalizations individually",
          "Searching model: 7 / 20", nullptr}},
    {32, {nullptr, nullptr, "Testing Dabs (Reliability) ...", "", nullptr}},
    {330, {nullptr, nullptr, nullptr, "Copying abnormalities from first model", ""}},
    {350, {nullptr, nullptr, "First model", "Found: 3", nullptr}},
    {35, {nullptr, nullptr, "Testing model: 7 / 20", " Found: 3", ""}},
    {351, {nullptr, nullptr, nullptr, " Found: 3", "Step in model: 7 / 20"}},
    {352, {nullptr, nullptr, nullptr, " Found: 3", nullptr}},
    {40, {nullptr, nullptr, "Sorting found dabs", "", ""}},
    {130, {nullptr, nullptr,
           "Searching Generalizations (Reliability) - Getting necessary abnormalities",
           "No found yet", nullptr}},
    {34, {nullptr, nullptr, nullptr, "using dab: 7 / 20", nullptr}},
    {131, {nullptr, nullptr, "Selecting reliable models", "", nullptr}},
    {341, {nullptr, nullptr, nullptr, "Testing model: 7 / 20", nullptr}},
    {13, {nullptr, nullptr, "Searching Generalizations (Reliability)", "No found yet", nullptr}},
    {342, {nullptr, nullptr, "Sorting models, please wait a minute...", "", nullptr}},
    {343, {nullptr, nullptr, nullptr, "Testing model: 7 / 20", ""}},
    {52, {nullptr, nullptr, "Searching disjunctions of Generalizations (Reliability)", "",
          nullptr}},
    {53, {nullptr, nullptr, "Searching conditions (from disjunctions) (Reliability)", "", nullptr}},
    {54, {nullptr, nullptr, "Searching Implications (Reliability)", "", nullptr}},
    {501, {nullptr, nullptr, nullptr, "3 / 9", nullptr}},
    {511, {nullptr, nullptr, nullptr, "step:3 - 9", nullptr}},
    {5011, {nullptr, nullptr, nullptr, "testing condition 3 / 9 - Dabnr: 7", nullptr}},
    {323, {nullptr, nullptr, "Testing Dabs (Minimal Abnormality) ...", "", nullptr}},
    {170, {nullptr, nullptr, "Getting Abnormalities from dabs", "", nullptr}},
    {17, {nullptr, nullptr, "Creating sets", "", nullptr}},
    {171, {nullptr, nullptr, nullptr, "testing models", nullptr}},
    {173, {nullptr, nullptr, nullptr, "Comparing not minimal abnormal models with sets", nullptr}},
    {18, {nullptr, nullptr, "Searching Generalizations (Minimal Abnormality)", "", nullptr}},
    {101, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {107, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {108, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {99, {"Cleaning memory, please wait...", "", "", "", nullptr}},
    {100, {"Putting results on screen...", "A progress bar can be found above the buttons", "", "",
           nullptr}},
    {300, {"Creating File...", "", "", "", nullptr}},
    {301, {"Saving Data and Simpledata...", nullptr, nullptr, nullptr, nullptr}},
    {302, {"Saving Reliability", nullptr, nullptr, nullptr, nullptr}},
    {303, {"Saving Minimal Abnormality", nullptr, nullptr, nullptr, nullptr}},
    {304, {nullptr, "Saving CIL 7 step: 9", nullptr, nullptr, nullptr}},
    {305, {nullptr, nullptr, "Saving Dabs...", "", nullptr}},
    {306, {nullptr, nullptr, nullptr, "3 / 20", nullptr}},
    {307, {nullptr, nullptr, "Saving generalizations...", "", nullptr}},
    {308, {nullptr, "Saving IL", nullptr, nullptr, nullptr}},
    {309, {nullptr, nullptr, "Saving Sets...", "", nullptr}},
};

TEST_F(ProgressTest, EveryCodeWritesItsTexts) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.Code);
    // Stops at once if a listed code has no handler in the CIL table, instead of comparing lines
    // the code never wrote.
    ASSERT_TRUE(CilStepCodes().Contains(c.Code));
    // The state is reset per code, so counters changed by one handler cannot shape the next code's
    // text.
    state = TCalculationState{};
    state.ProgressDone = 7;
    state.ProgressTotal = 20;
    state.ProgressItem = 3;
    state.ProgressItemTotal = 9;
    state.LevelCount = 5;
    state.LevelBound = 3;
    state.ActiveLevel = 2;
    FillWindow();
    Show(c.Code);
    for (int n = 1; n <= 5; ++n) {
      const char* want = c.Lines[static_cast<std::size_t>(n - 1)];
      EXPECT_EQ(W().Line(n), want ? std::string(want) : "old" + std::to_string(n)) << "line " << n;
    }
  }
}

// ActiveLevel equal to LevelBound and LevelCount gives the unnumbered top-level text; one level
// lower gives ActiveLevel / LevelBound.
TEST_F(ProgressTest, LevelStartNamesTheTopLevelWithoutNumbers) {
  state.LevelCount = 4;
  state.LevelBound = 4;
  state.ActiveLevel = 4;
  Show(11);
  EXPECT_EQ(W().Line(2), "Processing IL");
  state.ActiveLevel = 3;
  Show(11);
  EXPECT_EQ(W().Line(2), "Processing CIL Level: 3 / 4");
}

// The text prints the raw signed counter; the clamping applies only to the bars.
TEST_F(ProgressTest, NegativeCountsAreShownWithTheirSign) {
  state.ProgressDone = -5;
  state.ProgressTotal = 20;
  Show(341);
  EXPECT_EQ(W().Line(4), "Testing model: -5 / 20");
}

// Bars. -1: the bar keeps its position (123 overall, 77 detail).
struct BarCase {
  const char* Name;
  std::int32_t Code;
  // Runs on a freshly reset state, before the window is prefilled.
  std::function<void(TCalculationState&)> Setup;
  std::int32_t Overall;
  std::int32_t Detail;
};

// Item and ItemTotal default to zero, which the "no item total" cases rely on.
void Counters(TCalculationState& S, std::int64_t Done, std::int64_t Total, std::int64_t Item = 0,
              std::int64_t ItemTotal = 0) {
  S.ProgressDone = Done;
  S.ProgressTotal = Total;
  S.ProgressItem = Item;
  S.ProgressItemTotal = ItemTotal;
}

// The Dab test case shows a code's start as ProgressBase plus ProgressOffset: 30 + 10 gives 40.
void Scheme(TCalculationState& S, std::uint32_t W, std::int32_t O, std::int32_t B) {
  S.ProgressSlice = W;
  S.ProgressOffset = O;
  S.ProgressBase = B;
}

// The expected values fit the model search mapping Done / Total onto overall 5 .. 30 and detail 0
// .. 300: 10 of 40 gives 5 + 25 * 10 / 40 = 11 and 300 * 10 / 40 = 75. For code 35 with slice 100
// and base 30, Done 1 of 2 gives 30 + 75 / 2 = 67 and detail 150. Base 590 plus offset 20 is held
// at 600.
const BarCase kBarCases[] = {
    {"clear", 0, [](auto&) {}, 0, -1},
    {"ready", 1, [](auto&) {}, 1, -1},
    {"abnormality search", 9, [](auto&) {}, 2, -1},
    {"candidates", 9001, [](auto&) {}, 3, -1},
    {"combining", 9002, [](auto&) {}, 4, -1},
    {"model search start", 900, [](auto&) {}, 5, 0},
    {"model search", 901, [](auto& s) { Counters(s, 10, 40); }, 11, 75},
    {"model search done", 901, [](auto& s) { Counters(s, 40, 40); }, 30, 300},
    {"model search zero total", 901, [](auto& s) { Counters(s, 10, 0); }, -1, 0},
    // The model search keeps to its 5 .. 30 whatever the counters say.
    {"model search overflowing product", 901, [](auto& s) { Counters(s, kMax64, 1); }, 30, 300},
    {"model search negative total", 901, [](auto& s) { Counters(s, kMax64, -1); }, -1, 0},
    {"model search min by -1", 901,
     [](auto& s) { Counters(s, std::numeric_limits<std::int64_t>::min(), -1); }, -1, 300},
    {"Dab test", 32, [](auto& s) { Scheme(s, 100, 10, 30); }, 40, 0},
    {"Dab test above 600", 32, [](auto& s) { Scheme(s, 100, 20, 590); }, 600, 0},
    // The search fills three quarters of the part; the detail bar follows
    // "Testing model: " Done " / " Total.
    {"model tested", 35, [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 1, 2, 0, 5); }, 67, 150},
    {"model tested, all", 35, [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 2, 2, 0, 5); },
     105, 300},
    {"model tested, no item total", 35,
     [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 1, 2, 0, 0); }, 67, 150},
    {"model tested, beyond the total", 35,
     [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 9, 2, 0, 0); }, 105, 300},
    {"model tested, zero total", 35,
     [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 1, 0, 0, 5); }, 30, 0},
    {"step in model", 351, [](auto& s) { Counters(s, 1, 3); }, -1, 100},
    {"necessary abnormalities", 130, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"reliable models", 131, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"generalisations", 13, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"disjunctions", 52, [](auto& s) { Scheme(s, 100, 10, 30); }, 121, 0},
    {"conditions", 53, [](auto& s) { Scheme(s, 100, 10, 30); }, 124, 0},
    {"implications", 54, [](auto& s) { Scheme(s, 100, 10, 30); }, -1, 0},
    {"MA generalisations", 18, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"using dab", 34, [](auto& s) { Counters(s, 2, 3); }, -1, 200},
    {"using dab zero total", 34, [](auto& s) { Counters(s, 2, 0); }, -1, 0},
    {"testing model", 341, [](auto& s) { Counters(s, 5, 0); }, -1, 0},
    {"sorting models", 343, [](auto& s) { Counters(s, 1, 4); }, -1, 75},
    // Codes 38 and 501 show one pair of counters and fill the bar by it.
    {"model tests", 38, [](auto& s) { Counters(s, 3, 9, 1, 2); }, -1, 100},
    {"decisions", 501, [](auto& s) { Counters(s, 1, 2, 3, 9); }, -1, 100},
    {"decisions, no total", 501, [](auto& s) { Counters(s, 1, 2, 0, 0); }, -1, 0},
    {"decision steps", 511, [](auto& s) { Counters(s, 1, 2, 9, 9); }, -1, 150},
    {"conditions tested", 5011, [](auto& s) { Counters(s, 0, 0, 1, 3); }, -1, 100},
    {"end", 99, [](auto&) {}, 595, -1},
    {"results", 100, [](auto&) {}, 600, -1},
    {"export start", 300, [](auto&) {}, 0, -1},
    {"export level", 304, [](auto& s) { Counters(s, 3, 4); }, 300, -1},
    {"export level 0", 304, [](auto& s) { Counters(s, 0, 5); }, 0, -1},
    {"export zero levels", 304, [](auto& s) { Counters(s, 3, 0); }, -1, -1},
    {"export rows", 306, [](auto& s) { Counters(s, 0, 10, 5, 0); }, -1, 150},
    {"export rows beyond total", 306, [](auto& s) { Counters(s, 0, 10, 50, 0); }, -1, 300},
    {"unknown code", 12345, [](auto& s) { Counters(s, 1, 1, 1, 1); }, -1, -1},
};

// Each case starts from a reset state and a refilled window, so -1 can be checked against the
// fixed 123 and 77.
TEST_F(ProgressTest, BarsAreClampedAndFollowTheirCounters) {
  for (const BarCase& c : kBarCases) {
    SCOPED_TRACE(c.Name);
    state = TCalculationState{};
    c.Setup(state);
    FillWindow();
    Show(c.Code);
    EXPECT_EQ(W().OverallPosition, c.Overall < 0 ? 123 : c.Overall);
    EXPECT_EQ(W().DetailPosition, c.Detail < 0 ? 77 : c.Detail);
  }
}

// The test makes no assertion of its own, so every check happens inside RunAll. By their texts in
// the table, the first list holds the Reliability phase codes and the second the Minimal
// Abnormality ones, with 35 shared.
TEST(LevelBarScheme, TheLevelLoopsFillTheirShareByUnitsOfWork) {
  LevelBarWalk{30, 595, 0, false, {32, 35, 130, 131, 13, 52, 53, 54, 15}, {323, 35, 170, 17, 18}}
      .RunAll(CilStepCodes());
}

// The loops' order and the closed count of the steps before each one agree
// with the steps the loops calculate.
TEST(LevelBarScheme, CalculatedStepsBeforeCountsTheLoopsSteps) {
  // The three low bits of bits switch the three options, so all eight combinations are checked.
  for (int bits = 0; bits < 8; ++bits) {
    TCalculationOptions o;
    o.cbxil1 = bits & 1;
    o.cbAllexil = bits & 2;
    o.cbIL = bits & 4;
    // L of 0 has no steps, so only the closing check runs and it expects zero.
    for (std::int32_t L = 0; L <= 9; ++L) {
      std::int64_t seen = 0;
      // Steps run in triangular order, x outer and y up to x; seen is the count of calculated
      // steps strictly before (x, y).
      for (std::int32_t x = 1; x <= L; ++x)
        for (std::int32_t y = 1; y <= x; ++y) {
          EXPECT_EQ(CalculatedStepsBefore(o, L, x, y), seen)
              << bits << " L " << L << " " << x << "," << y;
          seen += StepCalculated(o, L, x, y) ? 1 : 0;
        }
      // The position (L + 1, 1) lies past the last step, so it must give the total over the whole
      // triangle.
      EXPECT_EQ(CalculatedStepsBefore(o, L, L + 1, 1), seen) << bits << " L " << L;
    }
  }
}

// Both strategies share a step's unit: the Reliability half, then the
// Minimal Abnormality half from code 45 on.
TEST_F(ProgressTest, CodeFortyFiveOpensTheSecondHalfOfTheStep) {
  state.LevelCount = 2;
  state.LevelBound = 2;
  state.ActiveLevel = 1;
  // Five units: the preparations of two passes and the steps (1, 1), (2, 1), (2, 2).
  Show(10);
  // 565 is 595 - 30. Two of five units are done, so 30 + 1130 / 5 = 256.
  EXPECT_EQ(W().OverallPosition, 30 + 565 * 2 / 5);
  Show(11);
  // Three of five units, written as tenths, give 30 + 339 = 369. The slice is half a unit: each
  // end is rounded down on its own, so 425 - 369 = 56.
  EXPECT_EQ(W().OverallPosition, 30 + 565 * 6 / 10);
  EXPECT_EQ(state.ProgressSlice,
            static_cast<std::uint32_t>((30 + 565 * 7 / 10) - (30 + 565 * 6 / 10)));
  Show(45);
  EXPECT_EQ(W().OverallPosition, 30 + 565 * 7 / 10);
  // Code 45 moves to the start of the step's second half, 30 + 395 = 425, and stores it as base
  // plus offset so later codes of that half measure from there.
  EXPECT_EQ(state.ProgressBase + state.ProgressOffset, 30 + 565 * 7 / 10);
}

// A phase that shows no count of its own starts the detail bar empty, so
// that it does not go on showing the part done of the phase before.
TEST_F(ProgressTest, PhasesWithoutACounterEmptyTheDetailBar) {
  state.LevelCount = 2;
  state.LevelBound = 2;
  state.ActiveLevel = 1;
  for (std::int32_t code : {900, 10, 11, 15, 401, 4013, 402, 403, 32, 330, 40, 130, 131, 13,
                            342, 52, 53, 54, 323, 170, 17, 171, 173, 18, 305, 307, 309}) {
    // The refill sets the detail bar to 77 each time, so each code must reset it to 0 itself.
    FillWindow();
    Show(code);
    EXPECT_EQ(W().DetailPosition, 0) << code;
  }
}

TEST_F(ProgressTest, VisibilityOfBarsAndLines) {
  // Code 99 hides both bars; code 0 shows only the overall bar and also zeroes ProgressDone.
  Show(99);
  EXPECT_FALSE(W().OverallVisible);
  EXPECT_FALSE(W().DetailVisible);
  Show(0);
  EXPECT_TRUE(W().OverallVisible);
  EXPECT_FALSE(W().DetailVisible);
  EXPECT_EQ(state.ProgressDone, 0);
  state.LevelCount = 1;
  state.LevelBound = 1;
  state.ProgressTotal = 1;
  for (std::int32_t code : {10, 130, 131, 13, 305, 309, 900}) {
    Show(300);  // hides the detail bar
    ASSERT_FALSE(W().DetailVisible);
    Show(code);
    EXPECT_TRUE(W().DetailVisible) << code;
  }
}

TEST_F(ProgressTest, CodeZeroResetsDone) {
  state.ProgressDone = 99;
  Show(0);
  EXPECT_EQ(state.ProgressDone, 0);
}

TEST_F(ProgressTest, DabSearchLayoutOpensAndCloses) {
  Show(330);
  EXPECT_EQ(W().Layout.Line4Top, kCompactLayout.Line4Top - 10);
  EXPECT_TRUE(W().Line5Visible);
  state.ProgressTotal = 1;
  Show(351);
  EXPECT_TRUE(W().Line5Visible);
  Show(40);
  EXPECT_EQ(W().Layout, kCompactLayout);
  EXPECT_FALSE(W().Line5Visible);
}

TEST_F(ProgressTest, StructureViewShowsTheChosenChecklistsAndRestoresTheCompactLayout) {
  struct Case {
    bool Reliability, MinimalAbnormality;
  };
  // Each case gets a new state, view and reporter, built after the options are set, so no layout
  // or checklist carries over. The case with both options off is not tested.
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    state = TCalculationState{};
    HeadlessProgressView v{state};
    options.cbreliability = c.Reliability;
    options.cbminimalabnormality = c.MinimalAbnormality;
    ProgressReporter r{state, options, v};
    r.ShowStep(101);
    EXPECT_EQ(v.Window().Layout, kStructureLayout);
    EXPECT_EQ(v.Window().ReliabilityChecklistVisible, c.Reliability);
    EXPECT_EQ(v.Window().MAChecklistVisible, c.MinimalAbnormality);
    r.ShowStep(108);
    EXPECT_EQ(v.Window().Layout, kCompactLayout);
    EXPECT_FALSE(v.Window().ReliabilityChecklistVisible);
    EXPECT_FALSE(v.Window().MAChecklistVisible);
  }
  // Pins the compact layout's seven values, since other tests only compare against the constant.
  EXPECT_EQ(kCompactLayout, (ProgressLayout{222, 71, 95, 103, 120, 136, 160}));
}

TEST_F(ProgressTest, ChecklistMarksFollowTheSteps) {
  using M = ProgressMark;
  using P = MarkPicture;
  struct Case {
    std::int32_t Code;
    std::array<P, kMarkCount> After;  // imgr, Imgrd, imgrg, imgma, imgmad, imgmas, imgmag
  };
  // Cases run in order on one window, so each row expects the marks left by all earlier codes as
  // well; 107 clears every mark.
  const Case cases[] = {
      {1011, {P::Busy, P::Empty, P::Empty, P::Empty, P::Empty, P::Empty, P::Empty}},
      {1012, {P::Done, P::Empty, P::Empty, P::Busy, P::Empty, P::Empty, P::Empty}},
      {102, {P::Done, P::Busy, P::Empty, P::Busy, P::Empty, P::Empty, P::Empty}},
      {103, {P::Done, P::Done, P::Busy, P::Busy, P::Empty, P::Empty, P::Empty}},
      {104, {P::Done, P::Done, P::Done, P::Busy, P::Busy, P::Empty, P::Empty}},
      {105, {P::Done, P::Done, P::Done, P::Busy, P::Done, P::Busy, P::Empty}},
      {106, {P::Done, P::Done, P::Done, P::Busy, P::Done, P::Done, P::Busy}},
      {107, {P::Empty, P::Empty, P::Empty, P::Empty, P::Empty, P::Empty, P::Empty}},
  };
  for (const Case& c : cases) {
    Show(c.Code);
    for (int m = 0; m < kMarkCount; ++m) {
      EXPECT_EQ(W().Mark(static_cast<M>(m)), c.After[static_cast<std::size_t>(m)])
          << "code " << c.Code << " mark " << m;
    }
  }
}

// An unknown code changes no text, bar or counter, but still causes exactly one repaint and one
// round of message processing.
TEST_F(ProgressTest, UnknownCodeChangesNothingButRepaintsAndProcessesMessages) {
  FillWindow();
  state.ProgressDone = 5;
  const TCalculationState before = state;
  const ProgressWindowModel window = W();
  const auto repaints = view.Repaints();
  const auto rounds = view.MessageRounds();
  Show(777);
  EXPECT_EQ(W().Lines, window.Lines);
  EXPECT_EQ(W().OverallPosition, window.OverallPosition);
  EXPECT_EQ(W().DetailPosition, window.DetailPosition);
  EXPECT_EQ(state.ProgressDone, before.ProgressDone);
  EXPECT_EQ(view.Repaints(), repaints + 1);
  EXPECT_EQ(view.MessageRounds(), rounds + 1);
}

// ComputeStep leaves the passed state unchanged and returns the new base and bar position as
// optionals. For code 10 the overall position equals the new base.
TEST_F(ProgressTest, ComputeStepIsPure) {
  state.LevelCount = 3;
  state.LevelBound = 2;
  state.ProgressBase = 40;
  const TCalculationState before = state;
  const StepResult r = ComputeStep(CilStepCodes(), 10, state, options);
  EXPECT_EQ(state.ProgressBase, before.ProgressBase);
  ASSERT_TRUE(r.State.ProgressBase.has_value());
  ASSERT_TRUE(r.View.OverallPosition.has_value());
  EXPECT_EQ(*r.View.OverallPosition, *r.State.ProgressBase);
  EXPECT_EQ(r.View.Code, 10);
}

// A build that differs in single codes replaces just those entries.
TEST_F(ProgressTest, BuildsOverrideSingleCodes) {
  // The table starts from the CIL codes, gets level-bar codes for a 35 .. 595 scheme, then has
  // code 11 replaced and 904 added. Only the reporter given this table uses it.
  StepCodeTable table = MakeCilStepCodes();
  const LevelBarScheme scheme{35, 595, 1};
  AddLevelBarCodes(table, scheme, kCilStepPhases);
  table.Set(11, MakeLevelStartHandler(scheme, "Processing HIL Level: ", "Processing IL"));
  table.Set(904, [](const StepInput&, StepBuilder& Out) {
    Out.Line(2, "Testing dabs - HIL").Clear({3, 4}).Overall(35).Detail(0);
  });
  HeadlessProgressView v{state};
  ProgressReporter r{state, options, v, table};
  state.LevelCount = 2;
  state.LevelBound = 1;
  r.ShowStep(10);  // after one unit of six: the lead, two preparations, three steps
  // 560 is 595 - 35 and the level has six units, so one unit done gives 35 + 93 = 128. The slice
  // runs to 35 + 186 = 221, so it is 93.
  EXPECT_EQ(state.ProgressBase, 35 + 560 / 6);
  EXPECT_EQ(state.ProgressSlice, static_cast<std::uint32_t>(35 + 560 * 2 / 6 - (35 + 560 / 6)));
  state.ActiveLevel = 1;
  // ActiveLevel equals LevelBound here but not LevelCount, and the line keeps its numbers.
  r.ShowStep(11);
  EXPECT_EQ(v.Window().Line(2), "Processing HIL Level: 1 / 1");
  r.ShowStep(904);
  EXPECT_EQ(v.Window().Line(2), "Testing dabs - HIL");
  EXPECT_EQ(v.Window().OverallPosition, 35);
  r.ShowStep(900);  // a shared code, untouched
  EXPECT_EQ(v.Window().Line(2), "Searching models, this may take a moment...");
  // The override goes into the copy only; the shared CIL table still lacks 904.
  EXPECT_FALSE(CilStepCodes().Contains(904));
}

TEST_F(ProgressTest, HeadlessViewRecordsCodesWithTheState) {
  state.LevelCount = 2;
  state.LevelBound = 1;
  // The view records every shown code with the state and update it produced, and CountOf counts
  // the occurrences of a code.
  Show(0);
  Show(10);
  ASSERT_EQ(view.Steps().size(), 2u);
  EXPECT_EQ(view.Steps()[1].Code, 10);
  EXPECT_EQ(view.Steps()[1].State.ProgressBase, 30);
  EXPECT_EQ(view.Steps()[1].Update.Line(1), "Step: 1 / 2");
  EXPECT_EQ(view.CountOf(10), 1);
  EXPECT_EQ(view.CountOf(11), 0);
}

TEST_F(ProgressTest, HeadlessViewAnswersStopAtTheNthOccurrence) {
  // The flag is set at the third showing of 35 and cleared at the fifth, so it is true only after
  // the third and fourth.
  view.AnswerStopAt(35, 3);
  view.AnswerStopAt(35, 5, false);
  // A nonzero total for code 35's bar.
  state.ProgressTotal = 10;
  for (int i = 1; i <= 6; ++i) {
    Show(35);
    Show(352);  // other codes do not count towards the trigger
    EXPECT_EQ(state.StopFlag, i == 3 || i == 4) << "occurrence " << i;
  }
}

struct ThrottleCase {
  const char* Name;
  double Last;
  double Now;
  bool Refresh;
};

// Now earlier than Last, as at midnight or by a tiny step back, counts as due.
const ThrottleCase kThrottleCases[] = {
    {"same instant", 0.5, 0.5, false},
    {"within the interval", 0.5, 0.5 + 0.0000005, false},
    {"well past the interval", 0.5, 0.5 + 0.0000011, true},
    {"clock went back past midnight", 0.9999999, 0.0000001, true},
    {"clock slightly back", 0.5, 0.4999999, true},
};

// RefreshDue always stores Now in RefreshClock, but moves LastRefreshTime only when it reports a
// refresh.
TEST(RefreshThrottle, RefreshesWhenTheClockMovedOrWentBack) {
  for (const ThrottleCase& c : kThrottleCases) {
    SCOPED_TRACE(c.Name);
    TCalculationState s;
    ManualClock clock;
    s.LastRefreshTime = c.Last;
    clock.SetTimeOfDay(c.Now);
    EXPECT_EQ(RefreshDue(s, clock), c.Refresh);
    EXPECT_EQ(s.RefreshClock, c.Now);
    EXPECT_EQ(s.LastRefreshTime, c.Refresh ? c.Now : c.Last);
  }
}

// A refresh needs strictly more than one interval; the exact interval is not enough.
TEST(RefreshThrottle, ExactlyOneIntervalLaterDoesNotRefresh) {
  TCalculationState s;
  ManualClock clock;
  s.LastRefreshTime = 0.25;
  clock.SetTimeOfDay(0.25 + kRefreshInterval);
  EXPECT_FALSE(RefreshDue(s, clock));
}

TEST(RefreshThrottle, AtMostTwelveTimesASecond) {
  TCalculationState s;
  ManualClock clock;
  s.LastRefreshTime = clock.TimeOfDay();
  int refreshes = 0;
  // The bounds leave room for where the 1 ms ticks fall against the interval edges.
  for (int ms = 1; ms <= 1000; ++ms) {  // one second in 1 ms ticks
    clock.Advance(0.001);
    if (RefreshDue(s, clock)) ++refreshes;
  }
  EXPECT_GE(refreshes, 10);
  EXPECT_LE(refreshes, 12);
}

TEST(StopQuestion, YesSetsAndNoClearsTheFlag) {
  TCalculationState s;
  RecordingMessageBox box;
  // Scripted answers are Yes, No, No. AskStop returns the answer and sets the flag to it, so a No
  // clears an earlier Yes.
  box.Script({true, false, false});
  EXPECT_TRUE(AskStop(s, box));
  EXPECT_TRUE(s.StopFlag);
  EXPECT_FALSE(AskStop(s, box));  // No after an earlier Yes
  EXPECT_FALSE(s.StopFlag);
  EXPECT_FALSE(AskStop(s, box));
  ASSERT_EQ(box.Asked.size(), 3u);
  // Every call asks with the same text and caption.
  EXPECT_EQ(box.Asked[0].Text, "Stop?");
  EXPECT_EQ(box.Asked[0].Caption, "Stop?");
}

}  // namespace
