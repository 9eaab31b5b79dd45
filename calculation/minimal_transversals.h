// The minimal transversals (minimal hitting sets) of a family of sets over
// elements 0 .. K-1: the sets that meet every member of the family and have no
// proper subset that does. A depth-first search adds one element at a time: it
// takes the unmet member with the fewest elements still allowed, branches on
// each of them, and drops a branch as soon as some element of the partial set
// is no longer the only one meeting some member (no minimal transversal can
// then contain the partial set). The allowed elements make every transversal
// come out once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Lists of ids one after another, in one block: list i is
// Ids[Starts[i] .. Starts[i + 1]).
struct IdLists {
  std::vector<std::uint32_t> Ids;
  std::vector<std::size_t> Starts{0};

  std::size_t Size() const { return Starts.size() - 1; }
  std::span<const std::uint32_t> operator[](std::size_t I) const {
    return {Ids.data() + Starts[I], Starts[I + 1] - Starts[I]};
  }
  // Ends the list whose ids were appended last.
  void EndList() { Starts.push_back(Ids.size()); }
};

// Receives the search's progress now and then; answers false to end it.
class ITransversalProgress {
 public:
  virtual ~ITransversalProgress() = default;
  // Fraction: the part of the search tree behind it, from 0 towards 1.
  // Found: the transversals found so far.
  virtual bool ContinueSearch(double Fraction, std::size_t Found) = 0;
};

struct TransversalList {
  IdLists Sets;           // each in ascending element order
  bool Complete = false;  // false when the progress ended the search
};

// Members are lists of elements below K; repeats within a member and repeated
// members are harmless. A family with an empty member has no transversal; an
// empty family has one, the empty set.
TransversalList MinimalTransversals(const IdLists& Members, std::uint32_t K,
                                    ITransversalProgress& Progress);
