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
#include <queue>
#include <utility>
#include <vector>

#include "list_algorithms.h"
#include "nodes.h"

namespace {

using TKey = std::pair<std::int32_t, std::int64_t>;  // Level, number of components

TKey KeyOf(const TGeneralization* G) {
  return {G->Level, G->Components ? CountNodes(G->Components->Items) : 0};
}

// Records of one key by current position (position, record index).
using TSlot = std::pair<std::int64_t, std::size_t>;
using TKeyQueue = std::priority_queue<TSlot, std::vector<TSlot>, std::greater<TSlot>>;

constexpr std::int64_t kNone = INT64_MAX;

std::int64_t HeadOf(const TKeyQueue& Q) { return Q.empty() ? kNone : Q.top().first; }

}  // namespace

void SortGeneralizationsFast(TNodeList& List) {
  if (List.AtMostOne()) return;
  std::vector<TNode*> Nodes;
  std::vector<TKey> Keys;
  for (TNode* Node : List) {
    Nodes.push_back(Node);
    Keys.push_back(KeyOf(As<TGeneralization>(Node)));
  }
  std::vector<TKey> Distinct = Keys;
  std::sort(Distinct.begin(), Distinct.end());
  Distinct.erase(std::unique(Distinct.begin(), Distinct.end()), Distinct.end());
  const std::size_t K = Distinct.size();

  std::vector<TKeyQueue> Queues(K);
  for (std::size_t I = 0; I < Nodes.size(); ++I) {
    const auto Class = static_cast<std::size_t>(
        std::lower_bound(Distinct.begin(), Distinct.end(), Keys[I]) - Distinct.begin());
    Queues[Class].push({static_cast<std::int64_t>(I), I});
  }

  // Below[c]: the key class under c whose first record stands first (K: none).
  std::vector<std::size_t> Below(K);
  std::vector<std::size_t> Chain;
  std::vector<TNode*> Sorted;
  Sorted.reserve(Nodes.size());
  for (std::size_t Pos = 0; Pos < Nodes.size(); ++Pos) {
    std::size_t Best = K;
    std::size_t AtPos = K;
    for (std::size_t C = 0; C < K; ++C) {
      Below[C] = Best;
      const std::int64_t H = HeadOf(Queues[C]);
      if (H == static_cast<std::int64_t>(Pos)) AtPos = C;
      if (H != kNone && (Best == K || H < HeadOf(Queues[Best]))) Best = C;
    }
    Chain.clear();
    for (std::size_t C = AtPos; C != K; C = Below[C]) Chain.push_back(C);
    // Each chain record takes the position of the next; the last one is placed.
    for (std::size_t L = 0; L + 1 < Chain.size(); ++L) {
      const std::int64_t NextPos = HeadOf(Queues[Chain[L + 1]]);
      const std::size_t Record = Queues[Chain[L]].top().second;
      Queues[Chain[L]].pop();
      Queues[Chain[L]].push({NextPos, Record});
    }
    TKeyQueue& Smallest = Queues[Chain.back()];
    Sorted.push_back(Nodes[Smallest.top().second]);
    Smallest.pop();
  }

  for (std::size_t I = 0; I + 1 < Sorted.size(); ++I) Sorted[I]->Next = Sorted[I + 1];
  Sorted.back()->Next = Sorted.front();
  List.Last = Sorted.back();
}
