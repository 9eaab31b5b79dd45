// Levels against a level bound. The walks over ascending lists compare them
// unsigned: a negative level counts as above every bound, and a negative
// bound lets every level in. Level and bound are of one type (the abnormality
// levels and the state's bound of 32 bits, the candidate levels and their
// bound of 64).
#pragma once

#include <concepts>
#include <type_traits>

template <std::signed_integral T>
bool LevelWithinBound(T Level, T Bound) {
  using Unsigned = std::make_unsigned_t<T>;
  return static_cast<Unsigned>(Level) <= static_cast<Unsigned>(Bound);
}
