// Support for long work: the memory reserve and the out-of-memory stop, the
// guarded call, the emptying of a Dab list, the parameterless progress
// callbacks and the busy cursor of the main window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "calculation_context.h"
#include "list_algorithms.h"

// Room for what must still work when memory has run out: the stop
// placeholders, the display of what was calculated and the clean-up of the
// interrupted loops. The message box itself is shown with the budget paused.
inline constexpr std::size_t kMemoryReserveSize = std::size_t{16} << 20;
inline constexpr const char* kOutOfMemoryText =
    "Not enough memory, press ok to stop. (Cleaning memory, necessary to continue, can take a few "
    "minutes)";

// The reserve of the counted heap (heap_budget.h), taken before an action and
// given back when memory runs out, so that the message and the clean-up have
// room. It is bookkeeping only: while held, the budget refuses allocations
// kMemoryReserveSize bytes earlier. There is one reserve for the process;
// this object gives it back at its end if it was the one that took it.
class TMemoryReserve {
 public:
  TMemoryReserve() = default;
  TMemoryReserve(const TMemoryReserve&) = delete;
  TMemoryReserve& operator=(const TMemoryReserve&) = delete;
  ~TMemoryReserve() {
    if (owner_) Release();
  }

  // Takes the reserve unless it is held.
  bool Take();
  void Release();
  bool Held() const;

 private:
  bool owner_ = false;
};

// Stop flag and OutOfMemory set; true at the first failure of the current
// calculation or display action, whose message is then due.
bool FirstOutOfMemory(TCalculationState& State);

// Stop flag set; at the first failure of a calculation the reserve is given
// back and then the message shown, so that showing it needs no fresh memory.
// Later failures of the same calculation stop as quietly: the message has
// told the user already, and the memory is as short as it was.
void HandleOutOfMemory(CalculationContext& Context);

// Shows the message that running out of memory could not show itself.
void ShowDueOutOfMemoryMessage(CalculationContext& Context);

// Runs Work; an out-of-memory failure inside it is caught here and handled,
// every other failure passes. True when Work ran to its end. DropPartial runs
// before the message: it frees what the failed Work left half built and
// nobody will read, so that the message and the rest of the calculation have
// that memory back.
template <class F, class D>
bool Guarded(CalculationContext& Context, F&& Work, D&& DropPartial) {
  try {
    std::forward<F>(Work)();
    return true;
  } catch (const std::bad_alloc&) {
    std::forward<D>(DropPartial)();
    HandleOutOfMemory(Context);
    return false;
  }
}

// The same where a failed Work leaves nothing to free.
template <class F>
bool Guarded(CalculationContext& Context, F&& Work) {
  return Guarded(Context, std::forward<F>(Work), [] {});
}

// Disposes every node of a Dab list (groups, tries, step holders) and resets
// ProgressDone.
void ClearDabList(TNodeList& List, TCalculationState& State);

// The main window's check-progress bar pbcheck (0..100) and label lblcheck.
class ICheckProgressView {
 public:
  virtual ~ICheckProgressView() = default;
  // Position absent: leave the bar where it is. Repaints the main window.
  virtual void ShowCheckProgress(std::optional<std::int32_t> Position,
                                 const std::string& Label) = 0;
  virtual void ProcessMessages() = 0;
};

// One item of check progress, shown at once: counts it, sets the bar to
// 100 * Done div Total and the label to Done " / " Total, handles input.
void StepCheckProgress(TCalculationState& State, ICheckProgressView& View);

// The callbacks, bound to what they touch (which must outlive them).
TProgressProc ShowCheckProgress(TCalculationState& State, ICheckProgressView& View);
TProgressProc CountProgress(TCalculationState& State);
TProgressProc NoProgress();
TProgressProc ShowModelProgress(TCalculationState& State, IStepReporter& Steps);
TProgressProc ShowModelProgress(CalculationContext& Context);
TProgressProc CountModel(TCalculationState& State);
TProgressProc SortProgress(TCalculationState& State, IClock& Clock, IStepReporter& Steps);
TProgressProc SortProgress(CalculationContext& Context);
// PartitionModels with code 343 counting the records of Models.
void PartitionModelsShowingProgress(CalculationContext& Context, TNodeList& Models);

// Cursor values of the platform.
inline constexpr std::int32_t crDefault = 0;
inline constexpr std::int32_t crHourGlass = -11;
inline constexpr std::int32_t crAppStart = -19;

struct CalcCursors {
  std::int32_t MainWindow;
  std::int32_t BottomPanel;  // pnlBottom
  std::int32_t CancelButton;  // btcancel
  bool operator==(const CalcCursors&) const = default;
};

// While the main window shows the hourglass, the CANCEL / "Show 1" button
// keeps a cursor that tells it can still be clicked.
CalcCursors CalcCursorsFor(std::int32_t Cursor);

class ICursorView {
 public:
  virtual ~ICursorView() = default;
  virtual void SetCursors(const CalcCursors& Cursors) = 0;
};

void SetCalcCursor(ICursorView& View, std::int32_t Cursor);
