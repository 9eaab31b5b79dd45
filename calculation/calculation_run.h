// One calculation in progress: the services it reaches, the result store it
// fills, the windows it drives, the build's operations and its working set.
#pragma once

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "calculation_context.h"
#include "calculation_variant.h"
#include "calculation_windows.h"
#include "calculation_work.h"
#include "long_work.h"
#include "result_lists.h"

// A test hook: the FailAt-th fault point of a calculation throws
// std::bad_alloc, as an allocation that fails there would. Fault points are
// the start of every guarded call of the driver, the level loop and the
// steps, and the appends inside the guarded groups.
struct FaultInjection {
  std::int64_t FailAt = 0;  // 0: never
  std::int64_t Points = 0;  // fault points passed so far
  bool Injected = false;
};

// A benchmark hook: the Dab searches of the steps, in order, and whether each
// took the plan of an earlier search with the same input.
struct DabSearchLog {
  struct Search {
    std::int32_t Bound, Level;
    bool MinimalAbnormality;
    bool Reused;
  };
  std::vector<Search> Searches;
};

struct CalculationRun {
  CalculationContext& Context;
  ResultLists& Results;
  ICalculationWindows& Windows;
  const CalculationVariant& Variant;
  FaultInjection* Faults = nullptr;
  CalculationWork Work;
  DabSearchLog* SearchLog = nullptr;
  // Between the main window's disabling and enabling by the calculation.
  bool MainWindowDisabled = false;

  TCalculationState& State() { return Context.State; }
  const TCalculationState& State() const { return Context.State; }
  const TCalculationOptions& Options() const { return Context.Options; }
  bool Stopped() const { return Context.State.StopFlag; }
  void ShowStep(std::int32_t Code) { Context.Steps.ShowStep(Code); }
};

inline void FaultPoint(CalculationRun& Run) {
  FaultInjection* f = Run.Faults;
  if (!f) return;
  if (++f->Points == f->FailAt) {
    f->Injected = true;
    throw std::bad_alloc();
  }
}

// A guarded call: out of memory inside Work is handled (stop flag, reserve,
// message) and the caller goes on. True when Work ran to its end.
// DropPartial frees what a failed Work left half built before the message is
// shown.
template <class F, class D>
bool GuardedCall(CalculationRun& Run, F&& Work, D&& DropPartial) {
  return Guarded(
      Run.Context,
      [&] {
        FaultPoint(Run);
        Work();
      },
      std::forward<D>(DropPartial));
}

// The same where a failed Work leaves nothing to free.
template <class F>
bool GuardedCall(CalculationRun& Run, F&& Work) {
  return GuardedCall(Run, std::forward<F>(Work), [] {});
}

// Once memory has run out, every later step only records the stop: the
// models and their truth lists, the bulk of what a calculation holds, go at
// once, so that the placeholders, the display and the clean-up have room.
// Called only where no step walks a model list.
inline void DropModelsAfterMemoryStop(CalculationRun& Run) {
  if (Run.Context.State.OutOfMemory) DropModels(Run.Work);
}

// The same as the DropPartial of a guarded call that works on the models as
// a whole (never inside a step's walk of a model list): they go before the
// message.
inline auto DroppingModels(CalculationRun& Run) {
  return [&Run] { DropModels(Run.Work); };
}
