// Bit-mask facts about candidate matrices and generalisations, kept beside the
// records so that "shares a predicate", "follows from" and "true in a model"
// are word operations instead of text scans. A candidate matrix is a
// disjunction of literals over distinct predicates, so its literals say all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "nodes.h"

// Predicate names in order of first sight; each gets a bit index.
class TPredicateBits {
 public:
  static constexpr int kMaxPredicates = 32;  // two literal bits each in 64

  // Bit index of Name, added when new; -1 when the table is full.
  int IndexOf(const std::string& Name);
  bool Overflowed() const { return Overflowed_; }

 private:
  std::unordered_map<std::string, int> Index_;
  bool Overflowed_ = false;
};

// Literal set of a matrix: bit 2i for the positive literal of predicate i,
// bit 2i+1 for the negative one.
struct TLiteralMask {
  std::uint64_t Literals = 0;
  std::uint64_t Predicates = 0;  // predicates that occur, sign ignored
};

// Scans Text for its literals (a predicate letter with index digits, negated
// when "~" stands before it).
TLiteralMask LiteralMaskOf(const std::string& Text, TPredicateBits& Bits);

inline bool LiteralsInclude(std::uint64_t Big, std::uint64_t Small) { return (Small & ~Big) == 0; }

// The candidate items of a generalisation's plain components, in component
// order: one for a plain generalisation, every part's for a disjunction.
// Records without components (placeholders) have none.
void PlainItemsOf(const TGeneralization& G, std::vector<TFormulaItem*>& Out);

// An int per formula item, kept by the item's candidate index while that
// index names one item alone (the first met with it), else in a map: nearly
// every lookup is then a read of a vector.
class TItemSlots {
 public:
  explicit TItemSlots(int Unset) : Unset_(Unset) {}
  // Item's slot; a new one holds Unset.
  int& operator[](const TFormulaItem* Item);
  // Item's slot; null when it has none.
  const int* Find(const TFormulaItem* Item) const;

 private:
  int Unset_;
  std::vector<const TFormulaItem*> IndexItem_;
  std::vector<int> IndexValue_;
  std::unordered_map<const TFormulaItem*, int> ByItem_;
};

// Dense numbers for the candidate items met, with their literal masks.
class TCandidateTable {
 public:
  int IdOf(TFormulaItem* Item);
  // -1 when Item was not met.
  int Find(const TFormulaItem* Item) const;
  std::size_t Size() const { return Items_.size(); }
  TFormulaItem* Item(int Id) const { return Items_[static_cast<std::size_t>(Id)]; }
  std::uint64_t Literals(int Id) const { return Masks_[static_cast<std::size_t>(Id)].Literals; }
  // Masks are exact only while fewer than kMaxPredicates predicates were met.
  bool MasksValid() const { return !Bits_.Overflowed(); }

 private:
  TPredicateBits Bits_;
  TItemSlots Ids_{-1};  // -1 while the item has no id
  std::vector<TFormulaItem*> Items_;
  std::vector<TLiteralMask> Masks_;
};

// One row per record of a generalisation list, in list order.
struct TGeneralizationFacts {
  TCandidateTable Candidates;
  std::vector<TGeneralization*> Records;
  // Candidate ids of the plain components, row by row in one array; none
  // for the rows already derivable.
  std::vector<std::size_t> PartStart;
  std::vector<int> PartIds;
  // Per row: a placeholder (no components) or derivable, which it stays.
  std::vector<std::uint8_t> Done;
  bool HoldsStopPlaceholder = false;  // a record without components, stop text

  explicit TGeneralizationFacts(const TNodeList& Generalizations);
  std::span<const int> Parts(std::size_t Row) const {
    return {PartIds.data() + PartStart[Row], PartStart[Row + 1] - PartStart[Row]};
  }
  bool IsPlaceholder(std::size_t Row) const { return Records[Row]->Components == nullptr; }
  // The record of row A follows from that of row B: every part of B has a
  // part of A whose literals include it. Both rows not yet derivable.
  bool Follows(std::size_t A, std::size_t B) const;
};
