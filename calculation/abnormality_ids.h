// Dense ids for the abnormalities that one search or selection meets, so that
// membership and subset questions become bit tests. The lists stay the record
// of what is true; these ids only answer questions about them faster.
//
// Abnormalities are numbered 1, 2, ... and identity of the node is identity of
// the abnormality, so the Number itself is the id as long as no two nodes share
// one and the numbers are not spread out; otherwise ids are handed out through
// a hash map. Either way a lookup compares node identity, never contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "nodes.h"

class AbnormalityIds {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Registers an abnormality node; repeats are harmless.
  void Add(const TNode* A);
  // Registers the referent of every TRefNode of Refs.
  void AddRefs(const TNodeList& Refs);

  // The id of a registered node, kNone for any other node.
  std::uint32_t Of(const TNode* A) const {
    if (dense_) {
      const std::int64_t n = static_cast<const TNamedValues*>(A)->Number;
      if (n >= 0 && static_cast<std::uint64_t>(n) < byNumber_.size() && byNumber_[n] == A)
        return static_cast<std::uint32_t>(n);
      return kNone;
    }
    auto it = map_.find(A);
    return it == map_.end() ? kNone : it->second;
  }
  bool Contains(const TNode* A) const { return Of(A) != kNone; }

  // Number of bits a bitset over these ids needs.
  std::size_t BitCount() const { return dense_ ? byNumber_.size() : map_.size(); }
  std::size_t WordCount() const { return (BitCount() + 63) / 64; }
  // True while ids are the abnormality Numbers themselves.
  bool UsesNumbers() const { return dense_; }

 private:
  void SwitchToMap();

  bool dense_ = true;
  std::size_t distinct_ = 0;
  std::vector<const TNode*> byNumber_;  // dense: Number -> node
  std::unordered_map<const TNode*, std::uint32_t> map_;
};

// Bitsets of fixed width in words, kept in caller-owned spans.
inline void SetBit(std::uint64_t* Bits, std::uint32_t I) { Bits[I >> 6] |= 1ull << (I & 63); }
inline void ClearBit(std::uint64_t* Bits, std::uint32_t I) {
  Bits[I >> 6] &= ~(1ull << (I & 63));
}
inline bool TestBit(const std::uint64_t* Bits, std::uint32_t I) {
  return (Bits[I >> 6] >> (I & 63)) & 1u;
}
// Every bit of A is set in B.
inline bool BitsSubset(const std::uint64_t* A, const std::uint64_t* B, std::size_t Words) {
  for (std::size_t w = 0; w < Words; ++w)
    if (A[w] & ~B[w]) return false;
  return true;
}
// Set bits of a word, inline (the library call of a build without popcnt
// costs more than the count).
inline std::uint32_t BitCount(std::uint64_t X) {
  X -= (X >> 1) & 0x5555555555555555ull;
  X = (X & 0x3333333333333333ull) + ((X >> 2) & 0x3333333333333333ull);
  X = (X + (X >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::uint32_t>((X * 0x0101010101010101ull) >> 56);
}
