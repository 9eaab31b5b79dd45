// The Dab search: the minimal Dabs are the minimal transversals of the
// selected models (the first one cut at the bound). They are found directly
// (minimal_transversals.h), their chains through the models give the trie of
// the model-by-model walk (dab_trie_plan.h), and the trie is laid model by
// model with that walk's step codes, leaving out the paths that die on the
// way.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "dab_trie_plan.h"
#include "nodes.h"

// The selected models that matter (dab_trie_plan.h) in order, their
// abnormalities as dense ids (the first model's up to the first one above
// the bound). A model's truth list names an abnormality once; should a list
// repeat one, the repeat adds nothing.
void CollectSearchModels(const TNodeList& Models, std::int32_t Bound, DabSearchModels& Out);

// From the clearing of Dabs to the last model, with the step codes 350 (one
// per group of the first model) and 35 (one per further model), 351 while
// the Dabs are searched (the part of the search behind it, per mille, and the
// Dabs found so far) and 352 and 351 while they are laid. A stop while the
// Dabs are searched leaves the first model's groups. The same input in one
// calculation takes the memo's plan.
void LayPlannedDabs(CalculationContext& Ctx, DabSearchModels Models, TNodeList& Dabs,
                    DabSearchMemo* Memo, std::int64_t LevelModelCount);
