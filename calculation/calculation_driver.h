// One calculation from start to end: the previous results freed, the symbols
// collected, the abnormalities made, the level loops run, and the results
// handed to the display.
#pragma once

#include "calculation_run.h"

void Calculate(CalculationRun& Run);

// A whole calculation with a run made here. It stops in order when memory
// runs out inside it; a working set that cannot even be made ends in the
// out-of-memory message too.
void CalculateGuarded(CalculationContext& Context, ResultLists& Results,
                      ICalculationWindows& Windows, const CalculationVariant& Variant,
                      FaultInjection* Faults, DabSearchLog* SearchLog = nullptr);

// The parts of Calculate, in their order.
void PrepareCalculation(CalculationRun& Run);
void CollectDataSymbols(CalculationRun& Run);
void SearchAll(CalculationRun& Run);
void CreateAbnormalities(CalculationRun& Run);
void FinishCalculation(CalculationRun& Run);

// The largest Dab count at which "Show All" stays checked.
inline constexpr std::int64_t kShowAllDabLimit = 1000;
