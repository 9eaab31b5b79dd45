#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "headless_progress.h"
#include "headless_services.h"
#include "progress_codes.h"
#include "progress_reporter.h"
#include "refresh_throttle.h"
#include "stop_question.h"

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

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
  std::array<const char*, 5> Lines;
};

const TextCase kTextCases[] = {
    {0, {"Clearing Memory", "", "", "", nullptr}},
    {1, {nullptr, "Getting ready, please wait", nullptr, nullptr, nullptr}},
    {2, {nullptr, "Deleting minimal Dabs (rel)", nullptr, nullptr, nullptr}},
    {3, {nullptr, "Deleting generalizations (rel)", nullptr, nullptr, nullptr}},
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
    {401, {nullptr, "Disjunctions of Generalizations (reliability)", "Creating...", "", nullptr}},
    {4013, {nullptr, "Disjunctions of Generalizations (minimal Abnormality)", "Creating...", "",
            nullptr}},
    {4014, {nullptr, nullptr, nullptr, "9", nullptr}},
    {4010, {nullptr, nullptr, nullptr, "combinations: 3", nullptr}},
    {402, {nullptr, nullptr, "Sorting...", "", nullptr}},
    {403, {nullptr, nullptr, "Counting...", "", nullptr}},
    {38, {nullptr, "", "Searching abnormalities and Generalizations individualy",
          "Searching model: 7 / 20", nullptr}},
    {32, {nullptr, nullptr, "Testing Dabs (reliability) ...", "", nullptr}},
    {330, {nullptr, nullptr, nullptr, "Copying abnormalities from first model", nullptr}},
    {350, {nullptr, nullptr, "First model", "Found: 3", nullptr}},
    {35, {nullptr, nullptr, "Testing model: 7 / 20", " Found: 3", ""}},
    {351, {nullptr, nullptr, nullptr, " Found: 3", "Step in model: 7 / 20"}},
    {352, {nullptr, nullptr, nullptr, " Found: 3", nullptr}},
    {40, {nullptr, nullptr, "Sorting found dabs", "", ""}},
    {130, {nullptr, nullptr,
           "Searching Generalisations (reliability) - Getting necessary abnormalities",
           "No found yet", nullptr}},
    {34, {nullptr, nullptr, nullptr, "using dab: 7 / 20", nullptr}},
    {131, {nullptr, nullptr, "Selecting reliable models", "", nullptr}},
    {341, {nullptr, nullptr, nullptr, "Testing model: 7 / 20", nullptr}},
    {13, {nullptr, nullptr, "Searching Generalisations (reliability)", "No found yet", nullptr}},
    {342, {nullptr, nullptr, "Sorting models, please wait a minute...", "", nullptr}},
    {343, {nullptr, nullptr, nullptr, "Testing model: 7 / 20", ""}},
    {52, {nullptr, nullptr, "Searching disjunctions of Generalizations (reliability)", "",
          nullptr}},
    {53, {nullptr, nullptr, "Searching conditions (from disjunctions) (reliability)", "", nullptr}},
    {54, {nullptr, nullptr, "Searching Implications (reliability)", "", nullptr}},
    {501, {nullptr, nullptr, nullptr, "3 / 9", nullptr}},
    {511, {nullptr, nullptr, nullptr, "step:3 - 9", nullptr}},
    {5011, {nullptr, nullptr, nullptr, "testing condition 3 / 9 - Dabnr: 7", nullptr}},
    {323, {nullptr, nullptr, "Testing Dabs (minimal Abnormality) ...", "", nullptr}},
    {170, {nullptr, nullptr, "Getting Abnormalities from dabs", nullptr, nullptr}},
    {17, {nullptr, nullptr, "Creating sets", nullptr, nullptr}},
    {171, {nullptr, nullptr, nullptr, "testing models", nullptr}},
    {173, {nullptr, nullptr, nullptr, "Comparing not minimal abnormal models with sets", nullptr}},
    {18, {nullptr, nullptr, "Searching Generalisations (minimal abnormality)", "", nullptr}},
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
    {305, {nullptr, nullptr, "Saving Dabs...", nullptr, nullptr}},
    {306, {nullptr, nullptr, nullptr, "3 / 20", nullptr}},
    {307, {nullptr, nullptr, "Saving generalizations...", nullptr, nullptr}},
    {308, {nullptr, "Saving IL", nullptr, nullptr, nullptr}},
    {309, {nullptr, nullptr, "Saving Sets...", nullptr, nullptr}},
};

