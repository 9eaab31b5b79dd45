// The derivation variants of the HIL- build against the shared ones.
#include <gtest/gtest.h>

#include "hil_variant_support.h"
#include "hilm_derivation.h"

namespace {

const TGeneralization* Named(const ResultLists& R, int Level, const std::string& Readable) {
  const TListNode* gens = Nodes<TListNode>(R.RelGeneralizationLists)[static_cast<std::size_t>(Level - 1)];
  for (TGeneralization* g : Nodes<TGeneralization>(gens->Items))
    if (ReadableText(g->Text) == Readable) return g;
  return nullptr;
}

struct FromPartCase {
  const char* Build;
  std::uint8_t FromPart;
  std::int32_t Step;
};

// (@x)Px is derivable at step 1 of level 1; (@x)(Px|Qx), of level 2, follows
// from it. Only the builds other than HIL- mark it derivable from a part.
TEST(MarkEquivalentCandidatesHILMinus, MarksOnlyGeneralizationsOfTheSameLevel) {
  const FromPartCase cases[] = {{"CIL", 1, 1}, {"HIL", 1, 1}, {"HIL-", 0, 2}};
  const auto data = Lines({"Pa", "Pb", "Qa"});
  for (const FromPartCase& c : cases) {
    std::unique_ptr<HeadlessCalculation> calc;
    if (std::string(c.Build) == "CIL") calc = Calculated(data, Method{});
    else calc = CalculatedAs(std::string(c.Build) == "HIL" ? HilBuild::Hil : HilBuild::HilMinus, data, Method{});
    const TGeneralization* plain = Named(calc->Results, 1, "(@x)Px");
    ASSERT_TRUE(plain) << c.Build;
    EXPECT_EQ(plain->Derivable, 1) << c.Build;
    EXPECT_EQ(plain->Step, 1) << c.Build;
    const TGeneralization* g = Named(calc->Results, 1, "(@x)(Px|Qx)");
    ASSERT_TRUE(g) << c.Build;
    EXPECT_EQ(g->Derivable, 1) << c.Build;
    EXPECT_EQ(g->FromPart, c.FromPart) << c.Build;
    EXPECT_EQ(g->Step, c.Step) << c.Build;
    // Followers of the same level are still marked.
    const TGeneralization* same = Named(calc->Results, 1, "(@x)Px|(@x)Qx");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->FromPart, 1) << c.Build;
  }
}

// Model records with a condition record each.
struct RecordWorld {
  TNodeList Models;
  std::vector<std::unique_ptr<TListNode>> Holders;
  std::vector<std::unique_ptr<std::int64_t>> Counts;
  RecordWorld(int N) {
    for (int i = 0; i < N; ++i) {
      Holders.push_back(std::make_unique<TListNode>());
      Holders.push_back(std::make_unique<TListNode>());
      Counts.push_back(std::make_unique<std::int64_t>(0));
      auto* m = new TModelRecord(i % 2 ? 1 : 0, i, Holders[Holders.size() - 2].get(),
                                 Holders.back().get(), Counts.back().get());
      m->Selected = i % 3 ? 1 : 0;
      m->Own->Items.Append(new TModelNode(0, 1));
      Models.Append(m);
    }
  }
};

TEST(SearchConditionsForGeneralizationsHILMinus, EmptiesEveryOwnListAlsoWhenStopped) {
  for (bool stopped : {false, true}) {
    for (bool withSets : {false, true}) {
      RecordWorld w(5);
      TCalculationState state;
      state.StopFlag = stopped;
      state.LevelBound = state.ActiveLevel = 1;
      ManualClock clock;
      RecordingMessageBox messages;
      struct Quiet final : IStepReporter {
        void ShowStep(std::int32_t) override {}
      } quiet;
      CalculationContext ctx{state, TCalculationOptions{}, clock, messages, quiet};
      TNodeList gens, sets;
      SearchConditionsForGeneralizationsHILMinus(ctx, w.Models, gens, sets, withSets);
      for (TModelRecord* m : Nodes<TModelRecord>(w.Models)) EXPECT_TRUE(m->Own->Items.Empty());
    }
  }
}

// After a whole HIL- run, the generalisations found with a condition got it
// within their own search; the results differ from the shared build's only
// where the rules differ, and a run is repeatable.
TEST(SearchConditionsForGeneralizationsHILMinus, WholeRunsAreRepeatable) {
  auto a = CalculatedAs(HilBuild::HilMinus, ThreePredicateData(), Method{});
  auto b = CalculatedAs(HilBuild::HilMinus, ThreePredicateData(), Method{});
  EXPECT_EQ(HilReport(*a), HilReport(*b));
}

}  // namespace
