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

// Whether the step is the first of its level: the level is the bound.
bool FirstStepOfLevel(const CalculationRun& Run);

// The Minimal Abnormality method works with Dabs when cbmad is checked or
// not shown.
bool UseDabs(const TCalculationOptions& Options);

// The step's Minimal Abnormality entries, appended to level Y's elements.
struct MAStepHolders {
  TListNode* Dabs = nullptr;
  TCountNode* DabCount = nullptr;
  TCountNode* SetCount = nullptr;
  TListNode* Sets = nullptr;
  bool Complete() const { return Dabs && DabCount && SetCount && Sets; }
};
// Makes them, in this order, guarded as one group.
MAStepHolders MakeMAStepHolders(CalculationRun& Run);
// The holders could not all be made: record the stop where there is room.
void RecordMAStepStopped(CalculationRun& Run, const MAStepHolders& H);
// The stop placeholders of a level's generalisations; nothing for none.
void AddStoppedGeneralizationsTo(CalculationRun& Run, TListNode* Generalizations);
