// The strategy steps of the HIL build.
#include "hil_model_selection.h"
#include "hil_strategy_steps.h"
#include "hil_variant.h"
#include "list_algorithms.h"
#include "model_selection.h"

void CalculateReliabilityStepHIL(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  std::int64_t& levelCount = w.RelModelCountCursor->Value;
  ReliabilityStepUnreliableSet(Run);
  s.ProgressTotal = ProgressTotalOf(o.cbAllexil || o.cbIL ? w.FoundModelCount : levelCount);
  Run.ShowStep(131);
  if (!Run.Stopped())
    SelectReliableModels(Run.Context, w.RelLevelModelsCursor->Items, w.Unreliable,
                         s.LevelBound == s.ActiveLevel, s.LevelBound, levelCount);
  Run.ShowStep(13);
  ReliabilityStepDerivation(Run);
}

namespace {

// At level 1 without Reliability, U is rebuilt from the calculation's Dabs
// and the reliable models are selected among those still selected.
void MinimalAbnormalityUnreliableSet(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  Run.ShowStep(170);
  s.ProgressTotal = ProgressTotalOf(*w.StepRelDabCount->Count);
  if (!UseDabs(Run.Options())) return;
  GuardedCall(Run, [&] {
    CollectBoundUnreliableSet(Run);
    SortRefsByNumber(w.Unreliable);
    if (!Run.Stopped())
      SelectReliableModels(Run.Context, w.MALevelModelsCursor->Items, w.Unreliable,
                           s.LevelBound == s.ActiveLevel, s.LevelBound,
                           w.MAModelCountCursor->Value);
  });
}

}  // namespace

void CalculateMinimalAbnormalityStepHIL(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  MAStepHolders h;
  if (!BeginMinimalAbnormalityStepHIL(Run, h)) return;
  if (Run.Stopped() && UseDabs(o)) AddStoppedDab(h.Dabs->Items, *Run.Results.Markers.MarkerStopped);
  if (s.ActiveLevel == 1 && !o.cbreliability) MinimalAbnormalityUnreliableSet(Run);
  Run.ShowStep(17);
  if (o.cbstructuur) Run.ShowStep(105);
  TNodeList& models = w.MALevelModelsCursor->Items;
  std::int64_t& levelCount = w.MAModelCountCursor->Value;
  if (!Run.Stopped()) {
    if (w.Unreliable.Empty() && o.cbmad && o.cbmadVisible) {
      SelectNormalModelsHIL(Run.Context, models, levelCount);
    } else {
      RecountAbnormalitiesToLevel(models, s.LevelBound);
      s.ProgressTotal = levelCount;
      GuardedCall(Run, [&] {
        FindMinimalAbnormalModelsHIL(Run.Context, models, h.Sets->Items, w.Unreliable,
                                     levelCount, o.cbfulldab, *h.SetCount->Count);
      });
    }
  }
  MinimalAbnormalityStepSets(Run, h);
  MinimalAbnormalityStepDerivation(Run, h);
}
