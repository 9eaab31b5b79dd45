/*
 * Frees the result lists a piece at a time. FreeResultLists runs FreeInSteps, which makes one
 * TResultFreeing: its constructor estimates the total pieces, and the per-level lists are then
 * cleared through it. ClearDown walks into holder nodes and reports each freed entry to Entry,
 * which reads the clock every 256 entries; when RefreshDue agrees, Entry writes the progress into
 * the shared state and calls the refresh. The count lists and flat lists are cleared directly at
 * the end.
 */
#include "result_freeing.h"

#include <algorithm>
#include <memory>
#include <new>

#include "nodes.h"
#include "refresh_throttle.h"
#include "result_lists.h"

namespace {

// The clock is read once per this many entries: reading it costs more than
// freeing a small entry.
constexpr int kEntriesPerClockRead = 256;

// Counts only the top nodes of List, so for a per-level list the result is its number of levels.
std::int64_t ElementsOf(const TNodeList& List) {
  std::int64_t n = 0;
  for ([[maybe_unused]] TNode* node : List) ++n;
  return n;
}

void FreeInSteps(ResultLists& R, TCalculationState& State, IClock& Clock,
                 const std::function<void(std::int32_t)>& Step) {
  // Each refresh shows step 70. Step is captured by reference, which works because freeing lives
  // no longer than this call.
  TResultFreeing freeing(R, State, Clock, [&Step] { Step(70); });
  Step(2);
  freeing.ClearDabs(R.RelDabLists);
  R.RelDabCounts.Clear();
  Step(3);
  freeing.ClearGeneralizations(R.RelGeneralizationLists);
  Step(4);
  freeing.ClearDabs(R.MADabLists);
  R.MADabCounts.Clear();
  Step(5);
  freeing.ClearSets(R.MASetLists);
  R.MASetCounts.Clear();
  Step(6);
  freeing.ClearGeneralizations(R.MAGeneralizationLists);
  Step(7);
  R.RelModelCounts.Clear();
  R.MAModelCounts.Clear();
  R.CandidateList.Clear();
  R.AbnormalityList.Clear();
  R.PredicateList.Clear();
}

}  // namespace

void FreeResultLists(ResultLists& Results, TCalculationState& State, IClock& Clock,
                     const std::function<void(std::int32_t)>& Step) {
  try {
    FreeInSteps(Results, State, Clock, Step);
  } catch (const std::bad_alloc&) {
    // The second pass finds the lists that were already cleared empty, and frees whatever the
    // failed step left, with no Step calls.
    FreeInSteps(Results, State, Clock, [](std::int32_t) {});
    throw;
  }
}

TResultFreeing::TResultFreeing(const ResultLists& Results, TCalculationState& State,
                               IClock& Clock, std::function<void()> Refresh)
    : state_(State), clock_(Clock), refresh_(std::move(Refresh)),
      generalizationsPerLevel_(std::max<std::int64_t>(Results.DisjunctionCount, 1)) {
  // Example: 3 levels in every list and DisjunctionCount 1000 give 3+3+3 + (3+3)*1000 = 6009
  // pieces. Dab and set lists weigh one piece per level; generalisations weigh one piece each.
  for (const TNodeList* steps : {&Results.RelDabLists, &Results.MADabLists, &Results.MASetLists})
    total_ += ElementsOf(*steps);
  for (const TNodeList* levels : {&Results.RelGeneralizationLists, &Results.MAGeneralizationLists})
    total_ += ElementsOf(*levels) * generalizationsPerLevel_;
  total_ = std::max<std::int64_t>(total_, 1);
}

void TResultFreeing::ClearDabs(TNodeList& Levels) {
  ClearSets(Levels);
  state_.ProgressDone = 0;
}

void TResultFreeing::ClearSets(TNodeList& Levels) { ClearDown(Levels, 2, 0, 1); }

void TResultFreeing::ClearGeneralizations(TNodeList& Levels) { ClearDown(Levels, 1, 1, 0); }

void TResultFreeing::ClearDown(TNodeList& List, int Depth, std::int64_t EntryWeight,
                               std::int64_t NodeWeight) {
  while (TNode* first = List.First()) {
    List.Remove(first);
    // Owned here: a refresh that fails frees the holder with what is left in it.
    std::unique_ptr<TNode> node(first);
    // A holder's entries go one by one before the holder itself.
    if (Depth > 0)
      if (auto* holder = dynamic_cast<TListNode*>(first))
        ClearDown(holder->Items, Depth - 1, EntryWeight, 0);
    node.reset();
    if (Depth == 0)
      Entry(EntryWeight);
    else
      done_ = std::min(done_ + NodeWeight, total_);
  }
}

void TResultFreeing::Entry(std::int64_t Weight) {
  ++entries_;
  done_ = std::min(done_ + Weight, total_);
  // Every entry counts toward the 256, even one of Weight 0, so the entries of Dab and set lists
  // still trigger refreshes.
  if (++sinceClock_ < kEntriesPerClockRead) return;
  sinceClock_ = 0;
  if (!RefreshDue(state_, clock_)) return;
  state_.ProgressDone = done_;
  state_.ProgressTotal = total_;
  state_.ProgressItem = entries_;
  refresh_();
}

