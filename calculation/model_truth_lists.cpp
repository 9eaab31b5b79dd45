/*
 * Fills each model record's truth lists. For every model it tests the abnormality references and
 * then the candidate generalisations, in list order, while they are within the level bound, and
 * appends the true ones to the model's Abn and Gen. TruthListWork holds the tests, which are
 * compiled on first use and shared by all models, and it drives the progress counters. ChooseCase
 * reads the options to decide whether every level up to the bound is tested or only the bound's
 * own level.
 */
#include "model_truth_lists.h"

#include <optional>
#include <string>
#include <vector>

#include "level_bound.h"
#include "refresh_throttle.h"
#include "truth_test.h"

namespace {

enum class TestCase { AllLevels, OneLevel, FirstLevelOnly };

TestCase ChooseCase(const TCalculationOptions& O, bool AllLevels) {
  // Example: with cbxil1 set and both cbAllexil and cbIL cleared, neither of the first two tests
  // holds, so the case is FirstLevelOnly. With only cbIL set, the first test holds and every level
  // is tested.
  if (AllLevels || (!O.cbAllexil && !O.cbxil1)) return TestCase::AllLevels;
  if (O.cbAllexil || (O.cbxil1 && O.cbIL)) return TestCase::OneLevel;
  return TestCase::FirstLevelOnly;
}

// The working set of one call: the compiled tests and the progress.
struct TruthListWork {
  CalculationContext& Ctx;
  const TNodeList& Predicates;
  const TNodeList& Constants;
  std::int32_t ConstantCount;
  bool EveryLevel;
  // The compiled tests in list order, made when first needed; every model
  // tests the same formulas.
  std::vector<std::optional<TTruthTest>> AbnormalityTests;
  std::vector<std::optional<TTruthTest>> CandidateTests;

  void Tick() {
    if (RefreshDue(Ctx.State, Ctx.Clock)) Ctx.Steps.ShowStep(38);
    Ctx.State.ProgressItem += 1;
  }
  // Formula() gives the text of the K-th test; it is only read to compile it.
  template <typename TText>
  bool True(std::vector<std::optional<TTruthTest>>& Tests, std::size_t K,
            const TModelRecord* M, TText Formula) {
    // K is the position in the list, so one cached test serves the same formula in every model; it
    // is compiled only by the first model that reaches it.
    if (Tests.size() <= K) Tests.resize(K + 1);
    if (!Tests[K]) Tests[K].emplace(Formula(), Predicates, Constants, ConstantCount);
    return Tests[K]->Holds(M->N);
  }

  void TestAbnormalities(TModelRecord* M, const TNodeList& Refs) {
    const std::int32_t bound = Ctx.State.LevelBound;
    std::size_t k = 0;
    for (TNode* r : Refs) {
      auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
      // The references are read as ordered by level, so the first one beyond the bound ends the
      // walk.
      if (!LevelWithinBound(a->Level, bound)) break;
      Tick();
      if ((EveryLevel || a->Level == bound) &&
          True(AbnormalityTests, k, M, [a] { return a->Text; })) {
        M->Abn->Items.Append(new TRefNode(a));
        *M->Count += 1;
      }
      // k also counts references that were skipped because of their level, so the cached test
      // indices keep matching list positions.
      ++k;
    }
  }

  void TestCandidates(TModelRecord* M, const TNodeList& Candidates) {
    const std::int64_t bound = Ctx.State.LevelBound;
    std::size_t k = 0;
    for (TNode* n : Candidates) {
      auto* c = As<TFormulaItem>(n);
      if (!LevelWithinBound(c->Level, bound)) break;
      Tick();
      if ((EveryLevel || c->Level == bound) &&
          True(CandidateTests, k, M, [c] { return kUniversalPrefix + c->Text; }))
        M->Gen->Items.Append(new TItemRefNode(c));
      ++k;
    }
  }
};

}  // namespace

void TestAbnormalitiesAndGeneralizationsInModels(CalculationContext& Ctx, TNodeList& Models,
                                                 std::int64_t& ModelTotal,
                                                 const TNodeList& AbnormalityRefs,
                                                 const TNodeList& Predicates,
                                                 const TNodeList& Constants,
                                                 const TNodeList& Candidates,
                                                 std::int64_t& ConstantCount, bool AllLevels) {
  TCalculationState& st = Ctx.State;
  st.ProgressDone = 1;
  // With zero models the total is 1, so it is never zero.
  st.ProgressTotal = ModelTotal != 0 ? ModelTotal : 1;
  const TestCase which = ChooseCase(Ctx.Options, AllLevels);
  TruthListWork test{Ctx, Predicates, Constants, static_cast<std::int32_t>(ConstantCount),
                     which == TestCase::AllLevels, {}, {}};
  for (TNode* n : Models) {
    auto* m = As<TModelRecord>(n);
    switch (which) {
      case TestCase::AllLevels:
        st.ProgressItem = 1;
        break;
      case TestCase::OneLevel:
        break;
      case TestCase::FirstLevelOnly:
        test.Tick();
        break;
    }
    // The stop is checked after this model's progress step, so the model it stops at has already
    // been ticked in FirstLevelOnly.
    if (st.StopFlag) break;
    // In FirstLevelOnly a model with Flag 0 gets no lists but has still been ticked.
    if (which == TestCase::FirstLevelOnly && m->Flag == 0) continue;
    test.TestAbnormalities(m, AbnormalityRefs);
    test.TestCandidates(m, Candidates);
    st.ProgressDone += 1;
  }
}
