// The driver around the level loops: what it does to the windows, the beep,
// the "Show All" rule, the abnormalities it makes, data without predicates
// and data too large for model numbers.
#include <gtest/gtest.h>

#include "calculation_driver.h"
#include "calculation_test_support.h"
#include "level_loop.h"
#include "model_search.h"
#include "printer.h"

namespace {

// The exact sequence of window calls for a plain run. The beep comes after the elapsed time and
// before the main window is enabled again.
TEST(Windows, ACalculationDrivesThemInOrder) {
  auto c = Calculated(Lines({"Pa", "~Qb"}), Method{});
  EXPECT_EQ(c->Windows.Calls,
            (std::vector<std::string>{
                "ShowProgressWindow", "ClearModelsLabel", "ReleaseResultRows", "TransparentOn",
                "UpdateShowOneButton", "ResetMinimumColumnWidths", "ShowStartTime", "DisableMainWindow",
                "SetShowAll checked hidden", "HideShowAllAndShowOne", "TransparentOff",
                "UpdateShowOneButton", "ShowResultControls", "ShowResults", "SetCalcCursor 0",
                "HideProgressWindow", "ShowElapsedTime", "Beep", "ApplyMinimumColumnWidths",
                "EnableMainWindow"}));
  EXPECT_FALSE(c->State.StopFlag);
}

// The grids may ask "Stop?" while the results are shown; the beep follows
// how the calculation itself ended.
TEST(Beep, IsDecidedByTheStateAtTheStartOfTheFinish) {
  struct Case {
    bool StopDuringSteps;
    bool FlagAfterShowing;
    int Beeps;
  };
  // Only a stop during the steps silences the beep. A flag set or cleared while the results are
  // shown leaves the single beep.
  for (const Case& k : {Case{true, false, 0}, Case{false, true, 1}, Case{false, false, 1}}) {
    auto c = Checked(ThreePredicateData(), Method{});
    if (k.StopDuringSteps) c->View.AnswerStopAt(32, 1);
    TCalculationState& state = c->State;
    // The handler runs while the results are shown, after the steps have ended.
    c->Windows.OnShowResults = [&state, k] { state.StopFlag = k.FlagAfterShowing; };
    c->Calculate();
    EXPECT_EQ(c->Windows.Beeps, k.Beeps) << k.StopDuringSteps << k.FlagAfterShowing;
  }
}

// Only FinishCalculation is run, with the Dab count set by hand. 1000 and 1001 straddle
// kShowAllDabLimit.
TEST(ShowAll, IsUncheckedAndHiddenOnlyAboveAThousandDabs) {
  for (std::int64_t dabs : {1000, 1001}) {
    HeadlessCalculation h;
    CalculationContext context{h.State, h.Options, h.Clock, h.Messages, h.Reporter, nullptr};
    CalculationRun run{context, h.Results, h.Windows, CilVariant(), nullptr, {}};
    h.Results.DabCount = dabs;
    FinishCalculation(run);
    const bool unchecked = std::find(h.Windows.Calls.begin(), h.Windows.Calls.end(),
                                     "SetShowAll unchecked hidden") != h.Windows.Calls.end();
    EXPECT_EQ(unchecked, dabs > kShowAllDabLimit);
  }
}

TEST(Finish, RecordsWhetherDabsWereUsedInTheMinimalAbnormalityMethod) {
  for (bool mad : {false, true}) {
    // MADVisible is on, so cbmad alone decides whether Minimal Abnormality used Dabs.
    auto c = Calculated(Lines({"Pa"}), Method{.FullDabs = true, .MAD = mad, .MADVisible = true});
    EXPECT_EQ(c->Results.MADabsComputed, mad);
  }
}

TEST(Abnormalities, AreNumberedInOrderWithTheirNumberOfDisjunctsAsLevel) {
  auto c = Calculated(ThreePredicateData(), Method{});
  const auto abn = Nodes<TNamedValues>(c->Results.AbnormalityList);
  ASSERT_EQ(abn.size(), 23u);  // 3^3 - 1 - 3
  for (std::size_t i = 0; i < abn.size(); ++i) {
    EXPECT_EQ(abn[i]->Number, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(abn[i]->Text[0], '!');
    // The level of an abnormality is the number of disjuncts after the '!' prefix. Since numbering
    // follows the list, the levels never decrease.
    EXPECT_EQ(abn[i]->Level, CountDisjuncts(abn[i]->Text.substr(1)));
    if (i > 0) {
      EXPECT_LE(abn[i - 1]->Level, abn[i]->Level);
    }
  }
  // Every candidate has its own abnormality; a negated atom takes the atom's.
  for (TFormulaItem* item : Nodes<TFormulaItem>(c->Results.CandidateList)) {
    ASSERT_NE(item->Own, nullptr) << item->Text;
    // A negated candidate must link to the abnormality of its atom.
    const std::string key = item->Text[0] == '~' ? item->Text.substr(1) : item->Text;
    EXPECT_EQ(item->Own->Text, "!" + key);
  }
  EXPECT_TRUE(c->Messages.Shown.empty());
}

// There is no "!Qx", so ~Qx stays unlinked and exactly one message is shown.
TEST(Abnormalities, ACandidateWithoutOneGetsAMessage) {
  TNodeList candidates, abnormalities;
  candidates.Append(new TFormulaItem("Px", 1, false));
  candidates.Append(new TFormulaItem("~Qx", 1, false));
  abnormalities.Append(new TNamedValues("!Px", 1, 1));
  RecordingMessageBox messages;
  LinkOwnConditions(candidates, abnormalities, messages);
  const auto items = Nodes<TFormulaItem>(candidates);
  EXPECT_EQ(items[0]->Own, abnormalities.First());
  EXPECT_EQ(items[1]->Own, nullptr);
  EXPECT_EQ(messages.Shown, std::vector<std::string>{kTextNoOwnCondition});
}

TEST(Data, WithoutPredicatesRunsOneLevelWithoutAbnormalities) {
  auto c = Calculated(Lines({"(p|~p)"}), Method{});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->State.LevelCount, 1);
  EXPECT_TRUE(c->Results.AbnormalityList.Empty());
  EXPECT_TRUE(c->Results.CandidateList.Empty());
  // The letter p is true in one model and false in the other.
  EXPECT_EQ(c->Results.ModelCount, 2);
  EXPECT_EQ(c->View.CountOf(10), 1);
  // One level with one step.
  EXPECT_EQ(StepCounts(c->Results.RelDabLists), std::vector<std::int64_t>{1});
}

TEST(Data, TooLargeForModelNumbersIsRefusedBeforeTheSearch) {
  // Eight predicates over eight constants: 64 atoms.
  auto c = Calculated(
      Lines({"(((((((Pa|Qb)|Rc)|Sd)|Te)|Ua1)|P1b1)|Q1c1)"}), Method{});
  ASSERT_TRUE(c);
  EXPECT_TRUE(ModelSearchTooLarge(8, 8));
  ASSERT_FALSE(c->Messages.Shown.empty());
  EXPECT_EQ(c->Messages.Shown.back(), ModelSearchTooLargeMessage(8, 8));
  EXPECT_EQ(c->View.CountOf(900), 0);
  // A refused search leaves the model count at -1, makes no level lists and gives no beep.
  EXPECT_EQ(c->Results.ModelCount, -1);
  EXPECT_TRUE(c->Results.RelDabLists.Empty());
  EXPECT_EQ(c->Windows.Beeps, 0);
}

TEST(Data, IllFormedLinesAreNamedByTheirNumber) {
  HeadlessCalculation h;
  EXPECT_FALSE(h.CheckData(Lines({"Pa", "", "(Pa|"})));
  EXPECT_EQ(h.Messages.Shown, std::vector<std::string>{"Formula on line 3 not well-formed"});
}

// A second calculation starts from freed results: the same data gives the
// same report.
TEST(Repeat, ASecondCalculationGivesTheSameResults) {
  // Both reports are printed from the same results object, so the second calculation must rebuild
  // rather than add to it.
  auto c = Calculated(ThreePredicateData(), Method{});
  const std::string first = Report(*c);
  c->Calculate();
  EXPECT_EQ(Report(*c), first);
}

}  // namespace

namespace {

// A build replaces single entries of the table and keeps the shared code.
int replacedSteps = 0;
// Counts each call, then runs the CIL step. The results therefore stay those of CIL.
void CountingReliabilityStep(CalculationRun& Run) {
  ++replacedSteps;
  CilVariant().CalculateReliabilityStep(Run);
}

TEST(Variant, ABuildCanReplaceSingleOperations) {
  CalculationVariant variant = CilVariant();
  variant.CalculateReliabilityStep = CountingReliabilityStep;
  HeadlessCalculation h(Method{}.Options(), variant);
  ASSERT_TRUE(h.CheckData(ThreePredicateData()));
  h.Calculate();
  // Three predicates give three levels, with 3, 2 and 1 steps, so the replaced step runs 6 times.
  // The counter is never reset, so this test relies on running once.
  EXPECT_EQ(replacedSteps, 6);
  auto cil = Calculated(ThreePredicateData(), Method{});
  // The replaced entry delegates, so the report must match a plain CIL run.
  EXPECT_EQ(Report(h), Report(*cil));
}

}  // namespace
