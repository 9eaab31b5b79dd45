// The operations in which the builds of the program differ. The shared
// driver, level loop and steps reach them only through this table, so a
// variant build fills its own entries and reuses the rest.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "generalization_decision.h"
#include "nodes.h"

struct CalculationRun;

struct CalculationVariant {
  // The level loops with everything up to the model records.
  void (*RunLevels)(CalculationRun& Run);
  // Per outer pass: the new level's elements of the per-level lists.
  void (*PrepareLevel)(CalculationRun& Run);
  void (*StartLevelIterators)(CalculationRun& Run);
  void (*NextLevelIterators)(CalculationRun& Run);
  void (*MarkStepNotCalculated)(CalculationRun& Run);
  // True when every list the strategy steps write at the active level exists.
  bool (*StepListsPresent)(const CalculationRun& Run);
  void (*CalculateReliabilityStep)(CalculationRun& Run);
  void (*CalculateMinimalAbnormalityStep)(CalculationRun& Run);
  // The derivation of one step, used by both strategies.
  void (*DecideGeneralizations)(CalculationContext& Context, const TNodeList& Models,
                                TNodeList& Generalizations, std::int64_t ModelTotal,
                                TConditionFunc& Condition);
  void (*SearchConditionsForGeneralizations)(CalculationContext& Context, TNodeList& Models,
                                             TNodeList& Generalizations,
                                             const TNodeList& ChoiceSets, bool WithSets);
};

// The table of the CIL build.
const CalculationVariant& CilVariant();
