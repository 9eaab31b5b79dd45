#include "level_steps.h"

#include <algorithm>

bool StepCalculated(const TCalculationOptions& Options, std::int32_t L, std::int32_t X,
                    std::int32_t Y) {
  return Options.cbAllexil || (Options.cbxil1 && Y == 1) || (Options.cbIL && X == L && Y == L);
}

std::int64_t CalculatedStepsBefore(const TCalculationOptions& Options, std::int32_t L,
                                   std::int32_t X, std::int32_t Y) {
  const std::int64_t passes = std::max<std::int64_t>(X - 1, 0);  // whole passes before X
  const std::int64_t levels = std::max<std::int64_t>(Y - 1, 0);  // levels before Y in pass X
  if (Options.cbAllexil) return passes * (passes + 1) / 2 + levels;
  std::int64_t n = 0;
  if (Options.cbxil1) n += passes + (levels > 0 ? 1 : 0);
  // IL is the last step of all; with one level it is also the first level's.
  if (Options.cbIL && L >= 1 && X > L && !(Options.cbxil1 && L == 1)) n += 1;
  return n;
}
