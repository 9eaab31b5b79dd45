// The minimal Dabs of one step: the disjunctions of abnormalities that hold in
// every selected model, kept as tries whose root-to-leaf paths are the Dabs.
// The trie is that of a walk over the selected models, one after another,
// each keeping the paths it satisfies and extending the others by its
// abnormalities (dab_trie_plan.h); the Dabs are found directly and laid in
// that walk's trie, model by model (planned_dab_search.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "calculation_context.h"
#include "nodes.h"

class DabSearchMemo;

// Clears Dabs and fills it with the step's minimal Dabs, one group (Flag 1,
// N = level of its root) per root, in the order of the first selected model's
// abnormalities of level <= Bound. Adds the number of Dabs found, at least 1,
// to StepDabCount; ProgressTotal holds that number on return. Models are
// TModelRecord; a model takes part when Flag and Selected are both set.
// LevelModelCount is the level's model-count node of the strategy; AllModels
// the number of models of the data. With a memo, a search whose input an
// earlier search of the calculation had takes that search's plan of the trie
// instead of searching again (dab_trie_plan.h).
void SearchDabsInModels(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                        std::int32_t Bound, std::int64_t& StepDabCount,
                        const TNumberNode& LevelModelCount, std::int64_t AllModels,
                        DabSearchMemo* Memo = nullptr);

// The Dabs of a Dab list in their numbering: groups in list order, then roots,
// then children depth first; the path at index i has Dab number i + 1. Each
// path lists its abnormalities from the root to the leaf.
std::vector<std::vector<TNamedValues*>> DabPathsInOrder(const TNodeList& Dabs);

// The same paths handed to Visit one at a time, in that order, without a
// copy of them all: a Dab list can be as large as the memory.
using DabPathVisitor = std::function<void(const std::vector<TNamedValues*>& Path)>;
void ForEachDabPath(const TNodeList& Dabs, const DabPathVisitor& Visit);
