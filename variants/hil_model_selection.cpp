/*
 * Selections over model records whose abnormality lists hold every level, each cut at the level
 * bound. The Dab search is handed AllModels as both totals. The recount keeps only the leading
 * entries within the bound. Normal-model selection deselects records by their first entry that
 * counts. ProperSubsetByLevelWalk walks two records' lists side by side to decide minimality for
 * FindMinimalAbnormalModelsHIL.
 */
#include "hil_model_selection.h"

#include "dab_search.h"
#include "level_bound.h"
#include "model_selection.h"

void SearchDabsInModelsHIL(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                           std::int32_t Bound, std::int64_t& StepDabCount,
                           std::int64_t AllModels) {
  // The shared search takes its totals from the level's count or, with some
  // level options, from AllModels: handing it AllModels as the level's count
  // makes both totals AllModels.
  const TNumberNode allModels(AllModels);
  SearchDabsInModels(Ctx, Models, Dabs, Bound, StepDabCount, allModels, AllModels);
}

void CollectUnreliableAbnormalitiesHIL(CalculationContext& Ctx, const TNodeList& Dabs,
                                       TNodeList& U, bool FullDabs, std::int64_t Bound) {
  CollectUnreliableAbnormalities(Ctx, Dabs, U, FullDabs, Bound, /*PathsWithinBound=*/true);
}

// The count stops at the first entry above Bound. For example, levels 1, 1, 2, 3 with Bound 2 give
// Count 3. Records with Flag 0 keep their Count.
void RecountAbnormalitiesToLevel(TNodeList& Models, std::int64_t Bound) {
  for (TNode* n : Models) {
    auto* m = As<TModelRecord>(n);
    if (m->Flag == 0) continue;
    *m->Count = 0;
    for (TNode* r : m->Abn->Items) {
      if (AbnormalityOf(r)->Level > Bound) break;
      *m->Count += 1;
    }
  }
}

std::int64_t SelectedModelCount(const TNodeList& Models) {
  std::int64_t n = 0;
  for (TNode* r : Models) {
    const auto* m = As<TModelRecord>(r);
    if (m->Flag != 0 && m->Selected != 0) n += 1;
  }
  return n;
}

namespace {

// The first entry of M's list of level >= Bound (unsigned), or null.
TNode* FirstAtOrAbove(const TModelRecord& M, std::int32_t Bound) {
  for (TNode* r : M.Abn->Items)
    if (static_cast<std::uint32_t>(AbnormalityOf(r)->Level) >= static_cast<std::uint32_t>(Bound))
      return r;
  return nullptr;
}

bool LevelAbove(TNode* Ref, std::int32_t Bound) {
  return !LevelWithinBound(AbnormalityOf(Ref)->Level, Bound);
}

}  // namespace

// With cbfulldab the first entry decides; otherwise the first entry of level at least X decides. A
// model with no such entry, or one above the bound, stays selected. Every model that is deselected
// takes one off ModelCount.
void SelectNormalModelsHIL(CalculationContext& Ctx, TNodeList& Models, std::int64_t& ModelCount) {
  const std::int32_t X = Ctx.State.LevelBound;
  for (TNode* n : Models) {
    auto* m = As<TModelRecord>(n);
    if (m->Flag == 0 || m->Selected == 0) continue;
    TNode* first = Ctx.Options.cbfulldab ? m->Abn->Items.First() : FirstAtOrAbove(*m, X);
    if (!first || LevelAbove(first, X)) continue;
    m->Selected = 0;
    ModelCount -= 1;
  }
}

// a walks M and b walks N. Matching refs advance both cursors; an entry of M that N lacks sets
// extra. For example, M = 1, 2, 3 and N = 1, 3: 2 sets extra, then 3 matches and N runs out, so
// the result is true. With N = 1, 4, N still holds 4 within the bound, so the result is false.
bool ProperSubsetByLevelWalk(const TModelRecord& N, const TModelRecord& M, std::int32_t Bound,
                             const LevelWalkRule& Rule) {
  const TNodeList& ma = M.Abn->Items;
  const TNodeList& nb = N.Abn->Items;
  TNode* a = Rule.StartAtBoundLevel ? FirstAtOrAbove(M, Bound) : ma.First();
  TNode* b = nb.First();
  // An abnormality of M that N lacks; an unreliable one is ignored wherever
  // it stands, also among those left after N's last entry.
  auto counts = [&Rule](TNode* A) {
    return !Rule.Unreliable || !Rule.Unreliable->count(As<TRefNode>(A)->Ref);
  };
  bool extra = false;
  while (a && b && AbnormalityOf(b)->Number >= AbnormalityOf(a)->Number &&
         LevelWithinBound(AbnormalityOf(a)->Level, Bound)) {
    if (As<TRefNode>(a)->Ref == As<TRefNode>(b)->Ref) {
      a = ma.Next(a);
      b = nb.Next(b);
      continue;
    }
    if (counts(a)) extra = true;
    a = ma.Next(a);
  }
  // An entry of N left within the bound is one that M lacks, so N cannot be a subset.
  const bool exhausted = !b || LevelAbove(b, Bound);
  if (!exhausted) return false;
  // Entries of M past the end of N still count as extra while they lie within the bound.
  for (; a && !extra && !LevelAbove(a, Bound); a = ma.Next(a)) extra = counts(a);
  return extra;
}

void FindMinimalAbnormalModelsHIL(CalculationContext& Ctx, TNodeList& Models,
                                  TNodeList& ChoiceSets, const TNodeList& /*U*/,
                                  std::int64_t& ModelCount, bool /*FullDabs*/,
                                  std::int64_t& SetCount) {
  // Built once and shared by every call; the walk uses the default rule, with no start at the
  // bound and no unreliable set.
  static const ProperSubsetRule rule{
      [](const TModelRecord& N, const TModelRecord& M, std::int32_t Bound) {
        return ProperSubsetByLevelWalk(N, M, Bound, LevelWalkRule{});
      },
      true, false, false, nullptr};
  FindMinimalAbnormalModelsBy(Ctx, Models, ChoiceSets, ModelCount, SetCount, rule);
}