TEST_F(ProgressTest, EveryCodeWritesItsTexts) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.Code);
    ASSERT_TRUE(CilStepCodes().Contains(c.Code));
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
  std::function<void(TCalculationState&)> Setup;
  std::int32_t Overall;
  std::int32_t Detail;
};

void Counters(TCalculationState& S, std::int64_t Done, std::int64_t Total, std::int64_t Item = 0,
              std::int64_t ItemTotal = 0) {
  S.ProgressDone = Done;
  S.ProgressTotal = Total;
  S.ProgressItem = Item;
  S.ProgressItemTotal = ItemTotal;
}

void Scheme(TCalculationState& S, std::uint32_t W, std::int32_t O, std::int32_t B) {
  S.ProgressSlice = W;
  S.ProgressOffset = O;
  S.ProgressBase = B;
}

const BarCase kBarCases[] = {
    {"clear", 0, [](auto&) {}, 0, -1},
    {"ready", 1, [](auto&) {}, 1, -1},
    {"abnormality search", 9, [](auto&) {}, 2, -1},
    {"candidates", 9001, [](auto&) {}, 3, -1},
    {"combining", 9002, [](auto&) {}, 4, -1},
    {"model search start", 900, [](auto&) {}, 5, -1},
    {"model search", 901, [](auto& s) { Counters(s, 10, 40); }, 11, 75},
    {"model search done", 901, [](auto& s) { Counters(s, 40, 40); }, 30, 300},
    {"model search zero total", 901, [](auto& s) { Counters(s, 10, 0); }, -1, -1},
    {"model search overflowing product", 901, [](auto& s) { Counters(s, kMax64, 1); }, 600, 300},
    {"model search negative total", 901, [](auto& s) { Counters(s, kMax64, -1); }, 0, 0},
    {"model search min by -1", 901,
     [](auto& s) { Counters(s, std::numeric_limits<std::int64_t>::min(), -1); }, 600, 300},
    {"level start", 11, [](auto& s) { Scheme(s, 100, 7, 30); s.ActiveLevel = 3; }, 230, 0},
    {"level start below 0", 11, [](auto& s) { Scheme(s, 100, 0, -50); s.ActiveLevel = 1; }, 0, 0},
    {"MA half", 45, [](auto& s) { Scheme(s, 100, 0, 30); }, -1, -1},
    {"Dab test", 32, [](auto& s) { Scheme(s, 100, 10, 30); }, 66, 0},
    {"Dab test above 600", 32, [](auto& s) { Scheme(s, 100, 0, 590); }, 600, 0},
    {"model tested", 35, [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 1, 2, 0, 5); }, 67, 50},
    {"model tested, all", 35, [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 2, 2, 0, 5); },
     105, 100},
    {"model tested, no item total", 35,
     [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 1, 2, 0, 0); }, -1, 50},
    {"model tested, zero total", 35,
     [](auto& s) { Scheme(s, 100, 0, 30); Counters(s, 1, 0, 0, 5); }, -1, -1},
    {"step in model", 351, [](auto& s) { Counters(s, 1, 3); }, -1, 100},
    {"necessary abnormalities", 130, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"reliable models", 131, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"generalisations", 13, [](auto& s) { Scheme(s, 100, 10, 30); }, 116, 0},
    {"disjunctions", 52, [](auto& s) { Scheme(s, 100, 10, 30); }, 121, 0},
    {"conditions", 53, [](auto& s) { Scheme(s, 100, 10, 30); }, 124, 0},
    {"implications", 54, [](auto& s) { Scheme(s, 100, 10, 30); }, -1, 0},
    {"using dab", 34, [](auto& s) { Counters(s, 2, 3); }, -1, 200},
    {"using dab zero total", 34, [](auto& s) { Counters(s, 2, 0); }, -1, -1},
    {"testing model", 341, [](auto& s) { Counters(s, 5, 0); }, -1, -1},
    {"sorting models", 343, [](auto& s) { Counters(s, 1, 4); }, -1, 75},
    {"individual search", 38, [](auto& s) { Counters(s, 0, 0, 3, 9); }, -1, 100},
    {"decisions", 501, [](auto& s) { Counters(s, 1, 2, 9, 9); }, -1, 150},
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

