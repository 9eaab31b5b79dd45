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
    GuardedCall(Run, [&] {
      SelectReliableModels(Run.Context, w.RelLevelModelsCursor->Items, w.Unreliable,
                           s.LevelBound == s.ActiveLevel, s.LevelBound, levelCount);
    });
  Run.ShowStep(13);
  ReliabilityStepDerivation(Run);
}

namespace {

// Where no Reliability step of this pass built U (Reliability unchecked),
// the step builds U from the calculation's Dabs itself and selects the
// reliable models among those still selected before it looks for the
// minimal ones; an empty U would let unreliable models make choice sets.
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
  if (!w.UnreliableFromReliability) MinimalAbnormalityUnreliableSet(Run);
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
