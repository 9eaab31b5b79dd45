// The level and step loops as a whole calculation sees them: the order of
// the steps, which are calculated, the shapes of the per-level lists, the
// step codes of a run, stops, and out-of-memory stops at every fault point.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "calculation_test_support.h"
#include "level_loop.h"
#include "ticking_clock.h"

namespace {

// One parameter row: Name becomes the test's suffix through the name generator of the
// instantiation, M the options, and Calculated the steps expected to be calculated, as (bound,
// level) pairs in run order.
struct LevelCase {
  const char* Name;
  Method M;
  std::vector<LevelStep> Calculated;
};

class StepOrderTest : public ::testing::TestWithParam<LevelCase> {};

// The loop always visits every step, calculated or not, so seen must match the full order for
// every option set, while calculated keeps only the steps the options choose.
TEST_P(StepOrderTest, StepsRunInOrderAndTheLevelOptionsChooseTheCalculatedOnes) {
  auto c = Calculated(ThreePredicateData(), GetParam().M);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->State.LevelCount, 3);
  // Bound x is the outer loop and level y the inner one, with y running 1..x: L = 3 gives 1 + 2 +
  // 3 = 6 steps.
  const std::vector<LevelStep> order{{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}};
  std::vector<LevelStep> seen, calculated;
  for (const StepRecord& s : StepsOf(c->View)) {
    seen.push_back(s.At);
    if (s.Calculated) calculated.push_back(s.At);
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(calculated, GetParam().Calculated);
}

// Each row matches the rule in ExpectedLoopCodes. For example, Cil1AndIL has Between off, so a
// step is calculated when y == 1 or x == y == L, giving {1,1}, {2,1}, {3,1}, {3,3}.
// BetweenWithoutCil1 still calculates all six because Between alone chooses every step.
INSTANTIATE_TEST_SUITE_P(
    Levels, StepOrderTest,
    ::testing::Values(
        LevelCase{"AllLevels", Method{}, {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}}},
        LevelCase{"OnlyIL", Method{.First = false, .Between = false}, {{3, 3}}},
        LevelCase{"Cil1AndIL", Method{.Between = false}, {{1, 1}, {2, 1}, {3, 1}, {3, 3}}},
        LevelCase{"OnlyCil1", Method{.Between = false, .IL = false}, {{1, 1}, {2, 1}, {3, 1}}},
        LevelCase{"BetweenWithoutCil1", Method{.First = false},
                  {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The data gives one level, so step {1,1} is the first level and also x == y == L. Every one of
// the three option sets therefore calculates it.
TEST(StepOrder, OneLevelIsCalculatedWithAnyLevelOption) {
  for (const Method& m : {Method{}, Method{.First = false, .Between = false},
                          Method{.Between = false, .IL = false}}) {
    auto c = Calculated(Lines({"Pa", "~Pb"}), m);
    ASSERT_TRUE(c);
    const auto steps = StepsOf(c->View);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].Calculated);
    EXPECT_EQ(steps[0].At, (LevelStep{1, 1}));
  }
}

// The model tests show code 38 at every evaluation under a ticking clock:
// they run at the bounds where a calculated level needs them.
TEST(StepOrder, ModelTestsRunAtEveryBoundUnlessOnlyILIsChosen) {
  // Bounds collects the LevelBound values at which code 38 appeared in a bound's preparation.
  struct Case {
    Method M;
    std::set<std::int32_t> Bounds;
  };
  for (const Case& k : {Case{Method{}, {1, 2, 3}},
                        Case{Method{.First = false, .Between = false}, {3}},
                        Case{Method{.Between = false}, {1, 2, 3}}}) {
    auto c = Checked(ThreePredicateData(), k.M);
    TickingClock clock;
    c->ClockOverride = &clock;
    c->Calculate();
    std::set<std::int32_t> bounds;
    // This is true only between a bound's code 10 and its first step's code 11. A 38 inside a
    // step's own operations therefore does not count.
    bool beforeSteps = false;
    for (const RecordedStep& s : c->View.Steps()) {
      if (s.Code == 10) beforeSteps = true;
      if (s.Code == 11) beforeSteps = false;
      if (s.Code == 38 && beforeSteps) bounds.insert(s.State.LevelBound);
    }
    EXPECT_EQ(bounds, k.Bounds);
  }
}

// ---------------------------------------------------------------------------
// List shapes.

struct Shapes {
  // Each vector has one entry per level: the value StepCounts gives for that level's list. Level y
  // is met in bounds y..3 of the three-level data, so a full shape is {3, 2, 1}.
  std::vector<std::int64_t> RelDabs, RelCounts, MADabs, MACounts, MASets, MASetCounts;
};

// The order follows the fields of Shapes, so RelDabs comes from RelDabLists, and so on, ending
// with MASetCounts from MASetCounts.
Shapes ShapesOf(const ResultLists& r) {
  return {StepCounts(r.RelDabLists), StepCounts(r.RelDabCounts), StepCounts(r.MADabLists),
          StepCounts(r.MADabCounts), StepCounts(r.MASetLists),   StepCounts(r.MASetCounts)};
}

// This is true only for exactly two generalizations, both carrying the not-calculated text, the
// first with Derivable 1 and the second with 0.
bool OnlyNotCalculated(const TNodeList& Generalizations) {
  const auto g = Nodes<TGeneralization>(Generalizations);
  return g.size() == 2 && g[0]->Text == kTextNotCalculated && g[0]->Derivable == 1 &&
         g[1]->Text == kTextNotCalculated && g[1]->Derivable == 0;
}

// Every count-shaped list has the full {3, 2, 1}. The four per-level lists each hold three nodes.
TEST(ListShapes, AllLevelsGiveEveryLevelItsSteps) {
  auto c = Calculated(ThreePredicateData(), Method{});
  const ResultLists& r = c->Results;
  const std::vector<std::int64_t> steps{3, 2, 1};
  const Shapes s = ShapesOf(r);
  for (const auto* v : {&s.RelDabs, &s.RelCounts, &s.MADabs, &s.MACounts, &s.MASets,
                        &s.MASetCounts})
    EXPECT_EQ(*v, steps);
  for (const TNodeList* l : {&r.RelGeneralizationLists, &r.MAGeneralizationLists,
                             &r.RelModelCounts, &r.MAModelCounts})
    EXPECT_EQ(CountNodes(*l), 3);
}

// With only Cil1, level 1 is calculated in every bound. Levels 2 and 3 keep their Reliability step
// counts, but their Minimal Abnormality lists shrink to one entry and their counts to none.
TEST(ListShapes, OnlyCil1MarksTheOtherLevelsNotCalculated) {
  auto c = Calculated(ThreePredicateData(), Method{.Between = false, .IL = false});
  const ResultLists& r = c->Results;
  const Shapes s = ShapesOf(r);
  EXPECT_EQ(s.RelDabs, (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(s.RelCounts, (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(s.MADabs, (std::vector<std::int64_t>{3, 1, 1}));
  EXPECT_EQ(s.MASets, (std::vector<std::int64_t>{3, 1, 1}));
  EXPECT_EQ(s.MACounts, (std::vector<std::int64_t>{3, 0, 0}));
  EXPECT_EQ(s.MASetCounts, (std::vector<std::int64_t>{3, 0, 0}));
  const auto relLevels = Nodes<TListNode>(r.RelDabLists);
  const auto relCounts = Nodes<TListNode>(r.RelDabCounts);
  const auto relGens = Nodes<TListNode>(r.RelGeneralizationLists);
  const auto maGens = Nodes<TListNode>(r.MAGeneralizationLists);
  // This starts at index 1, so only levels 2 and 3, the uncalculated ones, are checked.
  for (std::size_t level = 1; level < 3; ++level) {
    // Each uncalculated Reliability step holds a single Dab path headed by the not-calculated
    // marker.
    for (TListNode* step : Nodes<TListNode>(relLevels[level]->Items)) {
      const auto paths = DabPathsInOrder(step->Items);
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(paths[0][0]->Text, kTextNotCalculated);
    }
    // Their Reliability counts are all zero.
    for (TCountNode* n : Nodes<TCountNode>(relCounts[level]->Items)) EXPECT_EQ(*n->Count, 0);
    EXPECT_TRUE(OnlyNotCalculated(relGens[level]->Items));
    EXPECT_TRUE(OnlyNotCalculated(maGens[level]->Items));
  }
  // Level 1 was calculated, so its generalizations are more than the two markers.
  EXPECT_FALSE(OnlyNotCalculated(relGens[0]->Items));
}

// With Reliability left out, its lists keep the {3, 2, 1} shape, but every step is empty and every
// count zero. With Minimal Abnormality left out, its Dab and set lists hold no entries at any of
// the three levels.
TEST(ListShapes, AStrategyLeftOutKeepsItsShape) {
  auto rel = Calculated(ThreePredicateData(), Method{.Rel = false});
  const Shapes s = ShapesOf(rel->Results);
  EXPECT_EQ(s.RelDabs, (std::vector<std::int64_t>{3, 2, 1}));
  for (TListNode* level : Nodes<TListNode>(rel->Results.RelDabLists))
    for (TListNode* step : Nodes<TListNode>(level->Items)) EXPECT_TRUE(step->Items.Empty());
  for (TListNode* level : Nodes<TListNode>(rel->Results.RelDabCounts))
    for (TCountNode* n : Nodes<TCountNode>(level->Items)) EXPECT_EQ(*n->Count, 0);

  auto ma = Calculated(ThreePredicateData(), Method{.MA = false});
  const Shapes t = ShapesOf(ma->Results);
  EXPECT_EQ(t.MADabs, (std::vector<std::int64_t>{0, 0, 0}));
  EXPECT_EQ(t.MASets, (std::vector<std::int64_t>{0, 0, 0}));
}

// Contradictory data has no model: the per-level lists are never built, the candidates still
// exist, and the run beeps once.
TEST(ListShapes, NoConsistentModelLeavesThePerLevelListsEmpty) {
  auto c = Calculated(Lines({"Pa", "~Pa"}), Method{});
  EXPECT_EQ(c->Results.ModelCount, 0);
  EXPECT_TRUE(c->Results.RelDabLists.Empty());
  EXPECT_TRUE(c->Results.MAGeneralizationLists.Empty());
  EXPECT_FALSE(c->Results.CandidateList.Empty());
  EXPECT_EQ(c->Windows.Beeps, 1);
}

// ---------------------------------------------------------------------------
// Step codes of a whole run.

// The codes of the loops and steps themselves, without those of the
// operations they call.
const std::set<std::int32_t> kLoopCodes{0,  1,   2,   3,   4,   5,   6,    7,    8,  9,   9001,
                                        9002, 900, 10, 1011, 1012, 11, 15,  32,   130, 131, 13,
                                        342, 52,  53,  54,  45,  323, 170, 17,   18, 99,  100};

// This builds the order in which a run of L levels shows the codes in kLoopCodes: a fixed preamble
// with 0 twice, then 10, 1011 and 1012 per bound, and 11 per step. A calculated step adds its
// strategies' codes, and 99 and 100 end the run.
std::vector<std::int32_t> ExpectedLoopCodes(std::int32_t L, const Method& M) {
  std::vector<std::int32_t> v{0, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 9001, 9002, 900};
  for (std::int32_t x = 1; x <= L; ++x) {
    v.insert(v.end(), {10, 1011, 1012});
    for (std::int32_t y = 1; y <= x; ++y) {
      v.push_back(11);
      // For example, with Between off and L = 3, step (2,2) is skipped, while (3,3) is calculated
      // because x == y == L.
      const bool calculated = M.Between || (M.First && y == 1) || (M.IL && x == L && y == L);
      if (!calculated) continue;
      if (M.Rel) {
        v.insert(v.end(), {32, 130, 131, 13, 342, 52, 53});
        // Code 54 is shown only in the last bound.
        if (x == L) v.push_back(54);
      }
      // Code 15 follows every calculated step, whichever strategies are chosen.
      v.push_back(15);
      if (M.MA) {
        v.push_back(45);
        // Only a visible, unchecked MAD option leaves out code 323.
        if (M.MAD || !M.MADVisible) v.push_back(323);
        v.insert(v.end(), {170, 17, 18});
      }
    }
  }
  v.insert(v.end(), {99, 100});
  return v;
}

TEST(StepCodes, AWholeRunShowsTheLoopCodesInOrder) {
  for (const Method& m : {Method{}, Method{.Between = false}, Method{.Rel = false},
                          Method{.IL = false, .MA = false}, Method{.FullDabs = true, .MADVisible = true}}) {
    auto c = Calculated(ThreePredicateData(), m);
    std::vector<std::int32_t> codes;
    // Codes of the operations the steps call are dropped, so only the loops' own order is
    // compared.
    for (std::int32_t code : Codes(c->View))
      if (kLoopCodes.count(code)) codes.push_back(code);
    EXPECT_EQ(codes, ExpectedLoopCodes(3, m));
  }
}

// Two predicates give two bounds and three steps: one in bound 1 and two in bound 2, hence three
// 11s in the expected list.
TEST(StepCodes, StructureCodesFrameTheLoops) {
  auto c = Calculated(Lines({"Pa", "~Qb"}), Method{.Structure = true});
  std::vector<std::int32_t> codes;
  for (std::int32_t code : Codes(c->View))
    if (code == 101 || code == 107 || code == 108 || code == 10 || code == 11) codes.push_back(code);
  // L = 2: 101, 107, then per bound 10, 107 (model tests), per level 107, 11, and 107 after it.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{101, 107, 10, 107, 107, 11, 107, 10, 107, 107, 11,
                                              107, 11, 107, 108}));
}

// ---------------------------------------------------------------------------
// Stops.

std::size_t PerLevelNodes(const ResultLists& r) {
  // This sums the nodes of all ten per-level lists, so zero means no level was built.
  std::size_t n = 0;
  for (const TNodeList* l :
       {&r.RelDabLists, &r.RelDabCounts, &r.MADabLists, &r.MADabCounts, &r.MASetLists,
        &r.MASetCounts, &r.RelGeneralizationLists, &r.MAGeneralizationLists, &r.RelModelCounts,
        &r.MAModelCounts})
    n += static_cast<std::size_t>(CountNodes(*l));
  return n;
}

TEST(Stop, DuringTheModelSearchNoLevelIsBuilt) {
  // Codes 900 and 901 belong to the model search. Stopping at the first of either leaves
  // ModelCount at -1, opens no bound, still shows 99 once and does not beep.
  for (std::int32_t code : {900, 901}) {
    auto c = Checked(ThreePredicateData(), Method{});
    TickingClock clock;
    c->ClockOverride = &clock;
    c->View.AnswerStopAt(code, 1);
    c->Calculate();
    EXPECT_EQ(c->Results.ModelCount, -1) << code;
    EXPECT_EQ(PerLevelNodes(c->Results), 0u);
    EXPECT_EQ(c->View.CountOf(10), 0);
    EXPECT_EQ(c->View.CountOf(99), 1);
    EXPECT_EQ(c->Windows.Beeps, 0);
  }
}

// Forty atoms are 2^40 numbers, hours of search: Stop ends it at the next
// refresh, with the same records as a Stop after the search.
TEST(Stop, EndsTheModelSearchAtTheNextRefresh) {
  std::vector<std::string> data;
  // Eight predicates with constants a to e give the forty atoms. Each line is one predicate's
  // five-way disjunction.
  for (const char* p : {"P", "Q", "R", "S", "T", "U", "P1", "Q1"}) {
    const std::string line =
        std::string("((") + p + "a|" + p + "b)|((" + p + "c|" + p + "d)|" + p + "e))";
    data.push_back(BytesFromReadable(line.c_str()));
  }
  auto c = Checked(data, Method{});
  ASSERT_TRUE(c);
  TickingClock clock;
  c->ClockOverride = &clock;
  // The stop is answered at the third 901 refresh.
  c->View.AnswerStopAt(901, 3);
  c->Calculate();
  EXPECT_EQ(c->Results.ModelCount, -1);
  // ProgressDone staying far below 2^40, and even below 2^24, shows the search ended early.
  EXPECT_LT(c->State.ProgressDone, std::int64_t{1} << 24);
  EXPECT_EQ(PerLevelNodes(c->Results), 0u);
  EXPECT_EQ(c->View.CountOf(10), 0);
}

// Codes 2 to 7 come while the previous results are freed.
TEST(Stop, BeforeTheSearchNothingIsSearchedAndThePreviousCountsStay) {
  // A first run sets the counts. The second run stops at the code's next showing, hence CountOf +
  // 1, since the first run already showed it. The candidates and levels are gone, while ModelCount
  // and DabCount keep the first run's values.
  for (std::int32_t code : {2, 3, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(code);
    auto c = Checked(ThreePredicateData(), Method{});
    c->Calculate();
    const std::int64_t models = c->Results.ModelCount, dabs = c->Results.DabCount;
    ASSERT_GT(models, 0);
    c->View.AnswerStopAt(code, c->View.CountOf(code) + 1);
    // Clearing the calls limits the ShowElapsedTime search below to the second run.
    c->Windows.Calls.clear();
    c->Calculate();
    EXPECT_TRUE(c->Results.CandidateList.Empty());
    EXPECT_EQ(PerLevelNodes(c->Results), 0u);
    EXPECT_EQ(c->Results.ModelCount, models);
    EXPECT_EQ(c->Results.DabCount, dabs);
    EXPECT_EQ(c->View.CountOf(900), 1);  // the first calculation's only
    EXPECT_EQ(c->View.CountOf(99), 1);
    EXPECT_EQ(c->Windows.Beeps, 1);  // the first calculation's only
    EXPECT_NE(std::find(c->Windows.Calls.begin(), c->Windows.Calls.end(), "ShowElapsedTime"),
              c->Windows.Calls.end());
  }
}

// This is true only for exactly two records per step, each with the stopped text and no
// components. For example, level 2 has two steps and needs four records.
bool OnlyStopRecords(const TNodeList& Generalizations, std::size_t Steps) {
  const auto g = Nodes<TGeneralization>(Generalizations);
  if (g.size() != 2 * Steps) return false;
  return std::all_of(g.begin(), g.end(), [](const TGeneralization* x) {
    return x->Text == kTextStoppedByUser && x->Components == nullptr;
  });
}

// Stopping at the first 32 of step (1,1) still runs all six steps, with 15 shown six times. Each
// Reliability step holds one stopped path, and each Minimal Abnormality set step ends with a
// choice set numbered 0.
TEST(Stop, DuringTheFirstStepEveryStepRunsAndRecordsTheStop) {
  auto c = Checked(ThreePredicateData(), Method{});
  c->View.AnswerStopAt(32, 1);
  c->Calculate();
  const ResultLists& r = c->Results;
  EXPECT_EQ(StepsOf(c->View).size(), 6u);
  EXPECT_EQ(c->View.CountOf(15), 6);
  for (TListNode* level : Nodes<TListNode>(r.RelDabLists))
    for (TListNode* step : Nodes<TListNode>(level->Items)) {
      const auto paths = DabPathsInOrder(step->Items);
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(paths[0][0]->Text, kTextStoppedByUser);
    }
  const auto relGens = Nodes<TListNode>(r.RelGeneralizationLists);
  const auto maGens = Nodes<TListNode>(r.MAGeneralizationLists);
  // Level 1 was built before the stop; levels 2 and 3 hold only stop records.
  EXPECT_GT(CountNodes(relGens[0]->Items), 6);
  EXPECT_TRUE(OnlyStopRecords(relGens[1]->Items, 2));
  EXPECT_TRUE(OnlyStopRecords(relGens[2]->Items, 1));
  EXPECT_TRUE(OnlyStopRecords(maGens[1]->Items, 2));
  EXPECT_TRUE(OnlyStopRecords(maGens[2]->Items, 1));
  for (TListNode* level : Nodes<TListNode>(r.MASetLists))
    for (TListNode* step : Nodes<TListNode>(level->Items)) {
      ASSERT_FALSE(step->Items.Empty());
      EXPECT_EQ(As<TChoiceSet>(step->Items.Last)->Number, 0);
    }
  EXPECT_EQ(c->Windows.Beeps, 0);
}

TEST(Stop, DuringALaterDabSearchKeepsTheDabsFoundWithTheMarkerFirstAndLast) {
  // Stop at the second model of level 1's first search: the Dabs of the first
  // model stay, framed by the markers.
  auto c = Checked(ThreePredicateData(), Method{});
  // At least three paths are expected: the opening marker, at least one Dab of the first model,
  // and the closing marker.
  c->View.AnswerStopAt(35, 1);
  c->Calculate();
  const auto level1 = Nodes<TListNode>(Nodes<TListNode>(c->Results.RelDabLists)[0]->Items);
  const auto paths = DabPathsInOrder(level1[0]->Items);
  ASSERT_GE(paths.size(), 3u);
  EXPECT_EQ(paths.front()[0]->Text, kTextStoppedByUser);
  EXPECT_EQ(paths.back()[0]->Text, kTextStoppedByUser);
  EXPECT_NE(paths[1][0]->Text, kTextStoppedByUser);
}

// ---------------------------------------------------------------------------
// Out of memory at every fault point.

struct OomCase {
  // A named data set with its options. Name gives the instantiated test's suffix.
  const char* Name;
  std::vector<std::string> Data;
  Method M;
};

class OutOfMemoryTest : public ::testing::TestWithParam<OomCase> {};

TEST_P(OutOfMemoryTest, EveryFaultPointEndsTheCalculationInOrder) {
  // The undisturbed report is the reference that every rerun after a fault must reproduce.
  const std::string clean = Report(*Calculated(GetParam().Data, GetParam().M));
  std::int64_t n = 1;
  // Fault n fails the nth guarded allocation point. The loop ends at the first n that the run
  // never reaches.
  for (;; ++n) {
    auto c = Checked(GetParam().Data, GetParam().M);
    FaultInjection faults{n};
    c->Calculate(&faults);
    if (!faults.Injected) break;
    // Each faulted run must set the stop flag, release the reserve, show the message once, not
    // beep, re-enable the main window as its last call and show 100 once.
    EXPECT_TRUE(c->State.StopFlag) << "fault point " << n;
    // Once per calculation, however many guarded calls fail after the first.
    EXPECT_EQ(c->Messages.Shown, std::vector<std::string>{kOutOfMemoryText}) << n;
    EXPECT_FALSE(c->Reserve.Held()) << n;
    EXPECT_EQ(c->Windows.Beeps, 0) << n;
    EXPECT_TRUE(c->Windows.MainWindowEnabled) << n;
    EXPECT_EQ(c->Windows.Calls.back(), "EnableMainWindow") << n;
    EXPECT_EQ(c->View.CountOf(100), 1) << n;
    // Every list can still be walked and printed.
    EXPECT_FALSE(Report(*c).empty());
    // The next calculation on the same data runs as if nothing had happened.
    c->Calculate();
    EXPECT_EQ(Report(*c), clean) << n;
    // The rerun adds no second message, so the object's state after the fault does not leak into
    // the next calculation.
    EXPECT_EQ(c->Messages.Shown.size(), 1u) << n;
  }
  // n ends one past the last fault point, so the data must reach more than twenty points.
  EXPECT_GT(n, 20);
}

// Out of memory up to the model search: the search counts as stopped, no
// level is built, and the candidates made before it stay.
TEST(OutOfMemoryInTheModelSearch, NoLevelIsBuiltAndTheSearchCountsAsStopped) {
  std::int64_t stoppedSearches = 0;
  for (std::int64_t n = 1;; ++n) {
    auto c = Checked(ThreePredicateData(), Method{});
    FaultInjection faults{n};
    c->Calculate(&faults);
    if (!faults.Injected) break;
    const ResultLists& r = c->Results;
    // Faults after the search leave a model count and are skipped here.
    if (r.ModelCount != -1) continue;
    ++stoppedSearches;
    EXPECT_EQ(c->Messages.Shown, std::vector<std::string>{kOutOfMemoryText}) << n;
    EXPECT_EQ(c->View.CountOf(900), 1) << n;
    EXPECT_TRUE(r.RelGeneralizationLists.Empty()) << n;
    EXPECT_TRUE(r.RelDabLists.Empty()) << n;
    EXPECT_TRUE(r.MAModelCounts.Empty()) << n;
    // The candidates made before the search stay in the abnormality list.
    EXPECT_FALSE(r.AbnormalityList.Empty()) << n;
    EXPECT_TRUE(c->Windows.MainWindowEnabled) << n;
  }
  // The candidates, the own conditions and the search itself.
  EXPECT_GE(stoppedSearches, 3);
}

// The four cases cover both strategies, Cil1 alone, Minimal Abnormality alone with MAD shown, and
// full Dabs.
INSTANTIATE_TEST_SUITE_P(
    FaultPoints, OutOfMemoryTest,
    ::testing::Values(OomCase{"TwoPredicates", Lines({"Pa", "(~Qa|Pb)"}), Method{}},
                      OomCase{"ThreePredicatesCil1", ThreePredicateData(),
                              Method{.Between = false}},
                      OomCase{"MinimalAbnormalityAlone", Lines({"(Pa|Qb)", "~Pb"}),
                              Method{.Rel = false, .MAD = true, .MADVisible = true}},
                      OomCase{"FullDabsWithoutDabsInMA", Lines({"(Pa|Qb)", "~Pb", "Qa"}),
                              Method{.FullDabs = true, .MADVisible = true}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A failure inside the level preparation of the second bound leaves that
// level's later lists unmade; its step is recorded as stopped.
TEST(OutOfMemory, AStepWithoutItsListsIsRecordedAsStopped) {
  auto probe = Checked(Lines({"Pa", "(~Qa|Pb)"}), Method{});
  probe->Calculate();
  std::int64_t n = 1;
  bool sawShortLists = false;
  for (;; ++n) {
    auto c = Checked(Lines({"Pa", "(~Qa|Pb)"}), Method{});
    FaultInjection faults{n};
    c->Calculate(&faults);
    if (!faults.Injected) break;
    const ResultLists& r = c->Results;
    // When the Minimal Abnormality generalizations or the Reliability Dab lists hold fewer nodes
    // than the Reliability generalizations, the fault came between building them for one level.
    const auto gens = CountNodes(r.RelGeneralizationLists);
    if (CountNodes(r.MAGeneralizationLists) < gens || CountNodes(r.RelDabLists) < gens) {
      sawShortLists = true;
      // The last level's Reliability generalisations end with the stop record.
      const auto last = As<TListNode>(r.RelGeneralizationLists.Last);
      ASSERT_FALSE(last->Items.Empty());
      EXPECT_EQ(As<TGeneralization>(last->Items.Last)->Text, kTextStoppedByUser);
    }
  }
  // At least one fault point must produce such short lists.
  EXPECT_TRUE(sawShortLists);
}

}  // namespace
