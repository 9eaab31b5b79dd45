#include "hilm_model_selection.h"

#include <unordered_set>

#include "hil_model_selection.h"
#include "model_selection.h"
#include "refresh_throttle.h"

namespace {

std::unordered_set<const TNode*> RefsOf(const TNodeList& U) {
  std::unordered_set<const TNode*> refs;
  for (TNode* r : U) refs.insert(As<TRefNode>(r)->Ref);
  return refs;
}

// Whether M is reliable at bound X by the walk over its abnormalities and U.
bool ReliableByLevel(const TModelRecord& M, const std::unordered_set<const TNode*>& InU,
                     bool UEmpty, bool FirstStep, std::int64_t Bound, std::int32_t X) {
  const TNodeList& abn = M.Abn->Items;
  TNode* a = abn.First();
  if (FirstStep)
    while (a && static_cast<std::uint32_t>(AbnormalityOf(a)->Level) < static_cast<std::uint32_t>(X))
      a = abn.Next(a);
  bool found = !UEmpty;  // u is not nil
  while (a && found) {
    const std::int32_t level = AbnormalityOf(a)->Level;
    const bool searched = FirstStep ? level <= Bound : level == Bound;
    if (searched) found = InU.count(As<TRefNode>(a)->Ref) > 0;
    if (found) a = abn.Next(a);
  }
  return found || !a || AbnormalityOf(a)->Level > X;
}

}  // namespace

void SelectReliableModelsHILMinus(CalculationContext& Ctx, TNodeList& Models, const TNodeList& U,
                                  bool FirstStep, std::int64_t Bound,
                                  std::int64_t& ReliableCount) {
  TCalculationState& st = Ctx.State;
  const std::unordered_set<const TNode*> inU = RefsOf(U);
  ReliableCount = 0;
  // Code 341 counts the models this walk tests.
  st.ProgressDone = 0;
  st.ProgressTotal = 0;
  for (TNode* n : Models) st.ProgressTotal += As<TModelRecord>(n)->Flag != 0 ? 1 : 0;
  if (st.ProgressTotal == 0) st.ProgressTotal = 1;
  for (TNode* n : Models) {
    if (st.StopFlag) break;
    auto* m = As<TModelRecord>(n);
    if (m->Flag == 0) continue;
    if (RefreshDue(st, Ctx.Clock)) Ctx.Steps.ShowStep(341);
    st.ProgressDone += 1;
    const bool reliable = ReliableByLevel(*m, inU, U.Empty(), FirstStep, Bound, st.LevelBound);
    m->Selected = reliable ? 1 : 0;
    if (reliable) ReliableCount += 1;
  }
}

void SelectNormalModelsHILMinus(CalculationContext& Ctx, TNodeList& Models,
                                std::int64_t& ModelCount) {
  const std::uint32_t X = static_cast<std::uint32_t>(Ctx.State.LevelBound);
  for (TNode* n : Models) {
    auto* m = As<TModelRecord>(n);
    bool keep = true;
    for (TNode* r : m->Abn->Items) {
      const auto level = static_cast<std::uint32_t>(AbnormalityOf(r)->Level);
      if (level < X) continue;
      keep = level > X;
      break;
    }
    m->Selected = keep ? 1 : 0;
    if (!keep) ModelCount -= 1;
  }
}

void FindMinimalAbnormalModelsHILMinus(CalculationContext& Ctx, TNodeList& Models,
                                       TNodeList& ChoiceSets, const TNodeList& U,
                                       std::int64_t& ModelCount, bool FullDabs,
                                       std::int64_t& SetCount) {
  const std::unordered_set<const TNode*> inU = RefsOf(U);
  const LevelWalkRule walk{!FullDabs, FullDabs ? &inU : nullptr};
  // Both walks are set logic on the parts within the bound: without full
  // Dabs on the parts of level X (N with an abnormality below X drops none),
  // with them on the whole parts, an unreliable extra not counting. So the
  // phase decides on bit sets whenever the lists allow it.
  const ProperSubsetRule rule{
      [&walk](const TModelRecord& N, const TModelRecord& M, std::int32_t Bound) {
        return ProperSubsetByLevelWalk(N, M, Bound, walk);
      },
      true, false, !FullDabs, FullDabs ? &U : nullptr};
  FindMinimalAbnormalModelsBy(Ctx, Models, ChoiceSets, ModelCount, SetCount, rule);
}
