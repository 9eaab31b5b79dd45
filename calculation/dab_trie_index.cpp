/*
 * Mirrors a Dab trie in flat arrays so that questions about a node's children are answered with
 * bitset tests. Each trie node has an entry in nodes_. A node given children gets a block of
 * slots_, one per child in the order added, and a record in inner_ with the block's start and
 * count, the kRanked and kRepeatedIds flags, and bitsets of child ids: live leaves, live inner
 * children, and every id ever added. Removed children leave empty slots, and freed nodes, records
 * and blocks go to free lists that are reused first.
 */
#include "dab_trie_index.h"

#include <algorithm>

#include "bit_words.h"

// Words is at least 1, so each record has room for its bitsets; the first node entry has no real
// node.
DabTrieIndex::DabTrieIndex(std::size_t Words) : words_(Words ? Words : 1) {
  nodes_.push_back(Node{nullptr, kNone, kNone, kNone});
}

bool DabTrieIndex::HasOtherLeafChild(std::uint32_t I, std::uint32_t Id,
                                     std::uint32_t Except) const {
  // Without kRepeatedIds no two children share an id, so no other child can carry Id.
  if (!(inner_[I + 1] & kRepeatedIds)) return false;
  for (std::uint32_t s = FirstSlot(I); s < EndSlot(I); ++s) {
    const Slot& k = slots_[s];
    if (k.Node != kNone && k.Node != Except && k.Id == Id && k.Inner == kNone) return true;
  }
  return false;
}

void DabTrieIndex::AddChildren(std::uint32_t N, const std::vector<std::uint32_t>& Ids,
                               const std::vector<TDabTreeNode*>& Reals) {
  if (Ids.empty()) return;
  const auto count = static_cast<std::uint32_t>(Ids.size());
  const std::uint32_t block = NewBlock(count);
  const std::uint32_t record = NewInner();
  std::uint64_t flags = kRanked;
  std::uint32_t kidBits = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    slots_[block + i] = Slot{NewNode(Reals[i], Ids[i], N, block + i), Ids[i], kNone, 0, Reals[i]};
    kidBits |= FoldBit(Ids[i]);
    std::uint64_t* leaves = Bits(record);
    if (TestBit(leaves, Ids[i])) flags |= kRepeatedIds;
    // kRanked stays only while ids strictly rise. For ids 3, 5, 5 it is cleared at the second 5,
    // and the bit already set for 5 also raises kRepeatedIds.
    if (i > 0 && Ids[i] <= Ids[i - 1]) flags &= ~kRanked;
    SetBit(leaves, Ids[i]);
    SetBit(leaves + 2 * words_, Ids[i]);
  }
  inner_[record] = block | static_cast<std::uint64_t>(count) << 32;
  inner_[record + 1] = flags;
  nodes_[N].Inner = record;
  if (N == kTop) return;
  // N was a leaf child of its parent and is an inner one now.
  const Node& n = nodes_[N];
  slots_[n.Slot].Inner = record;
  slots_[n.Slot].KidBits = kidBits;
  const std::uint32_t parent = nodes_[n.Parent].Inner;
  // With repeated ids, a sibling with the same id may still be a leaf, so both bits are worked out
  // again from the live slots.
  if (inner_[parent + 1] & kRepeatedIds) {
    RefreshBits(parent, n.Id);
  } else {
    ClearBit(Bits(parent), n.Id);
    SetBit(Bits(parent) + words_, n.Id);
  }
}

void DabTrieIndex::RemoveChild(std::uint32_t N, std::uint32_t S) {
  const std::uint32_t child = slots_[S].Node;
  const std::uint32_t id = slots_[S].Id;
  FreeNode(child);
  // The slot stays in its block marked empty, so walks over the slots skip Node kNone.
  slots_[S].Node = kNone;
  slots_[S].Inner = kNone;
  const std::uint32_t record = nodes_[N].Inner;
  if (inner_[record + 1] & kRepeatedIds) {
    RefreshBits(record, id);
  } else {
    ClearBit(Bits(record), id);
    ClearBit(Bits(record) + words_, id);
  }
}

void DabTrieIndex::RefreshBits(std::uint32_t I, std::uint32_t Id) {
  std::uint64_t* leaves = Bits(I);
  ClearBit(leaves, Id);
  ClearBit(leaves + words_, Id);
  for (std::uint32_t s = FirstSlot(I); s < EndSlot(I); ++s) {
    const Slot& k = slots_[s];
    if (k.Node != kNone && k.Id == Id) SetBit(k.Inner == kNone ? leaves : leaves + words_, Id);
  }
}

std::uint32_t DabTrieIndex::NewNode(TDabTreeNode* Real, std::uint32_t Id, std::uint32_t Parent,
                                    std::uint32_t Slot) {
  const Node n{Real, Id, Parent, Slot};
  if (freeNodes_.empty()) {
    nodes_.push_back(n);
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }
  const std::uint32_t at = freeNodes_.back();
  freeNodes_.pop_back();
  nodes_[at] = n;
  return at;
}

void DabTrieIndex::FreeNode(std::uint32_t N) {
  const Node& n = nodes_[N];
  if (n.Inner != kNone) {
    freeBlocks_[inner_[n.Inner] >> 32].push_back(FirstSlot(n.Inner));
    freeInner_.push_back(n.Inner);
  }
  freeNodes_.push_back(N);
}

std::uint32_t DabTrieIndex::NewBlock(std::uint32_t Count) {
  // Blocks are reused only by exact size: a freed 3-slot block serves only a later call with 3
  // children.
  if (freeBlocks_.size() <= Count) freeBlocks_.resize(Count + 1);
  std::vector<std::uint32_t>& free = freeBlocks_[Count];
  if (free.empty()) {
    slots_.resize(slots_.size() + Count);
    return static_cast<std::uint32_t>(slots_.size() - Count);
  }
  const std::uint32_t at = free.back();
  free.pop_back();
  return at;
}

std::uint32_t DabTrieIndex::NewInner() {
  const std::size_t size = 2 + 3 * words_;
  if (freeInner_.empty()) {
    inner_.resize(inner_.size() + size, 0);
    return static_cast<std::uint32_t>(inner_.size() - size);
  }
  const std::uint32_t at = freeInner_.back();
  freeInner_.pop_back();
  // A reused record still holds old offsets, flags and bits, so it is zeroed just as resize zeroes
  // a fresh one.
  std::fill(inner_.begin() + at, inner_.begin() + at + static_cast<std::ptrdiff_t>(size), 0);
  return at;
}
