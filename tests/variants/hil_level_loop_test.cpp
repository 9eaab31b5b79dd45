// Whole calculations of the HIL- and HIL builds: the one Dab search before
// the level loops, the list shapes, the step codes and texts, stops and out
// of memory.
#include <gtest/gtest.h>

#include "hil_variant_support.h"

namespace {

// Joins the codes with single spaces and no leading space, so an empty list gives an empty string.
// The whole recorded run becomes one string, and a mismatch shows the full sequence at once.
std::string Joined(const std::vector<std::int32_t>& Codes) {
  std::string s;
  for (std::int32_t c : Codes) s += (s.empty() ? "" : " ") + std::to_string(c);
  return s;
}

// These three lines feed both the recorded run and the out-of-memory test. Both depend on the
// exact step sequence this data produces.
std::vector<std::string> TwoPredicateData() { return Lines({"Pa", "Pb", "Qa"}); }

// A data set whose models make abnormalities of both levels true.
std::vector<std::string> MixedData() { return Lines({"(Pa|Qa)", "~Pb", "~Qb"}); }

// The two recorded strings differ in only one way: HIL writes 171 173 after each 17 and HIL- goes
// straight to 18. The level texts differ only in the "-" after the build name.
TEST(HilLevelLoop, RecordedRunOfEachBuild) {
  const struct {
    HilBuild B;
    const char* Codes;
    std::vector<std::string> LevelTexts;
  } runs[] = {
      {HilBuild::HilMinus,
       "0 1 0 2 3 4 5 6 7 8 9 9001 9002 900 903 38 904 330 35 40 10 1011 401 4010 4010 402 403 "
       "1012 4013 4010 4010 402 403 11 130 131 13 342 52 53 15 45 17 18 10 1011 401 4010 4010 "
       "402 403 1012 4013 4010 4010 402 403 11 130 131 13 342 52 53 54 15 45 17 18 11 131 13 "
       "342 52 53 54 15 45 17 18 99 100",
       {"Processing HIL- Level: 1 / 1", "Processing HIL- Level: 1 / 2", "Processing IL-"}},
      {HilBuild::Hil,
       "0 1 0 2 3 4 5 6 7 8 9 9001 9002 900 903 38 904 330 35 40 10 1011 401 4010 4010 402 403 "
       "1012 4013 4010 4010 402 403 11 130 131 13 342 52 53 15 45 17 171 173 18 10 1011 401 "
       "4010 4010 402 403 1012 4013 4010 4010 402 403 11 130 131 13 342 52 53 54 15 45 17 171 "
       "173 18 11 131 13 342 52 53 54 15 45 17 171 173 18 99 100",
       {"Processing HIL Level: 1 / 1", "Processing HIL Level: 1 / 2", "Processing IL"}},
  };
  for (const auto& run : runs) {
    auto c = CalculatedAs(run.B, TwoPredicateData(), Method{});
    ASSERT_TRUE(c);
    EXPECT_EQ(Joined(Codes(c->View)), run.Codes) << NameOf(run.B);
    std::vector<std::string> texts;
    for (const RecordedStep& s : c->View.Steps()) {
      if (s.Code == 11) texts.push_back(*s.Update.Line(2));
      // 903 and 904 each occur once in the recorded strings. That pins the bar to 30 and 35 before
      // the first code 10.
      if (s.Code == 903) {
        EXPECT_EQ(*s.Update.Line(1), "Minimal disjunctions of abnormalities");
        EXPECT_EQ(s.Update.OverallPosition, 30);
      }
      if (s.Code == 904) {
        EXPECT_EQ(*s.Update.Line(2), "Testing dabs - HIL");
        EXPECT_EQ(s.Update.OverallPosition, 35);
      }
    }
    EXPECT_EQ(texts, run.LevelTexts) << NameOf(run.B);
  }
}

// The Dab list and Dab count each hold one node for the whole calculation. The Minimal Abnormality
// lists instead get one node per level.
TEST(HilLevelLoop, OneDabListAndCountForTheWholeCalculation) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    auto c = CalculatedAs(b, ThreePredicateData(), Method{});
    const ResultLists& r = c->Results;
    ASSERT_EQ(CountNodes(r.RelDabLists), 1) << NameOf(b);
    ASSERT_EQ(CountNodes(r.RelDabCounts), 1) << NameOf(b);
    EXPECT_NE(dynamic_cast<TCountNode*>(r.RelDabCounts.First()), nullptr);
    // Per level as in the shared build: L - Y + 1 steps of Minimal Abnormality.
    EXPECT_EQ(StepCounts(r.MADabLists), (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(StepCounts(r.MASetLists), (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(StepCounts(r.MADabCounts), (std::vector<std::int64_t>{3, 2, 1}));
    // Three generalization lists and three model counts means one of each per level of the
    // three-predicate data.
    EXPECT_EQ(CountNodes(r.RelGeneralizationLists), 3);
    EXPECT_EQ(CountNodes(r.MAModelCounts), 3);
    // The Minimal Abnormality Dab lists receive nothing.
    for (TListNode* level : Nodes<TListNode>(r.MADabLists))
      for (TListNode* step : Nodes<TListNode>(level->Items)) EXPECT_TRUE(step->Items.Empty());
    // The stored DabCount must match the count recomputed from the result lists.
    EXPECT_EQ(r.DabCount, CalculationDabCountOf(r));
    // The six steps (1, 1) .. (3, 3), every one calculated.
    const auto steps = StepsOf(c->View);
    // 3 + 2 + 1 steps over the three levels gives six.
    ASSERT_EQ(steps.size(), 6u);
    for (const StepRecord& s : steps) EXPECT_TRUE(s.Calculated);
    // Code 904 appears once per calculation, and 32 and 323 never appear in these builds.
    EXPECT_EQ(c->View.CountOf(904), 1);
    EXPECT_EQ(c->View.CountOf(32), 0);
    EXPECT_EQ(c->View.CountOf(323), 0);
  }
}

// With First and Between off, only the IL step is calculated. The Dab paths must still equal those
// of a full run and include an abnormality containing '|'. So the one search is not narrowed to
// the calculated levels.
TEST(HilLevelLoop, TheDabSearchCoversEveryLevel) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    auto all = CalculatedAs(b, MixedData(), Method{});
    Method il;
    il.First = il.Between = false;
    auto onlyIL = CalculatedAs(b, MixedData(), il);
    const auto dabs = CalculationDabs(all->Results);
    EXPECT_EQ(CalculationDabs(onlyIL->Results), dabs) << NameOf(b);
    bool level2 = false;
    for (const auto& path : dabs)
      for (const std::string& a : path) level2 = level2 || a.find('|') != std::string::npos;
    EXPECT_TRUE(level2) << "the data should give a Dab with a level-2 abnormality";
    const auto steps = StepsOf(onlyIL->View);
    // With only IL, the first of the three steps is recorded as not calculated and the last as
    // calculated.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FALSE(steps[0].Calculated);
    EXPECT_TRUE(steps[2].Calculated);
  }
}

// Rel and MAD are the Reliability and cbmad options. MADVisible says whether cbmad is shown.
// Searched is whether code 904 is expected.
struct SearchCase {
  const char* Name;
  HilBuild B;
  bool Rel;
  bool MAD, MADVisible;
  bool Searched;
};

TEST(HilLevelLoop, WhenTheDabSearchRuns) {
  // HIL skips the search in one case only: no Reliability with cbmad shown and unchecked. HIL-
  // still searches in that same setting.
  const SearchCase cases[] = {
      {"HIL, Reliability", HilBuild::Hil, true, false, true, true},
      {"HIL, no Reliability, cbmad shown and unchecked", HilBuild::Hil, false, false, true, false},
      {"HIL, no Reliability, cbmad shown and checked", HilBuild::Hil, false, true, true, true},
      {"HIL, no Reliability, cbmad hidden", HilBuild::Hil, false, false, false, true},
      {"HIL-, no Reliability, cbmad shown and unchecked", HilBuild::HilMinus, false, false, true,
       true},
  };
  for (const SearchCase& c : cases) {
    Method m;
    m.Rel = c.Rel;
    // FullDabs is on in every case, so only Rel and the cbmad settings vary.
    m.FullDabs = true;
    m.MAD = c.MAD;
    m.MADVisible = c.MADVisible;
    auto calc = CalculatedAs(c.B, MixedData(), m);
    EXPECT_EQ(calc->View.CountOf(904), c.Searched ? 1 : 0) << c.Name;
    // A skipped search must leave both the Dab paths and the Dab count empty.
    if (!c.Searched) {
      EXPECT_TRUE(CalculationDabs(calc->Results).empty()) << c.Name;
      EXPECT_EQ(CalculationDabCountOf(calc->Results), 0) << c.Name;
    } else {
      EXPECT_GE(CalculationDabCountOf(calc->Results), 1) << c.Name;
    }
  }
}

// A stop is answered during code 35, the model testing of the search. The Dab list must then start
// and end with a "STOPPED BY USER" group and hold at least one group between them.
TEST(HilLevelLoop, AStopWhileTheDabsAreSearched) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    auto c = CheckedAs(b, MixedData(), Method{});
    c->View.AnswerStopAt(35, 2);
    c->Calculate();
    const auto dabs = CalculationDabs(c->Results);
    ASSERT_GE(dabs.size(), 3u) << NameOf(b);
    EXPECT_EQ(dabs.front(), std::vector<std::string>{"STOPPED BY USER"});
    EXPECT_EQ(dabs.back(), std::vector<std::string>{"STOPPED BY USER"});
    // Every step still runs and records its placeholders.
    EXPECT_EQ(StepsOf(c->View).size(), 3u);
    // After the stop, every step of every level holds exactly one record.
    for (TListNode* level : Nodes<TListNode>(c->Results.MASetLists))
      for (TListNode* step : Nodes<TListNode>(level->Items))
        EXPECT_EQ(CountNodes(step->Items), 1) << NameOf(b);
  }
}

