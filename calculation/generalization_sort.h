// The generalisation order in O(n (k + log n)) time, k the number of distinct
// (Level, component count) keys. It gives exactly the permutation of the
// exchange sort `SortGeneralizations`, whose numbering the grids and pages
// show, without its quadratic number of comparisons.
#pragma once

#include <cstdint>
#include <vector>

#include "node_list.h"

void SortGeneralizationsFast(TNodeList& List);

// A record's place in the order: its Level, then its number of components.
struct TGeneralizationKey {
  std::int32_t Level;
  std::int64_t Components;
  auto operator<=>(const TGeneralizationKey&) const = default;
};

// The latest order worked out, with the keys it was for. The order depends on
// the keys alone, and the levels of a calculation build the same list again
// and again.
class TGeneralizationOrderMemo {
 public:
  const std::vector<std::uint32_t>* Find(const std::vector<TGeneralizationKey>& Keys) const {
    return Keys == Keys_ ? &Order_ : nullptr;
  }
  void Keep(std::vector<TGeneralizationKey> Keys, std::vector<std::uint32_t> Order) {
    Keys_ = std::move(Keys);
    Order_ = std::move(Order);
  }
  void Clear() { Keep({}, {}); }

 private:
  std::vector<TGeneralizationKey> Keys_;
  std::vector<std::uint32_t> Order_;
};

// The same with the keys known: Nodes are the list's records in list order,
// Keys theirs row for row. With a memo, an order worked out for the same keys
// is taken from it, and one worked out here is kept in it.
void SortGeneralizationsFast(TNodeList& List, const std::vector<TNode*>& Nodes,
                             std::vector<TGeneralizationKey> Keys, TGeneralizationOrderMemo* Memo);
