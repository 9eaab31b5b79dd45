// The overall bar's share of the level loops. Their work is counted in units:
// the preparation of each outer pass (the disjunctions of the candidates and
// the model tests) and each calculated step weigh one unit; with both
// strategies a step's unit is halved, Reliability first. A build that
// searches the Dabs once before the loops puts that search in front. The
// units divide the stretch from Start to End of the bar exactly, so the bar
// grows with the work done and reaches End with the last step.
#pragma once

#include <cstdint>

#include "options.h"

struct LevelBarScheme {
  std::int32_t Start;      // where the units begin
  std::int32_t End;        // where the last unit ends
  std::int32_t LeadUnits;  // units before the first pass
};

// The model search ends at 30; code 99 stands at 595.
inline constexpr LevelBarScheme kCilLevelBarScheme{30, 595, 0};

// A stretch of the overall bar.
struct BarPart {
  std::int32_t From;
  std::int32_t Width;
};

// The units in front of the first pass.
BarPart LeadPart(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                 std::int32_t L);
// The preparation of outer pass X.
BarPart PassPart(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                 std::int32_t L, std::int32_t X);
// Step (X, Y), or its Minimal Abnormality half when both strategies are
// chosen; of width 0 when the step is not calculated.
BarPart StepPart(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                 std::int32_t L, std::int32_t X, std::int32_t Y, bool MinimalAbnormalityHalf);

// Both strategies count as "both" only when both boxes are checked.
bool BothStrategies(const TCalculationOptions& Options);
