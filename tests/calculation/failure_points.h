// Where a fault-injection test makes the n-th allocation fail: each of the
// first Dense allocations, then about Spread more spread over the rest.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::vector<std::int64_t> FailurePoints(std::int64_t Allocations, std::int64_t Dense,
                                               std::int64_t Spread) {
  std::vector<std::int64_t> points;
  const std::int64_t dense = std::min(Allocations, Dense);
  for (std::int64_t n = 1; n <= dense; ++n) points.push_back(n);
  const std::int64_t stride = std::max<std::int64_t>(1, (Allocations - dense) / Spread);
  for (std::int64_t n = dense + 1; n <= Allocations; n += stride) points.push_back(n);
  return points;
}
