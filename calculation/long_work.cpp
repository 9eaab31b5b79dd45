/*
 * Supports long calculations with three pieces. A process-wide heap reserve is given back at the
 * first out-of-memory failure so the stop message has room. A deferred message is retried while
 * showing it still fails. Progress callbacks count items into the state and show step codes or the
 * check bar. It also sets the cursors shown during calculation.
 */
#include "long_work.h"

#include <algorithm>

#include "heap_budget.h"
#include "progress_codes.h"
#include "refresh_throttle.h"

bool TMemoryReserve::Take() {
  // Returns true whether or not it took the reserve; owner_ is set only when this object took it,
  // so the destructor gives back only its own.
  if (HeapReserveHeld()) return true;
  HoldHeapReserve(static_cast<std::int64_t>(kMemoryReserveSize));
  owner_ = true;
  return true;
}

void TMemoryReserve::Release() {
  ReleaseHeapReserve();
  owner_ = false;
}

bool TMemoryReserve::Held() const { return HeapReserveHeld(); }

bool FirstOutOfMemory(TCalculationState& State) {
  // The stop flag is set on every failure; only the first one returns true.
  State.StopFlag = true;
  if (State.OutOfMemory) return false;
  State.OutOfMemory = true;
  return true;
}

void HandleOutOfMemory(CalculationContext& Context) {
  if (!FirstOutOfMemory(Context.State)) return;
  if (Context.Reserve && Context.Reserve->Held()) Context.Reserve->Release();
  Context.State.OutOfMemoryMessageDue = true;
  ShowDueOutOfMemoryMessage(Context);
}

void ShowDueOutOfMemoryMessage(CalculationContext& Context) {
  if (!Context.State.OutOfMemoryMessageDue) return;
  try {
    Context.Messages.Show(kOutOfMemoryText);
    // The due flag is cleared only after Show returns, so a failed Show leaves the message due.
    Context.State.OutOfMemoryMessageDue = false;
  } catch (const std::bad_alloc&) {
    // Even the reserve's room was not enough: the caller tries again later.
  }
}

void ClearDabList(TNodeList& List, TCalculationState& State) {
  List.Clear();
  State.ProgressDone = 0;
}

void StepCheckProgress(TCalculationState& State, ICheckProgressView& View) {
  ++State.ProgressDone;
  std::optional<std::int32_t> position;
  // Without a ratio the position stays unset, so the bar stays where it is; otherwise the value is
  // clamped to 0..100.
  if (auto r = ScaledRatio(100, State.ProgressDone, State.ProgressTotal)) {
    position = static_cast<std::int32_t>(std::clamp<std::int64_t>(*r, 0, 100));
  }
  View.ShowCheckProgress(position, std::to_string(State.ProgressDone) + " / " +
                                       std::to_string(State.ProgressTotal));
  View.ProcessMessages();
}

TProgressProc ShowCheckProgress(TCalculationState& State, ICheckProgressView& View) {
  return [&State, &View] { StepCheckProgress(State, View); };
}

TProgressProc CountProgress(TCalculationState& State) {
  return [&State] { ++State.ProgressDone; };
}

TProgressProc NoProgress() {
  return [] {};
}

TProgressProc ShowModelProgress(TCalculationState& State, IStepReporter& Steps) {
  return [&State, &Steps] {
    ++State.ProgressDone;
    Steps.ShowStep(901);
  };
}

TProgressProc ShowModelProgress(CalculationContext& Context) {
  return ShowModelProgress(Context.State, Context.Steps);
}

TProgressProc CountModel(TCalculationState& State) { return CountProgress(State); }

TProgressProc SortProgress(TCalculationState& State, IClock& Clock, IStepReporter& Steps) {
  return [&State, &Clock, &Steps] {
    if (RefreshDue(State, Clock)) Steps.ShowStep(343);
    ++State.ProgressDone;
  };
}

TProgressProc SortProgress(CalculationContext& Context) {
  return SortProgress(Context.State, Context.Clock, Context.Steps);
}

void PartitionModelsShowingProgress(CalculationContext& Context, TNodeList& Models) {
  TCalculationState& s = Context.State;
  s.ProgressDone = 0;
  s.ProgressTotal = std::max<std::int64_t>(CountNodes(Models), 1);
  PartitionModels(Models, SortProgress(Context), s.StopFlag);
}

CalcCursors CalcCursorsFor(std::int32_t Cursor) {
  // Only the cancel button differs: crHourGlass gives {-11, -11, -19}, while crDefault gives {0,
  // 0, 0}.
  return CalcCursors{Cursor, Cursor, Cursor == crHourGlass ? crAppStart : Cursor};
}

void SetCalcCursor(ICursorView& View, std::int32_t Cursor) { View.SetCursors(CalcCursorsFor(Cursor)); }