// A stop answered at 903 comes before 904, so no search runs and the Dab list is the lone stop
// group.
TEST(HilLevelLoop, AStopBeforeTheModelTestsLeavesOnlyTheStopGroup) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    auto c = CheckedAs(b, MixedData(), Method{});
    c->View.AnswerStopAt(903, 1);
    c->Calculate();
    EXPECT_EQ(c->View.CountOf(904), 0);
    EXPECT_EQ(CalculationDabs(c->Results),
              (std::vector<std::vector<std::string>>{{"STOPPED BY USER"}}));
  }
}

// Steps that are not calculated write nothing into the Dab list.
TEST(HilLevelLoop, NotCalculatedStepsLeaveTheDabListAlone) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    Method il;
    il.First = il.Between = false;
    auto c = CalculatedAs(b, MixedData(), il);
    const auto dabs = CalculationDabs(c->Results);
    for (const auto& path : dabs)
      for (const std::string& a : path) EXPECT_NE(a, "NOT CALCULATED");
    // Levels 1 and 2 hold the "NOT CALCULATED" records instead.
    const auto levels = Nodes<TListNode>(c->Results.MASetLists);
    // Level 1's set list holds the single "NOT CALCULATED" record.
    EXPECT_EQ(CountNodes(levels[0]->Items), 1);
  }
}

