#include "hilm_derivation.h"

#include "conditions.h"

void DecideGeneralizationsHILMinus(CalculationContext& Context, const TNodeList& Models,
                                   TNodeList& Generalizations, std::int64_t ModelTotal,
                                   TConditionFunc& Condition) {
  DecideGeneralizations(Context, Models, Generalizations, ModelTotal, Condition,
                        FromPartRule::SameLevel);
}

void SearchConditionsForGeneralizationsHILMinus(CalculationContext& Context, TNodeList& Models,
                                                TNodeList& Generalizations,
                                                const TNodeList& ChoiceSets, bool WithSets) {
  // The final marking of the shared search touches only the generalisations,
  // so emptying the records after it is the same as before it.
  SearchConditionsForGeneralizations(Context, Models, Generalizations, ChoiceSets, WithSets);
  for (TNode* n : Models) As<TModelRecord>(n)->Own->Items.Clear();
}
