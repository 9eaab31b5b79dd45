// Freeing the result lists of a calculation in small pieces: the per-level
// lists entry by entry, so that the windows stay alive and show how far the
// freeing has come. Millions of generalisations take seconds to free.
#pragma once

#include <cstdint>
#include <functional>

#include "calculation_state.h"
#include "clock.h"
#include "node_list.h"

struct ResultLists;

// Frees every result list but the data and its clause form (a calculation
// goes on from them; Clear frees them itself), in the order of the progress
// window's steps 2 to 7, each shown by Step before the lists its text names
// go: the Reliability Dabs, its generalisations, the Minimal Abnormality Dabs,
// its sets, its generalisations, then the model counts with the candidates,
// abnormalities and predicates, which the lists before refer to. Step(70)
// shows how far the freeing has come. When Step runs out of memory, the rest
// is freed all the same without steps (which allocates nothing), so that no
// list is left referring to freed ones, and the std::bad_alloc goes on.
void FreeResultLists(ResultLists& Results, TCalculationState& State, IClock& Clock,
                     const std::function<void(std::int32_t)>& Step);

class TResultFreeing {
 public:
  // Refresh shows the state (ProgressDone of ProgressTotal pieces,
  // ProgressItem entries freed) and handles input; it is called when the
  // clock has left the refresh window. The total is an estimate made from
  // Results (the generalisations of a level counted as many as the last
  // generalisation build made); ProgressDone never passes it.
  TResultFreeing(const ResultLists& Results, TCalculationState& State, IClock& Clock,
                 std::function<void()> Refresh);

  // A Dab list (levels, steps, Dab groups); ProgressDone is 0 afterwards,
  // as after ClearDabList.
  void ClearDabs(TNodeList& Levels);
  // A choice-set list (levels, steps, sets).
  void ClearSets(TNodeList& Levels);
  // A generalisation list (levels, generalisations).
  void ClearGeneralizations(TNodeList& Levels);

 private:
  // Disposes every node of List. The nodes Depth holders down are the
  // entries, freed one by one and worth EntryWeight pieces each; each node of
  // List itself is worth NodeWeight.
  void ClearDown(TNodeList& List, int Depth, std::int64_t EntryWeight, std::int64_t NodeWeight);
  // One entry freed, worth Weight pieces; a refresh when one is due.
  void Entry(std::int64_t Weight);

  TCalculationState& state_;
  IClock& clock_;
  std::function<void()> refresh_;
  std::int64_t generalizationsPerLevel_;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
  std::int64_t entries_ = 0;
  int sinceClock_ = 0;
};