// A first run with no failure counts the fault points. Each point is then failed in a fresh
// calculation. Every failure must be injected and set the stop flag. It must show the
// out-of-memory text exactly once, leave at most one Dab list node and keep the report readable.
TEST(HilLevelLoop, OutOfMemoryAtEveryFaultPointEndsInOrder) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    std::int64_t points = 0;
    {
      auto c = CheckedAs(b, TwoPredicateData(), Method{});
      FaultInjection none;
      c->Calculate(&none);
      points = none.Points;
    }
    ASSERT_GT(points, 10);
    // Under a sanitizer only every third point is tried, to keep the run short.
    const std::int64_t stride = kUnderSanitizer ? 3 : 1;
    for (std::int64_t at = 1; at <= points; at += stride) {
      auto c = CheckedAs(b, TwoPredicateData(), Method{});
      FaultInjection f;
      f.FailAt = at;
      c->Calculate(&f);
      ASSERT_TRUE(f.Injected) << NameOf(b) << " at " << at;
      EXPECT_TRUE(c->State.StopFlag) << NameOf(b) << " at " << at;
      EXPECT_EQ(c->Messages.Shown, std::vector<std::string>{kOutOfMemoryText})
          << NameOf(b) << " at " << at;
      EXPECT_LE(CountNodes(c->Results.RelDabLists), 1);
      HilReport(*c);  // every list readable
    }
  }
}

