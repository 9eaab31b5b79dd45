// Bitsets of a fixed number of 64-bit words, kept in caller-owned spans: bit
// I lies in word I / 64. The searches and selections over abnormality ids,
// models and members all keep their sets this way.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// The words a bitset of Bits bits takes; at least one, so that a bitset over
// nothing still has a word to read.
inline std::size_t WordsFor(std::size_t Bits) { return std::max<std::size_t>((Bits + 63) / 64, 1); }

inline void SetBit(std::uint64_t* Bits, std::uint32_t I) { Bits[I >> 6] |= 1ull << (I & 63); }
inline void ClearBit(std::uint64_t* Bits, std::uint32_t I) {
  Bits[I >> 6] &= ~(1ull << (I & 63));
}
inline bool TestBit(const std::uint64_t* Bits, std::uint32_t I) {
  return (Bits[I >> 6] >> (I & 63)) & 1u;
}
inline bool AnyBit(const std::uint64_t* Bits, std::size_t Words) {
  for (std::size_t w = 0; w < Words; ++w)
    if (Bits[w]) return true;
  return false;
}
// Every bit of A is set in B.
inline bool BitsSubset(const std::uint64_t* A, const std::uint64_t* B, std::size_t Words) {
  for (std::size_t w = 0; w < Words; ++w)
    if (A[w] & ~B[w]) return false;
  return true;
}
// The index of the lowest set bit of Word, the W-th word of a bitset; Word is
// not 0. Loops over the set bits take it and then clear it (Word &= Word - 1).
inline std::uint32_t LowestBit(std::size_t W, std::uint64_t Word) {
  return static_cast<std::uint32_t>(W * 64 + static_cast<std::size_t>(std::countr_zero(Word)));
}
// Set bits of a word, inline (the library call of a build without popcnt
// costs more than the count).
inline std::uint32_t BitCount(std::uint64_t X) {
  X -= (X >> 1) & 0x5555555555555555ull;
  X = (X & 0x3333333333333333ull) + ((X >> 2) & 0x3333333333333333ull);
  X = (X + (X >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::uint32_t>((X * 0x0101010101010101ull) >> 56);
}
