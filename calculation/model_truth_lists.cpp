#include "model_truth_lists.h"

#include <string>

#include "model_eval.h"
#include "refresh_throttle.h"

namespace {

enum class TestCase { AllLevels, OneLevel, FirstLevelOnly };

TestCase ChooseCase(const TCalculationOptions& O, bool AllLevels) {
  if (AllLevels || (!O.cbAllexil && !O.cbxil1)) return TestCase::AllLevels;
  if (O.cbAllexil || (O.cbxil1 && O.cbIL)) return TestCase::OneLevel;
  return TestCase::FirstLevelOnly;
}

struct TruthTest {
  CalculationContext& Ctx;
  const TNodeList& Predicates;
  const TNodeList& Constants;
  std::int32_t ConstantCount;
  bool EveryLevel;

  void Tick() {
    if (RefreshDue(Ctx.State, Ctx.Clock)) Ctx.Steps.ShowStep(38);
    Ctx.State.ProgressItem += 1;
  }
  bool True(const TModelRecord* M, const std::string& Formula) const {
    return EvalFormulaInModelB(Predicates, Constants, M->N, ConstantCount, Formula);
  }

  void TestAbnormalities(TModelRecord* M, const TNodeList& Refs) {
    const std::int32_t bound = Ctx.State.LevelBound;
    for (TNode* r : Refs) {
      auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
      if (static_cast<std::uint32_t>(a->Level) > static_cast<std::uint32_t>(bound)) break;
      Tick();
      if ((EveryLevel || a->Level == bound) && True(M, a->Text)) {
        M->Abn->Items.Append(new TRefNode(a));
        *M->Count += 1;
      }
    }
  }

  void TestCandidates(TModelRecord* M, const TNodeList& Candidates) {
    const std::int64_t bound = Ctx.State.LevelBound;
    for (TNode* n : Candidates) {
      auto* c = As<TFormulaItem>(n);
      if (c->Level > bound) break;
      Tick();
      if ((EveryLevel || c->Level == bound) && True(M, kUniversalPrefix + c->Text))
        M->Gen->Items.Append(new TItemRefNode(c));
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
  st.ProgressTotal = ModelTotal != 0 ? ModelTotal : 1;
  const TestCase which = ChooseCase(Ctx.Options, AllLevels);
  TruthTest test{Ctx, Predicates, Constants, static_cast<std::int32_t>(ConstantCount),
                 which == TestCase::AllLevels};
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
    if (st.StopFlag) break;
    if (which == TestCase::FirstLevelOnly && m->Flag == 0) continue;
    test.TestAbnormalities(m, AbnormalityRefs);
    test.TestCandidates(m, Candidates);
    st.ProgressDone += 1;
  }
}
