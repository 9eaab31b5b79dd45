// The conditions of the generalisations found derivable at a step: the
// abnormalities that explain every dropped model in which the generalisation
// is false, one group (Reliability) or one group per choice set.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "nodes.h"

// Runs passes over the derivable generalisations still without condition
// until a pass decides nothing; those never explained get Step and Depth
// 10000. A search that a stop interrupts decides nothing further: the
// generalisation being searched keeps its links and no records are written,
// and nothing is marked 10000. Stop placeholders are never searched; when the
// list or the sets hold one, the stop is raised again and nothing is done.
void SearchConditionsForGeneralizations(CalculationContext& Context, TNodeList& Models,
                                        TNodeList& Generalizations, const TNodeList& ChoiceSets,
                                        bool WithSets);

// The own abnormalities of the plain components, without duplicates, in
// component order.
void FlattenReferences(const TNodeList& Components, TNodeList& Dest);

inline constexpr std::int32_t kNoConditionStep = 10000;
