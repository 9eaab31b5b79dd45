// The rows of the Dab grid, computed from the result lists: the minimal Dabs
// or choice sets of the shown level and step, the rule that holds back more
// than 1000 Dabs, and the listings of chosen Dab or set numbers. No widgets:
// rows go to a row adder, refreshes to a progress callback.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "calculation_state.h"
#include "clock.h"
#include "list_algorithms.h"
#include "result_lists.h"

inline constexpr std::int64_t kDabRowLimit = 1000;

// A progress total for N work items: never 0, which would leave the check
// bar without a scale and its label reading "... / 0".
inline std::int64_t AtLeastOne(std::int64_t N) { return N > 0 ? N : 1; }

// A row of the Dab grid: number, full form, short form, level.
using TRowAdder = std::function<void(const std::string& Nr, const std::string& Full,
                                     const std::string& Short, const std::string& Level)>;

// What the listings reach outside the result lists.
struct TListingWork {
  TCalculationState& State;
  IClock& Clock;
  TRowAdder AddRow;
  // Called for a work item when the clock has left the refresh window
  // (refreshes the check bar and handles input, where a stop can arrive).
  TProgressProc Showing;
  // Called for a work item inside the refresh window.
  TProgressProc Quiet;
  // A message box with an OK button.
  std::function<void(const std::string&)> Message;

  // One work item by the refresh rule of the listings: Showing when due
  // (true), else Quiet. Both count the item.
  bool Tick();
};

// What the controls of the main window select for the Dab grid.
struct TDabView {
  bool Reliability = true;  // strategy radio
  bool ILChecked = false;   // cbIL
  bool AbnView = false;     // rbabn checked (Dabs), else choice sets
  bool ShowAll = false;     // cbsd checked
  std::int32_t Level = 1;   // level bar position
  std::int32_t Step = 1;    // step bar position
  // The build keeps one Dab set for every level and step.
  bool SingleDabList = false;
};

// The step entry and count node of one step of a per-level list and its
// companion count list; Missing tells which of the two was not found.
struct TStepAt {
  enum class Missing { None, Level, Step };
  Missing Absent = Missing::Level;
  TListNode* Step = nullptr;
  TCountNode* Count = nullptr;
  std::int64_t Value() const { return Count ? *Count->Count : 0; }
};

// Level Level and step Step, both from 1, walked in both lists side by side.
TStepAt LocateStep(const TNodeList& Lists, const TNodeList& Counts, std::int32_t Level,
                   std::int32_t Step);
// The last level of each list and there the first (or last) step of each.
TStepAt LocateLastLevelStep(const TNodeList& Lists, const TNodeList& Counts, bool LastStep);

// The one Dab set of a calculation that keeps a single set for every level
// and step: the first holder of RelDabLists with the first count of
// RelDabCounts (Missing::Level when either is absent).
TStepAt LocateSingleDabSet(const ResultLists& Results);

// The element of a per-level list at Level (from 1), or null.
TNode* LevelElement(const TNodeList& Lists, std::int32_t Level);

// A Dab text grown by one abnormality: left-nested, without an outer pair.
std::string ExtendDabText(const std::string& Text, const std::string& Abnormality);

// Every row of the Dab grid for the view: the strategy part, the rows of the
// 1000-Dab rule and the stop row. Writes DabCount (the shown step's count) and
// the progress counters; reads StopFlag, which the caller cleared.
void ListMinDabRows(ResultLists& Results, const TDabView& View, TListingWork& Work);

// Adds to Wanted (ascending, no repeats) the Dab or set numbers of the
// generalisations that are not derivable, of step Key (0: any step); returns
// how many it added. Ends early when StopFlag is set.
std::int64_t CollectDabNumbers(const TNodeList& Generalizations, TNodeList& Wanted,
                               TListingWork& Work, std::int64_t Key);

// The Dabs of one step (a holder of Dab groups) whose running number is wanted.
void ListWantedDabs(const TListNode& StepDabs, const TNodeList& Wanted, TListingWork& Work);
// The choice sets of one step whose Number is wanted.
void ListPairedDabs(const TListNode& Sets, const TNodeList& Wanted, TListingWork& Work);

// The full and short forms of a Dab or set text; the stop marker stays as it is.
std::string FullForm(const std::string& Text);
std::string ShortForm(const std::string& Text);