// Code 130 marks a rebuild of U by the Reliability step: at level 1 of
// every bound with the first-level option, at every calculated step without
// it. Code 170 marks the Minimal Abnormality step building U itself, at
// every step it calculates when no Reliability step of the pass built U.
TEST(HilLevelLoop, WhereTheUnreliableSetIsBuilt) {
  // Worked rows: with the first-level option, Reliability rebuilds U three times, once per bound.
  // Without it, Reliability rebuilds U at all six calculated steps. With no Reliability, code 170
  // takes over the same counts, except that first level and IL gives four.
  const struct {
    const char* Name;
    bool First, Between, IL, Rel;
    std::int64_t ByReliability, ByMinimalAbnormality;
  } cases[] = {
      {"all levels", true, true, true, true, 3, 0},
      {"between and IL without the first level", false, true, true, true, 6, 0},
      {"IL only", false, false, true, true, 1, 0},
      {"first level and IL", true, false, true, true, 3, 0},
      {"all levels, no Reliability", true, true, true, false, 0, 6},
      {"between and IL without the first level, no Reliability", false, true, true, false, 0, 6},
      {"IL only, no Reliability", false, false, true, false, 0, 1},
      {"first level and IL, no Reliability", true, false, true, false, 0, 4},
  };
  // Both builds must give the same counts on every row.
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    for (const auto& c : cases) {
      Method m;
      m.First = c.First;
      m.Between = c.Between;
      m.IL = c.IL;
      m.Rel = c.Rel;
      auto calc = CalculatedAs(b, ThreePredicateData(), m);
      EXPECT_EQ(calc->View.CountOf(130), c.ByReliability) << NameOf(b) << " " << c.Name;
      EXPECT_EQ(calc->View.CountOf(170), c.ByMinimalAbnormality) << NameOf(b) << " " << c.Name;
    }
  }
}

// Only Minimal Abnormality and only IL over several levels: the one
// calculated step builds U, so it looks for the minimal models and makes
// choice sets rather than keeping the normal models.
TEST(HilLevelLoop, OnlyILAndMinimalAbnormalityMakeChoiceSets) {
  // Only IL and no Reliability: U is built once, by 170, and 171 runs once. The single step of the
  // top level holds a non-empty set list.
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    Method m;
    m.First = m.Between = false;
    m.Rel = false;
    auto calc = CalculatedAs(b, MixedData(), m);
    EXPECT_EQ(calc->View.CountOf(170), 1) << NameOf(b);
    EXPECT_EQ(calc->View.CountOf(171), 1) << NameOf(b);
    const TListNode* top = Nodes<TListNode>(calc->Results.MASetLists).back();
    ASSERT_EQ(CountNodes(top->Items), 1);
    EXPECT_FALSE(As<TListNode>(top->Items.First())->Items.Empty()) << NameOf(b);
  }
}

// The overall bar: 30 and 35 before the search, which weighs one unit of
// the level loops' 35 .. 595; the first pass starts where the search ends.
// Two levels: two preparations and three steps, or one with only IL.
TEST(HilLevelLoop, TheOverallBarGivesTheSearchOneUnit) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    for (bool onlyIL : {false, true}) {
      Method m;
      m.First = m.Between = !onlyIL;
      auto calc = CalculatedAs(b, MixedData(), m);
      // The units are the search plus the preparations and steps. That is six with every level,
      // giving 35 + 560 / 6 = 128, or four with only IL, giving 35 + 140 = 175.
      const std::int32_t searchEnd = 35 + 560 / (onlyIL ? 4 : 6);
      bool loops = false;
      for (const RecordedStep& s : calc->View.Steps()) {
        // Positions after code 99 are outside the level loops and are not checked.
        if (s.Code == 99) break;
        if (!s.Update.OverallPosition) continue;
        const std::int32_t at = *s.Update.OverallPosition;
        if (s.Code == 35) {
          EXPECT_GE(at, 35) << NameOf(b);
          EXPECT_LE(at, searchEnd) << NameOf(b);
        }
        // The first code 10 must sit exactly at the search's end. Every later position must stay
        // at or beyond it.
        if (s.Code == 10 && !loops) {
          EXPECT_EQ(at, searchEnd) << NameOf(b);
        }
        if (s.Code == 10) loops = true;
        if (loops) {
          EXPECT_GE(at, searchEnd) << NameOf(b) << " code " << s.Code;
        }
      }
      EXPECT_TRUE(loops);
    }
  }
}

// "Pa" with "~Pa" yields no models and an empty Dab list. "(Pa|~Pa)" still yields one Dab list
// node.
TEST(HilLevelLoop, NoModelsAndNoPredicates) {
  for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
    auto none = CalculatedAs(b, Lines({"Pa", "~Pa"}), Method{});
    EXPECT_EQ(none->Results.ModelCount, 0);
    EXPECT_TRUE(none->Results.RelDabLists.Empty());
    auto atoms = CalculatedAs(b, Lines({"(Pa|~Pa)"}), Method{});
    EXPECT_EQ(CountNodes(atoms->Results.RelDabLists), 1);
  }
}

}  // namespace
