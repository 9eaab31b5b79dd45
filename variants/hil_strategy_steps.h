// The parts of the strategy steps that the HIL- and HIL builds share. Their
// steps search no Dabs: U is built from the calculation's one Dab list,
// restricted to the bound, and the builds select models between these parts.
#pragma once

#include "calculation_run.h"
#include "strategy_steps.h"

// Steps 1 to 3 of the Reliability step: U rebuilt at level 1 (at every level
// without the first-level option) from the paths within the bound.
void ReliabilityStepUnreliableSet(CalculationRun& Run);
// After the selection: the sort, the derivation with the calculation's Dab
// list, the stop placeholders.
void ReliabilityStepDerivation(CalculationRun& Run);

// U := the unreliable abnormalities of the calculation's Dabs within the
// bound (nothing when stopped). Not guarded.
void CollectBoundUnreliableSet(CalculationRun& Run);

// Code 45 and the step's Minimal Abnormality holders; false, with the stop
// recorded, when they could not all be made.
bool BeginMinimalAbnormalityStepHIL(CalculationRun& Run, MAStepHolders& H);
// The stop placeholder of the sets, and the sort of the models.
void MinimalAbnormalityStepSets(CalculationRun& Run, const MAStepHolders& H);
// Code 18, the derivation with the choice sets, the partners at the last
// bound and the stop placeholders.
void MinimalAbnormalityStepDerivation(CalculationRun& Run, const MAStepHolders& H);

// A progress total: N, or 1 when N is below 1.
std::int64_t ProgressTotalOf(std::int64_t N);
