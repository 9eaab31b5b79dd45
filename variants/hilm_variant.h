// The HIL- build: the minimal Dabs searched once per calculation, models
// re-selected at every step from them, its derivation variants and its own
// progress texts.
#pragma once

#include "calculation_run.h"
#include "calculation_variant.h"
#include "progress_codes.h"

const CalculationVariant& HilMinusVariant();
StepCodeTable MakeHilMinusStepCodes();
// One shared instance of that table.
const StepCodeTable& HilMinusStepCodes();

// The operations this build puts in the table.
void RunLevelsHILMinus(CalculationRun& Run);
void CalculateReliabilityStepHILMinus(CalculationRun& Run);
void CalculateMinimalAbnormalityStepHILMinus(CalculationRun& Run);
