// One step of one level for each strategy: the Dabs, the unreliable set, the
// selection of models and the derivation of the level's generalisations.
// Both work on the active level's cursors of the run's working set.
#pragma once

#include "calculation_run.h"

void CalculateReliabilityStep(CalculationRun& Run);
void CalculateMinimalAbnormalityStep(CalculationRun& Run);

// Decisions with the Dabs as blocking condition, then the conditions, then
// the converse partners at the last bound.
void DeriveRelGeneralizations(CalculationRun& Run, TNodeList& Models, const TNodeList& U,
                              const TNodeList& StepDabs, TNodeList& Generalizations);
// Decisions with the choice sets as blocking condition, then the conditions.
void DeriveMAGeneralizations(CalculationRun& Run, const TNodeList& ChoiceSets, TNodeList& Models,
                             TNodeList& Generalizations);

// The Minimal Abnormality method works with Dabs when cbmad is checked or
// not shown.
bool UseDabs(const TCalculationOptions& Options);
