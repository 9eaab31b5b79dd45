#include "hil_strategy_steps.h"

#include "hil_level_loop.h"
#include "hil_model_selection.h"
#include "list_algorithms.h"
#include "long_work.h"
#include "model_selection.h"
#include "partners.h"

std::int64_t ProgressTotalOf(std::int64_t N) { return N < 1 ? 1 : N; }

void CollectBoundUnreliableSet(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  w.Unreliable.Clear();
  if (Run.Stopped()) return;
  CollectUnreliableAbnormalitiesHIL(Run.Context, w.StepRelDabs->Items, w.Unreliable,
                                    Run.Options().cbfulldab, Run.State().LevelBound);
}

void ReliabilityStepUnreliableSet(CalculationRun& Run) {
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  if (o.cbstructuur) Run.ShowStep(102);
  // At the other levels U stays as the step of level 1 of this bound left it.
  if (s.ActiveLevel == 1 || !o.cbxil1) {
    Run.ShowStep(130);
    Run.Work.Unreliable.Clear();
    s.ProgressTotal = ProgressTotalOf(*Run.Work.StepRelDabCount->Count);
    if (!Run.Stopped()) GuardedCall(Run, [&] { CollectBoundUnreliableSet(Run); });
    Run.Work.UnreliableFromReliability = true;
  }
  if (o.cbstructuur) Run.ShowStep(103);
}

void ReliabilityStepDerivation(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  TNodeList& models = w.RelLevelModelsCursor->Items;
  Run.ShowStep(342);
  s.ProgressDone = 0;
  if (!Run.Stopped()) PartitionModels(models, SortProgress(Run.Context), s.StopFlag);
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      DeriveRelGeneralizations(Run, models, w.Unreliable, w.StepRelDabs->Items,
                               w.RelGeneralizationListsCursor->Items);
    });
  if (Run.Stopped()) AddStoppedGeneralizationsTo(Run, w.RelGeneralizationListsCursor);
}

bool BeginMinimalAbnormalityStepHIL(CalculationRun& Run, MAStepHolders& H) {
  Run.ShowStep(45);
  H = MakeMAStepHolders(Run);
  if (!H.Complete()) {
    RecordMAStepStopped(Run, H);
    return false;
  }
  if (Run.Options().cbstructuur) Run.ShowStep(104);
  Run.State().ProgressDone = 0;
  return true;
}

void MinimalAbnormalityStepSets(CalculationRun& Run, const MAStepHolders& H) {
  if (Run.Stopped()) AddStoppedSet(H.Sets->Items, *Run.Results.Markers.MarkerStopped);
  if (Run.Options().cbstructuur) Run.ShowStep(106);
  if (!Run.Stopped())
    PartitionModels(Run.Work.MALevelModelsCursor->Items, SortProgress(Run.Context),
                    Run.State().StopFlag);
}

void MinimalAbnormalityStepDerivation(CalculationRun& Run, const MAStepHolders& H) {
  CalculationWork& w = Run.Work;
  TNodeList& generalizations = w.MAGeneralizationListsCursor->Items;
  Run.ShowStep(18);
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      DeriveMAGeneralizations(Run, H.Sets->Items, w.MALevelModelsCursor->Items, generalizations);
    });
  if (Run.Stopped()) AddStoppedGeneralizationsTo(Run, w.MAGeneralizationListsCursor);
  if (Run.State().LevelBound == Run.State().LevelCount && !Run.Stopped())
    PairMirrorGeneralizations(generalizations);
}
