// The shape of a Dab trie laid out for the search's hot loops. Every trie node
// has a record with its abnormality id. The children of a node sit in one
// block of slots in list order (a node gets its children once, in one batch,
// and only loses them afterwards); a slot holds the child's id and, for an
// inner child, where its inner record is, so that walks down the trie read
// slots and inner records only. An inner record holds bitsets over ids of the
// node's leaf children and of its inner children, so that "has it a child on
// this path" is a few word tests instead of a walk over the child list, and
// of all the children it was given, whose rank finds a child's slot when the
// ids ascend along the slots.
//
// The node lists stay the record; this index mirrors them and is changed by
// the same steps in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bit_words.h"
#include "nodes.h"

class DabTrieIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // The node above the roots; its children are the roots in group order.
  static constexpr std::uint32_t kTop = 0;

  struct Slot {
    std::uint32_t Node;   // kNone once the child is removed
    std::uint32_t Id;
    std::uint32_t Inner;  // the child's inner record; kNone for a leaf
    // Bit (id mod 32) of every id the child's own children were given: a
    // child without any of a path's bits has no child on that path.
    std::uint32_t KidBits;
    TDabTreeNode* Real;
  };
  static std::uint32_t FoldBit(std::uint32_t Id) { return 1u << (Id & 31); }

  explicit DabTrieIndex(std::size_t Words);

  TDabTreeNode* Real(std::uint32_t N) const { return nodes_[N].Real; }
  std::uint32_t Id(std::uint32_t N) const { return nodes_[N].Id; }
  // The inner record of node N; kNone for a leaf.
  std::uint32_t InnerOf(std::uint32_t N) const { return nodes_[N].Inner; }
  std::uint32_t ParentInner(std::uint32_t N) const { return nodes_[nodes_[N].Parent].Inner; }

  // Over inner records: the children block, slots [FirstSlot, EndSlot).
  std::uint32_t FirstSlot(std::uint32_t I) const { return static_cast<std::uint32_t>(inner_[I]); }
  std::uint32_t EndSlot(std::uint32_t I) const {
    return FirstSlot(I) + static_cast<std::uint32_t>(inner_[I] >> 32);
  }
  const Slot& At(std::uint32_t S) const { return slots_[S]; }
  bool Ranked(std::uint32_t I) const { return inner_[I + 1] & kRanked; }
  const std::uint64_t* LeafIds(std::uint32_t I) const { return &inner_[I + 2]; }
  const std::uint64_t* InnerIds(std::uint32_t I) const { return &inner_[I + 2 + words_]; }
  // The live child with this id of a ranked record, one of its bitsets' ids.
  const Slot& ChildWithId(std::uint32_t I, std::uint32_t Id) const {
    const std::uint64_t* made = &inner_[I + 2 + 2 * words_];
    const std::uint32_t word = Id >> 6;
    std::uint32_t rank = BitCount(made[word] & ((1ull << (Id & 63)) - 1));
    for (std::uint32_t w = 0; w < word; ++w) rank += BitCount(made[w]);
    return slots_[FirstSlot(I) + rank];
  }
  // Whether record I has a leaf child with this id besides the node Except,
  // itself a leaf child with that id.
  bool HasOtherLeafChild(std::uint32_t I, std::uint32_t Id, std::uint32_t Except) const;

  // Gives the leaf N (or the empty top) its children, in order. None: N stays a leaf.
  void AddChildren(std::uint32_t N, const std::vector<std::uint32_t>& Ids,
                   const std::vector<TDabTreeNode*>& Reals);
  // Removes the child in slot S of N: a leaf, or an inner node whose own
  // children are all removed.
  void RemoveChild(std::uint32_t N, std::uint32_t S);

 private:
  static constexpr std::uint64_t kRepeatedIds = 1;  // two children share an id
  static constexpr std::uint64_t kRanked = 2;       // ids ascend along the slots

  struct Node {
    TDabTreeNode* Real;
    std::uint32_t Id;
    std::uint32_t Parent;
    std::uint32_t Slot;  // in the parent's block
    std::uint32_t Inner = kNone;
  };

  std::uint32_t NewNode(TDabTreeNode* Real, std::uint32_t Id, std::uint32_t Parent,
                        std::uint32_t Slot);
  void FreeNode(std::uint32_t N);
  std::uint32_t NewBlock(std::uint32_t Count);
  std::uint32_t NewInner();
  std::uint64_t* Bits(std::uint32_t I) { return &inner_[I + 2]; }
  // Sets record I's two bits of Id from its live children with that id.
  void RefreshBits(std::uint32_t I, std::uint32_t Id);

  std::size_t words_;
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> freeNodes_;
  std::vector<Slot> slots_;
  std::vector<std::vector<std::uint32_t>> freeBlocks_;  // by block size
  // Inner records: block (first slot, count), flags, then the leaf, inner
  // and made bitsets.
  std::vector<std::uint64_t> inner_;
  std::vector<std::uint32_t> freeInner_;
};
