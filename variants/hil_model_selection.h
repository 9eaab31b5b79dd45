// The selections of the builds that search the Dabs once, over every level:
// the model records' abnormality lists hold all levels and the one Dab list
// holds Dabs of every level, so each operation filters by the level bound.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "calculation_context.h"
#include "nodes.h"

// The one Dab search of a calculation. Both progress totals are AllModels,
// whatever the level options say.
void SearchDabsInModelsHIL(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                           std::int32_t Bound, std::int64_t& StepDabCount,
                           std::int64_t AllModels);

// U from the paths of the Dab list whose every abnormality has level <= Bound.
void CollectUnreliableAbnormalitiesHIL(CalculationContext& Ctx, const TNodeList& Dabs,
                                       TNodeList& U, bool FullDabs, std::int64_t Bound);

// Every model record with Flag: Count := its number of abnormalities of
// level <= Bound (the leading entries of its list).
void RecountAbnormalitiesToLevel(TNodeList& Models, std::int64_t Bound);

// The number of model records of Models that take part in a step (Flag and
// Selected set).
std::int64_t SelectedModelCount(const TNodeList& Models);

// Minimal Abnormality without Dabs: among the selected models keeps those
// without an abnormality of level <= X (full Dabs) or of level X (otherwise).
void SelectNormalModelsHIL(CalculationContext& Ctx, TNodeList& Models, std::int64_t& ModelCount);

// The minimal models and choice sets with abnormal parts read up to the level
// bound: N's abnormalities above it never keep N from being a proper subset.
void FindMinimalAbnormalModelsHIL(CalculationContext& Ctx, TNodeList& Models,
                                  TNodeList& ChoiceSets, const TNodeList& U,
                                  std::int64_t& ModelCount, bool FullDabs,
                                  std::int64_t& SetCount);

// The pairwise walk of the minimal-model phase in these builds: N counts as
// a proper subset of M when N has no entry left within Bound and M had one
// more. StartAtBoundLevel: M's cursor starts at its first entry of level >=
// Bound. Unreliable (when given): an entry of M that N lacks and that lies in
// it does not count as one more, wherever the walk meets it.
struct LevelWalkRule {
  bool StartAtBoundLevel = false;
  const std::unordered_set<const TNode*>* Unreliable = nullptr;
};
bool ProperSubsetByLevelWalk(const TModelRecord& N, const TModelRecord& M, std::int32_t Bound,
                             const LevelWalkRule& Rule);

inline TNamedValues* AbnormalityOf(TNode* Ref) { return As<TNamedValues>(As<TRefNode>(Ref)->Ref); }
