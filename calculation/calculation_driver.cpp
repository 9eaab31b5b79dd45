#include "calculation_driver.h"

#include <functional>
#include <memory>
#include <new>

#include "candidates.h"
#include "heap_budget.h"
#include "printer.h"
#include "result_freeing.h"

namespace {

void FreePreviousResults(CalculationRun& Run) {
  FreeResultLists(Run.Results, Run.State(), Run.Context.Clock,
                  [&Run](std::int32_t Code) { Run.ShowStep(Code); });
}

void CalculateInOrder(CalculationRun& Run) {
  // A Stop from the moment the window shows stops this calculation, also
  // while the previous results are freed.
  Run.State().StopFlag = false;
  Run.Windows.ShowProgressWindow(true);
  Run.ShowStep(0);
  Run.Windows.ClearModelsLabel();
  Run.Windows.ReleaseResultRows();
  PrepareCalculation(Run);
  Guarded(
      Run.Context,
      [&] {
        CollectDataSymbols(Run);
        Run.ShowStep(8);
        SearchAll(Run);
      },
      [&] { FreeWorkingSet(Run.Work); });
  // After running out, the working set goes before the display needs room.
  if (Run.State().OutOfMemory) FreeWorkingSet(Run.Work);
  ShowDueOutOfMemoryMessage(Run.Context);
  FinishCalculation(Run);
}

// The end of FinishCalculation that a failure skipped: the progress window
// hidden, the cursor and the main window back. Running out again here
// leaves the rest to the caller's own frame.
void RestoreWindows(CalculationRun& Run) {
  try {
    Run.Windows.SetProgressTransparent(false);
    Run.Windows.SetCalcCursor(0);
    Run.Windows.ShowProgressWindow(false);
    if (Run.MainWindowDisabled) {
      Run.MainWindowDisabled = false;
      Run.Windows.EnableMainWindow(true);
    }
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

void Calculate(CalculationRun& Run) {
  Run.State().OutOfMemory = false;
  Run.State().OutOfMemoryMessageDue = false;
  // Every list-building call is guarded where it stands, and so are the
  // search and the display as a whole; what little is left (step codes,
  // window calls) ends here, with the window back as after a stop.
  try {
    CalculateInOrder(Run);
  } catch (const std::bad_alloc&) {
    FreeWorkingSet(Run.Work);
    HandleOutOfMemory(Run.Context);
    ShowDueOutOfMemoryMessage(Run.Context);
    RestoreWindows(Run);
  }
}

void CalculateGuarded(CalculationContext& Context, ResultLists& Results,
                      ICalculationWindows& Windows, const CalculationVariant& Variant,
                      FaultInjection* Faults, DabSearchLog* SearchLog) {
  Context.State.OutOfMemory = false;
  try {
    CalculationRun run{Context, Results, Windows, Variant, Faults, {}, SearchLog};
    Calculate(run);
  } catch (const std::bad_alloc&) {
    HandleOutOfMemory(Context);
  }
  // The working set is freed: its memory goes back to the system, so that a
  // stop at a large budget does not keep it resident.
  ReturnFreedMemory();
}

void PrepareCalculation(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  Run.ShowStep(1);
  Run.Windows.SetProgressTransparent(true);
  Run.Windows.UpdateShowOneButton();
  FreeWorkingSet(w);
  Run.Windows.ResetMinimumColumnWidths();
  w.StartTime = Run.Context.Clock.TimeOfDay();
  w.StartMonotonic = Run.Context.Clock.MonotonicSeconds();
  Run.Windows.ShowStartTime(w.StartTime);
  Run.ShowStep(0);
  // Set first: a disabling that fails half-way is undone all the same.
  Run.MainWindowDisabled = true;
  Run.Windows.EnableMainWindow(false);
  FreePreviousResults(Run);
  // "Show All"'s handler refills the Dab grid, whose walk begins by clearing
  // the stop flag: a Stop asked while the previous results were freed
  // outlives it.
  const bool stopped = Run.Stopped();
  Run.Windows.SetShowAll(true, false);
  if (stopped) Run.State().StopFlag = true;
}

void CollectDataSymbols(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  w.PredicateCount = 0;
  w.ConstantCount = 0;
  CollectSymbols(Run.Results.DataList, Run.Results.PredicateList, w.Constants, w.PredicateCount,
                 w.ConstantCount);
  w.LetterCount = 0;
  CollectSententialLetters(Run.Results.DataList, w.Letters, w.LetterCount);
  const auto levels = static_cast<std::int32_t>(w.PredicateCount);
  Run.State().LevelCount = levels == 0 ? 1 : levels;
}

void SearchAll(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  FreeSearchPart(w);
  Run.State().ProgressDone = 0;
  GuardedCall(Run, [&] {
    CreatePossibleGeneralizations(Run.Results.PredicateList, w.PossibleAbnormalities,
                                  w.PredicateCount, kNoNegativeSingles);
  });
  CreateAbnormalities(Run);
  Run.ShowStep(9);
  if (Run.Stopped()) {
    FreeSearchPart(w);
    return;
  }
  Run.Variant.RunLevels(Run);
  Run.ShowStep(99);
  FreeLevelLoopPart(w);
  FreeSearchPart(w);
  Run.State().ProgressDone = 0;
}

void CreateAbnormalities(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  GuardedCall(Run, [&] {
    auto holder = std::make_unique<TListNode>();
    TListNode* h = holder.get();
    w.AbnormalityHolders.Append(holder.release());
    std::int64_t k = 1;
    for (TNode* n : w.PossibleAbnormalities) {
      FaultPoint(Run);
      const std::string& a = As<TStringNode>(n)->Text;
      auto abnormality = std::make_unique<TNamedValues>("!" + a, CountDisjuncts(a), k);
      auto ref = std::make_unique<TRefNode>(abnormality.get());
      Run.Results.AbnormalityList.Append(abnormality.release());
      h->Items.Append(ref.release());
      ++k;
    }
    w.AbnormalityTotal = k - 1;
  });
}

void FinishCalculation(CalculationRun& Run) {
  // Showing the results can ask "Stop?" and clear the flag; the beep follows
  // how the calculation itself ended.
  const bool stopped = Run.Stopped();
  ResultLists& r = Run.Results;
  Run.Windows.SetProgressTransparent(false);
  if (r.DabCount > kShowAllDabLimit) Run.Windows.SetShowAll(false, false);
  Run.Windows.UpdateShowOneButton();
  Run.ShowStep(100);
  // Showing what was calculated can run out as well; the window comes back
  // with what it could show.
  Guarded(Run.Context, [&] {
    Run.Windows.ShowResultControls();
    Run.Windows.ShowResults();
  });
  Run.Windows.SetCalcCursor(0);
  Run.Windows.ShowProgressWindow(false);
  Run.Windows.ShowElapsedTime(
      ElapsedSeconds(Run.Work, Run.Context.Clock.MonotonicSeconds()));
  if (!stopped && !Run.State().OutOfMemory) Run.Windows.Beep();
  FreeWorkingSet(Run.Work);
  Run.Windows.ApplyMinimumColumnWidths();
  r.MADabsComputed = Run.Options().cbmad;
  Run.MainWindowDisabled = false;
  Run.Windows.EnableMainWindow(true);
}
