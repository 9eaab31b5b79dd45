// The derivation of the HIL- build: a generalisation found derivable marks
// only those of its own level derivable from a part, and the condition
// records a search leaves in the models live only for that search.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "generalization_decision.h"
#include "nodes.h"

void DecideGeneralizationsHILMinus(CalculationContext& Context, const TNodeList& Models,
                                   TNodeList& Generalizations, std::int64_t ModelTotal,
                                   TConditionFunc& Condition);

// The passes of the shared search; then every model record's own list is
// emptied, also after a stop.
void SearchConditionsForGeneralizationsHILMinus(CalculationContext& Context, TNodeList& Models,
                                                TNodeList& Generalizations,
                                                const TNodeList& ChoiceSets, bool WithSets);
