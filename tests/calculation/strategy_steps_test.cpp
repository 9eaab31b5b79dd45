// The strategy steps' own choices: when the Minimal Abnormality step copies,
// searches or leaves out Dabs, when it keeps the normal models, where the
// converse partners are paired, and how an out-of-memory stop while it makes
// its holders ends the step.
#include <gtest/gtest.h>

#include "calculation_test_support.h"
#include "strategy_steps.h"

namespace {

std::vector<std::vector<std::string>> PathTexts(const TListNode* Step) {
  std::vector<std::vector<std::string>> v;
  for (const auto& path : DabPathsInOrder(Step->Items)) {
    v.emplace_back();
    for (const TNamedValues* a : path) v.back().push_back(a->Text);
  }
  return v;
}

TListNode* StepAt(const TNodeList& PerLevel, std::size_t Level, std::size_t Step) {
  return Nodes<TListNode>(Nodes<TListNode>(PerLevel)[Level - 1]->Items)[Step - 1];
}
std::int64_t CountAt(const TNodeList& PerLevel, std::size_t Level, std::size_t Step) {
  return *Nodes<TCountNode>(Nodes<TListNode>(PerLevel)[Level - 1]->Items)[Step - 1]->Count;
}

// Codes shown by the Minimal Abnormality steps, one list per step.
std::vector<std::vector<std::int32_t>> MACodesPerStep(const HeadlessProgressView& View) {
  std::vector<std::vector<std::int32_t>> v;
  bool inMA = false;
  for (const RecordedStep& s : View.Steps()) {
    if (s.Code == 45) {
      v.emplace_back();
      inMA = true;
    }
    if (s.Code == 11 || s.Code == 10 || s.Code == 99) inMA = false;
    if (inMA) v.back().push_back(s.Code);
  }
  return v;
}

// !Px holds in every model, so every step has Dabs and choice sets.
std::vector<std::string> AbnormalData() { return Lines({"Pa", "~Pb", "(Qa|Rb)"}); }

bool Shows(const std::vector<std::int32_t>& Codes, std::int32_t Code) {
  return std::find(Codes.begin(), Codes.end(), Code) != Codes.end();
}

TEST(MinimalAbnormalityDabs, AtALevelsFirstStepTheyCopyTheReliabilityDabs) {
  auto c = Calculated(ThreePredicateData(), Method{.MAD = true, .MADVisible = true});
  const ResultLists& r = c->Results;
  for (std::size_t level = 1; level <= 3; ++level) {
    EXPECT_EQ(PathTexts(StepAt(r.MADabLists, level, 1)), PathTexts(StepAt(r.RelDabLists, level, 1)));
    EXPECT_EQ(CountAt(r.MADabCounts, level, 1), CountAt(r.RelDabCounts, level, 1));
  }
  // Steps (1,1), (2,1), (2,2), (3,1), (3,2), (3,3): a search of its own only where X > Y.
  const auto codes = MACodesPerStep(c->View);
  ASSERT_EQ(codes.size(), 6u);
  const bool searches[] = {false, true, false, true, true, false};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(Shows(codes[i], 323)) << i;
    EXPECT_EQ(Shows(codes[i], 330), searches[i]) << i;
  }
}

TEST(MinimalAbnormalityDabs, WithoutReliabilityEveryStepSearchesItsOwn) {
  auto c = Calculated(AbnormalData(), Method{.Rel = false});
  for (const auto& step : MACodesPerStep(c->View)) EXPECT_TRUE(Shows(step, 330));
  EXPECT_FALSE(StepAt(c->Results.MADabLists, 1, 1)->Items.Empty());
}

TEST(MinimalAbnormalityDabs, FullDabsWithCbmadUncheckedAndShownUseNone) {
  auto c = Calculated(AbnormalData(), Method{.FullDabs = true, .MAD = false, .MADVisible = true});
  const ResultLists& r = c->Results;
  for (std::size_t level = 1; level <= 3; ++level)
    for (std::size_t step = 1; step <= 4 - level; ++step) {
      EXPECT_TRUE(StepAt(r.MADabLists, level, step)->Items.Empty());
      EXPECT_EQ(CountAt(r.MADabCounts, level, step), 0);
      EXPECT_GT(CountAt(r.MASetCounts, level, step), 0);
    }
  for (const auto& step : MACodesPerStep(c->View)) EXPECT_FALSE(Shows(step, 323));
}

