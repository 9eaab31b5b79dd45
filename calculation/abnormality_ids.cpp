/*
 * Gives each abnormality node an id. While dense, the node's own Number indexes byNumber_. A
 * negative Number, a slot held by another node, or a Number spread too far switches once to a hash
 * map, where ids are handed out in insertion order.
 */
#include "abnormality_ids.h"

namespace {
// Numbers spread wider than this over the distinct nodes make bitsets wasteful.
constexpr std::size_t kSpreadFactor = 4;
constexpr std::size_t kSpreadSlack = 256;
}  // namespace

void AbnormalityIds::Add(const TNode* A) {
  if (dense_) {
    const std::int64_t n = static_cast<const TNamedValues*>(A)->Number;
    if (n >= 0) {
      const auto slot = static_cast<std::uint64_t>(n);
      if (slot < byNumber_.size() && byNumber_[slot] == A) return;
      const std::size_t wanted = static_cast<std::size_t>(slot) + 1;
      // With 10 distinct nodes, slots up to 299 fit: wanted 300 ≤ 4·11 + 256.
      const bool fits = slot < (1ull << 31) &&
                        wanted <= kSpreadFactor * (distinct_ + 1) + kSpreadSlack;
      if (fits && (slot >= byNumber_.size() || byNumber_[slot] == nullptr)) {
        if (slot >= byNumber_.size()) byNumber_.resize(wanted, nullptr);
        byNumber_[slot] = A;
        ++distinct_;
        return;
      }
    }
    SwitchToMap();
  }
  // A repeat keeps its first id, because try_emplace leaves an existing key alone.
  map_.try_emplace(A, static_cast<std::uint32_t>(map_.size()));
}

void AbnormalityIds::AddRefs(const TNodeList& Refs) {
  for (TNode* r : Refs) Add(As<TRefNode>(r)->Ref);
}

void AbnormalityIds::SwitchToMap() {
  dense_ = false;
  map_.reserve(distinct_ * 2 + 16);
  // Dense nodes are re-added in Number order, so their map ids follow that order.
  for (const TNode* a : byNumber_)
    if (a) map_.try_emplace(a, static_cast<std::uint32_t>(map_.size()));
  // Emptied and its room given back without an allocation.
  decltype(byNumber_)().swap(byNumber_);
}
