/*
 * Builds, once, the CIL build's table of operations from the shared level-loop, step and condition
 * functions, held as a function-local static that every call returns.
 */
#include "calculation_variant.h"

#include "conditions.h"
#include "level_loop.h"
#include "strategy_steps.h"

const CalculationVariant& CilVariant() {
  static const CalculationVariant variant{
      RunLevels,
      PrepareLevel,
      StartLevelIterators,
      NextLevelIterators,
      MarkStepNotCalculatedCil,
      StepListsPresent,
      CalculateReliabilityStep,
      CalculateMinimalAbnormalityStep,
      DecideGeneralizations,
      SearchConditionsForGeneralizations,
  };
  return variant;
}
