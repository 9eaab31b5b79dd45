// The HIL build: the minimal Dabs searched once per calculation, models
// selected level by level from them, and its own progress texts.
#pragma once

#include "calculation_run.h"
#include "calculation_variant.h"
#include "progress_codes.h"

const CalculationVariant& HilVariant();
StepCodeTable MakeHilStepCodes();
// One shared instance of that table.
const StepCodeTable& HilStepCodes();

// The operations this build puts in the table.
void RunLevelsHIL(CalculationRun& Run);
void CalculateReliabilityStepHIL(CalculationRun& Run);
void CalculateMinimalAbnormalityStepHIL(CalculationRun& Run);
// The HIL build searches its Dabs only when a strategy reads them.
bool HilDabSearchWanted(const TCalculationOptions& Options);
