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
  // True while ids are the abnormality Numbers themselves.
  bool UsesNumbers() const { return dense_; }

 private:
  void SwitchToMap();

  bool dense_ = true;
  std::size_t distinct_ = 0;
  std::vector<const TNode*> byNumber_;  // dense: Number -> node
  std::unordered_map<const TNode*, std::uint32_t> map_;
};
