// Which steps of the level loops are calculated, and how many come before a
// given one: the loops' order is the outer pass X = 1 .. L, in it the levels
// Y = 1 .. X.
#pragma once

#include <cstdint>

#include "options.h"

// Whether step (X, Y) of L levels is calculated under the level options.
bool StepCalculated(const TCalculationOptions& Options, std::int32_t L, std::int32_t X,
                    std::int32_t Y);

// The calculated steps before (X, Y) in the loops' order. (L + 1, 1) counts
// them all.
std::int64_t CalculatedStepsBefore(const TCalculationOptions& Options, std::int32_t L,
                                   std::int32_t X, std::int32_t Y);
