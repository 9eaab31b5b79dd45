// The strategy steps of the HIL- build. Each selection re-marks every model
// of the level, so a model dropped at one step can come back at the next;
// the level's model count of the strategy is the number of its records
// selected after the step.
#include "hil_model_selection.h"
#include "hil_strategy_steps.h"
#include "hilm_model_selection.h"
#include "hilm_variant.h"
#include "list_algorithms.h"

namespace {

bool FirstStepOfLevel(const CalculationRun& Run) {
  return Run.State().LevelBound == Run.State().ActiveLevel;
}

// Where no Reliability step of this pass built U (Reliability unchecked),
// the step builds U from the calculation's Dabs itself and re-marks the
// reliable models before it looks for the minimal ones: left empty, U would
// make the step keep the normal models instead.
void MinimalAbnormalityUnreliableSet(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  Run.ShowStep(170);
  s.ProgressTotal = ProgressTotalOf(*w.StepRelDabCount->Count);
  GuardedCall(Run, [&] {
    CollectBoundUnreliableSet(Run);
    SortRefsByNumber(w.Unreliable);
    if (!Run.Stopped())
      SelectReliableModelsHILMinus(Run.Context, w.MALevelModelsCursor->Items, w.Unreliable,
                                   FirstStepOfLevel(Run), s.LevelBound,
                                   w.MAModelCountCursor->Value);
  });
}

}  // namespace

void CalculateReliabilityStepHILMinus(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  std::int64_t& levelCount = w.RelModelCountCursor->Value;
  ReliabilityStepUnreliableSet(Run);
  s.ProgressTotal = ProgressTotalOf(w.FoundModelCount);
  Run.ShowStep(131);
  TNodeList& models = w.RelLevelModelsCursor->Items;
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      SelectReliableModelsHILMinus(Run.Context, models, w.Unreliable, FirstStepOfLevel(Run),
                                   s.LevelBound, levelCount);
    });
  Run.ShowStep(13);
  if (!w.ModelsDropped) levelCount = SelectedModelCount(models);
  ReliabilityStepDerivation(Run);
}

void CalculateMinimalAbnormalityStepHILMinus(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  MAStepHolders h;
  if (!BeginMinimalAbnormalityStepHIL(Run, h)) return;
  if (Run.Stopped()) AddStoppedDab(h.Dabs->Items, *Run.Results.Markers.MarkerStopped);
  if (!w.UnreliableFromReliability) MinimalAbnormalityUnreliableSet(Run);
  Run.ShowStep(17);
  if (o.cbstructuur) Run.ShowStep(105);
  TNodeList& models = w.MALevelModelsCursor->Items;
  std::int64_t& levelCount = w.MAModelCountCursor->Value;
  if (!Run.Stopped()) {
    if (!w.Unreliable.Empty()) {
      RecountAbnormalitiesToLevel(models, s.LevelBound);
      s.ProgressTotal = w.FoundModelCount;
      GuardedCall(Run, [&] {
        FindMinimalAbnormalModelsHILMinus(Run.Context, models, h.Sets->Items, w.Unreliable,
                                          levelCount, o.cbfulldab, *h.SetCount->Count);
      });
    } else {
      SelectNormalModelsHILMinus(Run.Context, models, levelCount);
    }
  }
  MinimalAbnormalityStepSets(Run, h);
  // The selections count what they drop among the models they look at; a
  // re-marked model that comes back is counted only here. Models dropped
  // after running out of memory leave the count as it stood.
  if (!w.ModelsDropped) levelCount = SelectedModelCount(models);
  MinimalAbnormalityStepDerivation(Run, h);
}