TEST_F(ProgressTest, BarsAreClampedAndKeptOnZeroDenominators) {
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

// The overall-bar scheme over three outer passes: code 10, then per level
// code 11 and code 45, as the level loops pass them.
struct SchemeCase {
  const char* Name;
  bool AllLevels, FirstLevel, TopLevel, Reliability, MinimalAbnormality;
  std::int32_t L;
  std::uint32_t W;
  std::array<std::int32_t, 3> B;
};

const SchemeCase kSchemeCases[] = {
    {"all levels, both", true, true, true, true, true, 3, 47, {30, 100, 217}},
    {"all levels, reliability", true, false, false, true, false, 3, 95, {30, 125, 315}},
    {"all levels, minimal abnormality", true, false, false, false, true, 3, 95, {30, 125, 315}},
    {"first and top, both", false, true, true, true, true, 3, 71, {30, 136, 313}},
    {"first and top, one", false, true, true, true, false, 3, 142, {30, 172, 456}},
    {"top only, both", false, false, true, true, true, 3, 285, {570, 570, 570}},
    {"top only, one", false, false, true, false, true, 3, 570, {30, 30, 30}},
    {"first only, both", false, true, false, true, true, 3, 95, {30, 172, 409}},
    {"first only, one", false, true, false, true, false, 3, 190, {30, 220, 600}},
    {"divisor beyond 570: W = 0", true, true, true, true, true, 30, 0, {30, 30, 30}},
    {"no levels: W = 0", false, true, false, true, true, 0, 0, {30, 30, 30}},
};

TEST_F(ProgressTest, LevelSchemeSetsSliceAndBase) {
  for (const SchemeCase& c : kSchemeCases) {
    SCOPED_TRACE(c.Name);
    state = TCalculationState{};
    options.cbAllexil = c.AllLevels;
    options.cbxil1 = c.FirstLevel;
    options.cbIL = c.TopLevel;
    options.cbreliability = c.Reliability;
    options.cbminimalabnormality = c.MinimalAbnormality;
    state.LevelCount = c.L;
    for (std::int32_t x = 1; x <= 3; ++x) {
      state.LevelBound = x;
      Show(10);
      EXPECT_EQ(state.ProgressSlice, c.W) << "X " << x;
      EXPECT_EQ(state.ProgressBase, c.B[static_cast<std::size_t>(x - 1)]) << "X " << x;
      EXPECT_EQ(state.ProgressOffset, 0);
      EXPECT_EQ(W().OverallPosition, std::min(c.B[static_cast<std::size_t>(x - 1)], 600));
      for (std::int32_t y = 1; y <= x; ++y) {
        state.ActiveLevel = y;
        Show(11);
        EXPECT_EQ(state.ProgressOffset, static_cast<std::int32_t>((y - 1) * c.W));
        Show(45);
        const bool both = c.Reliability && c.MinimalAbnormality;
        EXPECT_EQ(state.ProgressOffset,
                  static_cast<std::int32_t>((y - 1) * c.W + (both ? c.W / 2 : 0)));
      }
    }
  }
}

TEST_F(ProgressTest, ZeroSliceKeepsEveryLevelPositionAtTheBase) {
  options.cbAllexil = true;
  state.LevelCount = 40;
  state.LevelBound = 1;
  Show(10);
  ASSERT_EQ(state.ProgressSlice, 0u);
  state.ActiveLevel = 1;
  for (std::int32_t code : {11, 130, 131, 13, 52, 53}) {
    Show(code);
    EXPECT_EQ(W().OverallPosition, 30) << code;
  }
  Counters(state, 3, 4, 0, 1);
  Show(35);
  EXPECT_EQ(W().OverallPosition, 30);
}

TEST_F(ProgressTest, VisibilityOfBarsAndLines) {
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
  EXPECT_EQ(kCompactLayout, (ProgressLayout{222, 71, 95, 103, 120, 136, 160}));
}

TEST_F(ProgressTest, ChecklistMarksFollowTheSteps) {
  using M = ProgressMark;
  using P = MarkPicture;
  struct Case {
    std::int32_t Code;
    std::array<P, kMarkCount> After;  // imgr, Imgrd, imgrg, imgma, imgmad, imgmas, imgmag
  };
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
  StepCodeTable table = MakeCilStepCodes();
  table.Set(10, MakeLevelPassHandler(LevelBarScheme{150, 450, 150, 450}));
  table.Set(11, MakeLevelStartHandler("Processing HIL Level: ", "Processing IL"));
  table.Set(904, [](const StepInput&, StepBuilder& Out) {
    Out.Line(2, "Testing dabs - HIL").Clear({3, 4}).Overall(35).Detail(0);
  });
  HeadlessProgressView v{state};
  ProgressReporter r{state, options, v, table};
  state.LevelCount = 2;
  state.LevelBound = 1;
  r.ShowStep(10);
  EXPECT_EQ(state.ProgressBase, 450);
  EXPECT_EQ(state.ProgressSlice, 150u / 6u);
  state.ActiveLevel = 1;
  r.ShowStep(11);
  EXPECT_EQ(v.Window().Line(2), "Processing HIL Level: 1 / 1");
  r.ShowStep(904);
  EXPECT_EQ(v.Window().Line(2), "Testing dabs - HIL");
  EXPECT_EQ(v.Window().OverallPosition, 35);
  r.ShowStep(900);  // a shared code, untouched
  EXPECT_EQ(v.Window().Line(2), "Searching models, this may take a moment...");
  EXPECT_FALSE(CilStepCodes().Contains(904));
}

TEST_F(ProgressTest, HeadlessViewRecordsCodesWithTheState) {
  state.LevelCount = 2;
  state.LevelBound = 1;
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
  view.AnswerStopAt(35, 3);
  view.AnswerStopAt(35, 5, false);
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

const ThrottleCase kThrottleCases[] = {
    {"same instant", 0.5, 0.5, false},
    {"within the interval", 0.5, 0.5 + 0.0000005, false},
    {"well past the interval", 0.5, 0.5 + 0.0000011, true},
    {"clock went back past midnight", 0.9999999, 0.0000001, true},
    {"clock slightly back", 0.5, 0.4999999, true},
};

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
  box.Script({true, false, false});
  EXPECT_TRUE(AskStop(s, box));
  EXPECT_TRUE(s.StopFlag);
  EXPECT_FALSE(AskStop(s, box));  // No after an earlier Yes
  EXPECT_FALSE(s.StopFlag);
  EXPECT_FALSE(AskStop(s, box));
  ASSERT_EQ(box.Asked.size(), 3u);
  EXPECT_EQ(box.Asked[0].Text, "Stop?");
  EXPECT_EQ(box.Asked[0].Caption, "Stop?");
}

}  // namespace
