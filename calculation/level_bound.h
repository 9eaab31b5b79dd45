// Levels against a level bound. The walks over ascending lists compare them
// unsigned: a negative level counts as above every bound, and a negative
// bound lets every level in.
#pragma once

#include <cstdint>

inline bool LevelWithinBound(std::int64_t Level, std::int64_t Bound) {
  return static_cast<std::uint64_t>(Level) <= static_cast<std::uint64_t>(Bound);
}
