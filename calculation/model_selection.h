// The selections of a step: the unreliable set U made from the step's Dabs,
// the reliable models, the normal models, and the minimally abnormal models
// with their numbered choice sets. Models are TModelRecord; a model takes
// part when its Flag and Selected are both set. Abnormal parts are read up to
// the level bound State.LevelBound.
#pragma once

#include <cstdint>
#include <functional>

#include "calculation_context.h"
#include "nodes.h"

// Adds to U (without clearing it, without repeats, in the order first met)
// the abnormalities of every Dab of a group whose level is at most Bound:
// all of them with FullDabs, otherwise only those of the Dab's highest level.
// With PathsWithinBound, for a Dab list that holds every level, a Dab whose
// highest level is above Bound adds nothing. Stop and not-calculated
// placeholders add nothing.
void CollectUnreliableAbnormalities(CalculationContext& Ctx, const TNodeList& Dabs,
                                    TNodeList& U, bool FullDabs, std::int64_t Bound,
                                    bool PathsWithinBound = false);

// Keeps the models whose abnormalities up to the bound all lie in U and
// counts them into ReliableCount (reset first). FirstStep and Bound are part
// of the call but not read here.
void SelectReliableModels(CalculationContext& Ctx, TNodeList& Models, const TNodeList& U,
                          bool FirstStep, std::int64_t Bound, std::int64_t& ReliableCount);

// Minimal Abnormality without Dabs: keeps the models without abnormalities
// (full Dabs) or without any of level >= the bound, lowering ModelCount by
// one for every model dropped.
void SelectNormalModels(CalculationContext& Ctx, TNodeList& Models, std::int64_t& ModelCount);

// Drops every model whose abnormal part has a proper subset among the
// selected models (ModelCount lowered by one each), records the distinct
// non-empty parts of the models that stay as choice sets numbered from 1 in
// the order of the first model having each (SetCount is their number), links
// each minimal model to its set and each unselected model to every set that
// its abnormalities contain. U and FullDabs are part of the call but not read.
void FindMinimalAbnormalModels(CalculationContext& Ctx, TNodeList& Models,
                               TNodeList& ChoiceSets, const TNodeList& U,
                               std::int64_t& ModelCount, bool FullDabs, std::int64_t& SetCount);

// How the minimal-model phase decides that N's abnormal part counts as a
// proper subset of M's; the builds differ in this walk only.
struct ProperSubsetRule {
  std::function<bool(const TModelRecord& N, const TModelRecord& M, std::int32_t Bound)> Walk;
  // The walk agrees with proper inclusion of the parts up to Bound whenever
  // every part is strictly ascending in number and its entries within the
  // bound come first (whole parts within the bound, when false), so such
  // selections may be decided on bit sets.
  bool InclusionWithinBound = false;
  bool InclusionOfWholeParts = false;
  // With InclusionWithinBound: a part is only the entries of the bound's own
  // level, and a model with an entry below that level is a proper subset of
  // no part. The bit sets then need abnormality numbers that follow levels.
  bool PartsOfBoundLevel = false;
  // When set (TRefNode to abnormalities): an abnormality of M that N lacks
  // makes N a proper subset only when it is not referred to here.
  const TNodeList* Ignored = nullptr;
};
// The walk of the shared build: over both parts in ascending number while
// M's entry is within Bound.
bool ProperSubsetByWalk(const TModelRecord& N, const TModelRecord& M, std::int32_t Bound);
// FindMinimalAbnormalModels with another walk.
void FindMinimalAbnormalModelsBy(CalculationContext& Ctx, TNodeList& Models,
                                 TNodeList& ChoiceSets, std::int64_t& ModelCount,
                                 std::int64_t& SetCount, const ProperSubsetRule& Rule);

// Whether an abnormality node is the record of a stop or of a step that was
// not calculated rather than an abnormality.
bool IsPlaceholderRecord(const TNamedValues* A);
