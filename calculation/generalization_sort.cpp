// Why this gives the exchange sort's permutation: the pass for position i
// keeps a running record R (first the one at i) and exchanges R with every
// later record that sorts strictly before it. The records R takes are the
// chain of strict running minima of the suffix; the pass rotates that chain:
// its last record (the first one of the smallest key) lands at i and every
// other chain record moves to the position of the next one. Every record of a
// key smaller than a chain record's lies behind that record, so the next chain
// record is the first-placed record over all smaller keys. Keeping, per key,
// the records ordered by their current position makes each pass a walk down
// the keys plus one re-positioning per chain record.
#include "generalization_sort.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "list_algorithms.h"
#include "nodes.h"

namespace {

using TKey = TGeneralizationKey;

TKey KeyOf(const TGeneralization* G) {
  return {G->Level, G->Components ? CountNodes(G->Components->Items) : 0};
}

// Records of one key by current position: a binary min-heap of slots, each
// the position in the high half and the record index in the low half.
class TKeyQueue {
 public:
  static constexpr std::uint64_t kNone = UINT64_MAX;

  bool Empty() const { return Heap_.empty(); }
  std::uint64_t HeadPos() const { return Heap_.empty() ? kNone : Heap_.front() >> 32; }
  std::size_t HeadRecord() const { return static_cast<std::size_t>(Heap_.front() & 0xFFFFFFFFu); }
  void Push(std::uint64_t Pos, std::size_t Record) {
    Heap_.push_back(Pos << 32 | Record);
    std::push_heap(Heap_.begin(), Heap_.end(), std::greater<>());
  }
  void Pop() {
    std::pop_heap(Heap_.begin(), Heap_.end(), std::greater<>());
    Heap_.pop_back();
  }
  // The head record moves to a later position: one sift down.
  void MoveHead(std::uint64_t Pos) {
    const std::uint64_t Slot = Pos << 32 | (Heap_.front() & 0xFFFFFFFFu);
    const std::size_t N = Heap_.size();
    std::size_t I = 0;
    for (;;) {
      std::size_t C = 2 * I + 1;
      if (C >= N) break;
      if (C + 1 < N && Heap_[C + 1] < Heap_[C]) ++C;
      if (Heap_[C] >= Slot) break;
      Heap_[I] = Heap_[C];
      I = C;
    }
    Heap_[I] = Slot;
  }

 private:
  std::vector<std::uint64_t> Heap_;
};

}  // namespace

namespace {

// Row numbers in sorted order.
std::vector<std::uint32_t> ExchangeOrder(const std::vector<TKey>& Keys) {
  std::vector<TKey> Distinct = Keys;
  std::sort(Distinct.begin(), Distinct.end());
  Distinct.erase(std::unique(Distinct.begin(), Distinct.end()), Distinct.end());
  const std::size_t K = Distinct.size();

  std::vector<TKeyQueue> Queues(K);
  for (std::size_t I = 0; I < Keys.size(); ++I) {
    const auto Class = static_cast<std::size_t>(
        std::lower_bound(Distinct.begin(), Distinct.end(), Keys[I]) - Distinct.begin());
    Queues[Class].Push(I, I);
  }

  // Below[c]: the key class under c whose first record stands first (K: none).
  std::vector<std::size_t> Below(K);
  std::vector<std::size_t> Chain;
  std::vector<std::uint32_t> Sorted;
  Sorted.reserve(Keys.size());
  for (std::uint64_t Pos = 0; Pos < Keys.size(); ++Pos) {
    std::size_t Best = K;
    std::uint64_t BestPos = TKeyQueue::kNone;
    std::size_t AtPos = K;
    for (std::size_t C = 0; C < K; ++C) {
      Below[C] = Best;
      const std::uint64_t H = Queues[C].HeadPos();
      if (H == Pos) AtPos = C;
      if (H < BestPos) {
        Best = C;
        BestPos = H;
      }
    }
    Chain.clear();
    for (std::size_t C = AtPos; C != K; C = Below[C]) Chain.push_back(C);
    // Each chain record takes the position of the next; the last one is placed.
    for (std::size_t L = 0; L + 1 < Chain.size(); ++L) {
      Queues[Chain[L]].MoveHead(Queues[Chain[L + 1]].HeadPos());
    }
    TKeyQueue& Smallest = Queues[Chain.back()];
    Sorted.push_back(static_cast<std::uint32_t>(Smallest.HeadRecord()));
    Smallest.Pop();
  }
  return Sorted;
}

void Relink(TNodeList& List, const std::vector<TNode*>& Nodes,
            const std::vector<std::uint32_t>& Order) {
  for (std::size_t I = 0; I + 1 < Order.size(); ++I) Nodes[Order[I]]->Next = Nodes[Order[I + 1]];
  Nodes[Order.back()]->Next = Nodes[Order.front()];
  List.Last = Nodes[Order.back()];
}

}  // namespace

void SortGeneralizationsFast(TNodeList& List) {
  if (List.AtMostOne()) return;
  std::vector<TNode*> Nodes;
  std::vector<TKey> Keys;
  for (TNode* Node : List) {
    Nodes.push_back(Node);
    Keys.push_back(KeyOf(As<TGeneralization>(Node)));
  }
  SortGeneralizationsFast(List, Nodes, std::move(Keys), nullptr);
}

void SortGeneralizationsFast(TNodeList& List, const std::vector<TNode*>& Nodes,
                             std::vector<TGeneralizationKey> Keys, TGeneralizationOrderMemo* Memo) {
  if (List.AtMostOne()) return;
  if (const std::vector<std::uint32_t>* Known = Memo ? Memo->Find(Keys) : nullptr) {
    Relink(List, Nodes, *Known);
    return;
  }
  std::vector<std::uint32_t> Order = ExchangeOrder(Keys);
  Relink(List, Nodes, Order);
  if (Memo) Memo->Keep(std::move(Keys), std::move(Order));
}