TEST(MinimalAbnormalityDabs, AHiddenCbmadMeansDabsAreUsed) {
  EXPECT_TRUE(UseDabs(Method{.MAD = false, .MADVisible = false}.Options()));
  EXPECT_TRUE(UseDabs(Method{.MAD = true, .MADVisible = true}.Options()));
  EXPECT_FALSE(UseDabs(Method{.MAD = false, .MADVisible = true}.Options()));
}

// Pa, Pb, ~Qa over a and b: the model with Qb false has no abnormality, so
// there is no Dab and U is empty.
TEST(MinimalAbnormalityModels, AnEmptyUKeepsTheNormalModelsWhenCbmadIsShownAndChecked) {
  const auto data = Lines({"Pa", "Pb", "~Qa"});
  auto normal = Calculated(data, Method{.FullDabs = true, .MAD = true, .MADVisible = true});
  const ResultLists& r = normal->Results;
  EXPECT_EQ(r.ModelCount, 2);
  EXPECT_TRUE(StepAt(r.MASetLists, 1, 1)->Items.Empty());
  EXPECT_EQ(CountAt(r.MASetCounts, 1, 1), 0);
  EXPECT_EQ(As<TNumberNode>(r.MAModelCounts.First())->Value, 1);
  for (const auto& step : MACodesPerStep(normal->View)) EXPECT_FALSE(Shows(step, 171));

  // With cbmad hidden the minimal models are searched instead.
  auto minimal = Calculated(data, Method{.MAD = true, .MADVisible = false});
  for (const auto& step : MACodesPerStep(minimal->View)) EXPECT_TRUE(Shows(step, 171));
}

TEST(Partners, ArePairedOnlyAtTheLastBound) {
  auto c = Calculated(Lines({"Pa", "Qa", "Pb", "Qb", "~Pc", "~Qc"}), Method{});
  for (const RecordedStep& s : c->View.Steps())
    if (s.Code == 54) {
      EXPECT_EQ(s.State.LevelBound, s.State.LevelCount);
    }
  EXPECT_EQ(c->View.CountOf(54), 2);  // steps (2,1) and (2,2)
  for (const TNodeList* lists : {&c->Results.RelGeneralizationLists,
                                 &c->Results.MAGeneralizationLists}) {
    int partners = 0;
    for (TListNode* level : Nodes<TListNode>(*lists))
      for (TGeneralization* g : Nodes<TGeneralization>(level->Items))
        if (g->Partner) {
          ++partners;
          EXPECT_EQ(ReadableText(g->Text), "(@x)(Px|~Qx)");
          EXPECT_EQ(ReadableText(g->Partner->Text), "(@x)(~Px|Qx)");
        }
    EXPECT_EQ(partners, 2);
  }
}

// Out of memory while the Minimal Abnormality step makes its holders: the
// step ends with the stop recorded where its lists exist, and every later
// step records it too.
TEST(OutOfMemory, WhileTheMinimalAbnormalityHoldersAreMadeTheStepEndsCleanly) {
  const auto data = Lines({"Pa", "(~Qa|Pb)"});
  bool sawPartialHolders = false;
  for (std::int64_t n = 1;; ++n) {
    auto c = Checked(data, Method{});
    FaultInjection faults{n};
    c->Calculate(&faults);
    if (!faults.Injected) break;
    const ResultLists& r = c->Results;
    const auto dabSteps = StepCounts(r.MADabLists), setSteps = StepCounts(r.MASetLists);
    const auto relSteps = StepCounts(r.RelDabLists);
    if (dabSteps.empty() || dabSteps == relSteps) continue;
    if (setSteps == dabSteps && StepCounts(r.MASetCounts) == dabSteps) continue;
    sawPartialHolders = true;
    EXPECT_TRUE(c->State.StopFlag);
    EXPECT_TRUE(c->Windows.MainWindowEnabled);
    for (TListNode* level : Nodes<TListNode>(r.MAGeneralizationLists)) {
      ASSERT_FALSE(level->Items.Empty());
      EXPECT_EQ(As<TGeneralization>(level->Items.Last)->Text, kTextStoppedByUser);
    }
  }
  EXPECT_TRUE(sawPartialHolders);
}

}  // namespace
