/*
 * Runs the HIL family's calculation: once the stages up to the model records succeed, it makes one
 * Dab list holder and its count, tests every level in the model records, searches the Dabs once
 * over all models and every level, and then walks the level passes. In those passes
 * StartLevelIteratorsHIL points each step's Dab cursors at the same two holders, so the steps of
 * every bound read that one list. CalculationDabList and CalculationDabCount return null until
 * PrepareDabSetHolders has appended the holders. HilFamilyLevelLoop puts these functions into a
 * copy of the CIL table.
 */
#include "hil_level_loop.h"

#include <memory>

#include "hil_model_selection.h"
#include "level_loop.h"
#include "model_truth_lists.h"
#include "strategy_steps.h"

namespace {

// Every model record gets the abnormalities and candidates of all levels
// in one pass; the call is made whatever the stop flag says.
void TestAllLevelsInModels(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  s.LevelBound = s.LevelCount;
  // Never zero: with no models found the total is 1.
  s.ProgressTotal = w.FoundModelCount == 0 ? 1 : w.FoundModelCount;
  TestModelRecords(Run, true);
  // Set again after the test, so the next stages start from the top level whatever the call left
  // there.
  s.LevelBound = s.LevelCount;
}

// The one Dab search, over the master copies of the model records (all
// selected) with the abnormalities of every level.
void SearchCalculationDabs(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  ResultLists& r = Run.Results;
  TListNode* dabs = CalculationDabList(r);
  TCountNode* count = CalculationDabCount(r);
  // When PrepareDabSetHolders was cut short, one or both holders are missing and no search is
  // made.
  if (!dabs || !count) return;
  Run.ShowStep(904);
  GuardedCall(
      Run,
      [&] {
        // LevelCount as the bound makes the search cover every level at once; FoundModelCount
        // serves as both progress totals.
        SearchDabsInModelsHIL(Run.Context, w.Models, dabs->Items, Run.State().LevelCount,
                              *count->Count, w.FoundModelCount);
      },
      [&] { dabs->Items.Clear(); });
  // The result's DabCount only ever grows: it keeps the largest count seen.
  if (*count->Count > r.DabCount) r.DabCount = *count->Count;
}

// U belongs to one pass of the level loop.
void ClearUnreliableSet(CalculationWork& Work) {
  Work.Unreliable.Clear();
  Work.UnreliableFromReliability = false;
}

// A calculated step whose lists an out-of-memory stop left unmade.
void RecordStepMissing(CalculationRun& Run) {
  Run.State().StopFlag = true;
  AddStoppedGeneralizationsTo(Run, Run.Work.RelGeneralizationListsCursor);
  AddStoppedGeneralizationsTo(Run, Run.Work.MAGeneralizationListsCursor);
}

// The bound runs from 1 up to LevelCount; for each bound the inner loop walks the steps until the
// cursor runs out. For example, with LevelCount 3 there are passes for bounds 1, 2 and 3. U is
// cleared before the first pass and after each one, so no bound inherits the U of another.
void RunLevelPasses(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  const CalculationVariant& v = Run.Variant;
  s.LevelBound = 1;
  if (o.cbstructuur) {
    Run.ShowStep(101);
    Run.ShowStep(107);
  }
  ClearUnreliableSet(w);
  while (s.LevelBound <= s.LevelCount) {
    Run.ShowStep(10);
    v.PrepareLevel(Run);
    v.StartLevelIterators(Run);
    s.ActiveLevel = 1;
    // The step loop ends when NextLevelIterators leaves this cursor null.
    while (w.RelGeneralizationListsCursor) {
      RunStepStrategies(Run, RecordStepMissing);
      v.NextLevelIterators(Run);
      ++s.ActiveLevel;
    }
    ++s.LevelBound;
    if (o.cbstructuur) Run.ShowStep(107);
    ClearUnreliableSet(w);
  }
  if (o.cbstructuur) Run.ShowStep(108);
}

}  // namespace

TListNode* CalculationDabList(const ResultLists& Results) {
  return As<TListNode>(Results.RelDabLists.First());
}

TCountNode* CalculationDabCount(const ResultLists& Results) {
  return As<TCountNode>(Results.RelDabCounts.First());
}

void RunLevelsHILFamily(CalculationRun& Run,
                        bool (*DabSearchWanted)(const TCalculationOptions&)) {
  if (!RunLevelsUpToModelRecords(Run)) return;
  Run.ShowStep(903);
  PrepareDabSetHolders(Run);
  TestAllLevelsInModels(Run);
  DropModelsAfterMemoryStop(Run);
  // The search runs only when the build's options ask for it, some model is left and nothing has
  // stopped.
  if (DabSearchWanted(Run.Options()) && !Run.Work.Models.Empty() && !Run.Stopped())
    SearchCalculationDabs(Run);
  // A stopped calculation still gets its stop marker in the one Dab list, and the level passes
  // below still run.
  if (Run.Stopped())
    if (TListNode* dabs = CalculationDabList(Run.Results))
      AddStoppedDab(dabs->Items, *Run.Results.Markers.MarkerStopped);
  RunLevelPasses(Run);
}

// The unique_ptrs own each node until it is appended, so a fault before an append frees that node.
// A fault between the two appends leaves a list without a count, which SearchCalculationDabs
// checks for.
void PrepareDabSetHolders(CalculationRun& Run) {
  ResultLists& r = Run.Results;
  GuardedCall(Run, [&] {
    auto dabs = std::make_unique<TListNode>();
    auto count = std::make_unique<TCountNode>(0);
    FaultPoint(Run);
    r.RelDabLists.Append(dabs.release());
    FaultPoint(Run);
    r.RelDabCounts.Append(count.release());
  });
}

void PrepareLevelHIL(CalculationRun& Run) { PrepareLevelSharedGroup(Run); }

void StartLevelIteratorsHIL(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  StartStrategyCursors(Run);
  w.RelDabListsCursor = CalculationDabList(Run.Results);
  w.RelDabCountsCursor = nullptr;  // the count is no holder here
  w.StepRelDabs = CalculationDabList(Run.Results);
  w.StepRelDabCount = CalculationDabCount(Run.Results);
}

void NextLevelIteratorsHIL(CalculationRun& Run) { NextStrategyCursors(Run); }

void MarkStepNotCalculatedHIL(CalculationRun& Run) {
  GuardedCall(Run, [&] { MarkLevelNotCalculated(Run.Work, Run.Results); });
}

// Starts from the CIL table and replaces five of its entries.
CalculationVariant HilFamilyLevelLoop(void (*RunLevels)(CalculationRun&)) {
  CalculationVariant v = CilVariant();
  v.RunLevels = RunLevels;
  v.PrepareLevel = PrepareLevelHIL;
  v.StartLevelIterators = StartLevelIteratorsHIL;
  v.NextLevelIterators = NextLevelIteratorsHIL;
  v.MarkStepNotCalculated = MarkStepNotCalculatedHIL;
  return v;
}
