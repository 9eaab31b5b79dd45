#include "hil_strategy_steps.h"

#include "hil_model_selection.h"
#include "list_algorithms.h"
#include "long_work.h"
#include "partners.h"
#include "strategy_steps.h"

namespace {

// A progress total: N, or 1 when N is below 1.
std::int64_t ProgressTotalOf(std::int64_t N) { return N < 1 ? 1 : N; }

// U := the unreliable abnormalities of the calculation's Dabs within the
// bound (nothing when stopped). Not guarded.
void CollectBoundUnreliableSet(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  w.Unreliable.Clear();
  if (Run.Stopped()) return;
  CollectUnreliableAbnormalitiesHIL(Run.Context, w.StepRelDabs->Items, w.Unreliable,
                                    Run.Options().cbfulldab, Run.State().LevelBound);
}

// Steps 1 to 3 of the Reliability step: U rebuilt at level 1 (at every level
// without the first-level option) from the paths within the bound.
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

// After the selection: the sort, the derivation with the calculation's Dab
// list, the stop placeholders.
void ReliabilityStepDerivation(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TNodeList& models = w.RelLevelModelsCursor->Items;
  Run.ShowStep(342);
  if (!Run.Stopped()) PartitionModelsShowingProgress(Run.Context, models);
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      DeriveRelGeneralizations(Run, models, w.Unreliable, w.StepRelDabs->Items,
                               w.RelGeneralizationListsCursor->Items);
    });
  if (Run.Stopped()) AddStoppedGeneralizationsTo(Run, w.RelGeneralizationListsCursor);
}

// The Minimal Abnormality step works with the calculation's Dabs.
bool ReadsDabs(const TCalculationOptions& O, const HilFamilySelections& S) {
  return !S.ReadsMad || UseDabs(O);
}

// Where no Reliability step of this pass built U (Reliability unchecked),
// the step builds U from the calculation's Dabs itself and selects the
// reliable models before it looks for the minimal ones: left empty, U would
// let unreliable models make choice sets, or make the step keep the normal
// models instead.
void MinimalAbnormalityUnreliableSet(CalculationRun& Run, const HilFamilySelections& S) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  Run.ShowStep(170);
  s.ProgressTotal = ProgressTotalOf(*w.StepRelDabCount->Count);
  if (!ReadsDabs(Run.Options(), S)) return;
  GuardedCall(Run, [&] {
    CollectBoundUnreliableSet(Run);
    SortRefsByNumber(w.Unreliable);
    if (!Run.Stopped())
      S.SelectReliable(Run.Context, w.MALevelModelsCursor->Items, w.Unreliable,
                       FirstStepOfLevel(Run), s.LevelBound, w.MAModelCountCursor->Value);
  });
}

// Code 45 and the step's Minimal Abnormality holders; false, with the stop
// recorded, when they could not all be made.
bool BeginMinimalAbnormalityStep(CalculationRun& Run, MAStepHolders& H) {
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

// The minimal models and their choice sets, or the normal models where U is
// empty (and, in a build that reads cbmad, the box asks for them).
void MinimalAbnormalitySelection(CalculationRun& Run, const MAStepHolders& H,
                                 const HilFamilySelections& S) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  TNodeList& models = w.MALevelModelsCursor->Items;
  std::int64_t& levelCount = w.MAModelCountCursor->Value;
  if (w.Unreliable.Empty() && (!S.ReadsMad || (o.cbmad && o.cbmadVisible))) {
    S.SelectNormal(Run.Context, models, levelCount);
    return;
  }
  RecountAbnormalitiesToLevel(models, s.LevelBound);
  GuardedCall(Run, [&] {
    S.FindMinimal(Run.Context, models, H.Sets->Items, w.Unreliable, levelCount, o.cbfulldab,
                  *H.SetCount->Count);
  });
}

// The stop placeholder of the sets, and the sort of the models.
void MinimalAbnormalityStepSets(CalculationRun& Run, const MAStepHolders& H) {
  if (Run.Stopped()) AddStoppedSet(H.Sets->Items, *Run.Results.Markers.MarkerStopped);
  if (Run.Options().cbstructuur) Run.ShowStep(106);
  if (!Run.Stopped())
    PartitionModelsShowingProgress(Run.Context, Run.Work.MALevelModelsCursor->Items);
}

// Code 18, the derivation with the choice sets, the partners at the last
// bound and the stop placeholders.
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

}  // namespace

void CalculateReliabilityStepHILFamily(CalculationRun& Run, const HilFamilySelections& S) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  std::int64_t& levelCount = w.RelModelCountCursor->Value;
  ReliabilityStepUnreliableSet(Run);
  Run.ShowStep(131);
  TNodeList& models = w.RelLevelModelsCursor->Items;
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      S.SelectReliable(Run.Context, models, w.Unreliable, FirstStepOfLevel(Run), s.LevelBound,
                       levelCount);
    });
  Run.ShowStep(13);
  if (S.RemarkEveryModel && !w.ModelsDropped) levelCount = SelectedModelCount(models);
  ReliabilityStepDerivation(Run);
}

void CalculateMinimalAbnormalityStepHILFamily(CalculationRun& Run, const HilFamilySelections& S) {
  CalculationWork& w = Run.Work;
  const TCalculationOptions& o = Run.Options();
  MAStepHolders h;
  if (!BeginMinimalAbnormalityStep(Run, h)) return;
  if (Run.Stopped() && ReadsDabs(o, S))
    AddStoppedDab(h.Dabs->Items, *Run.Results.Markers.MarkerStopped);
  if (!w.UnreliableFromReliability) MinimalAbnormalityUnreliableSet(Run, S);
  Run.ShowStep(17);
  if (o.cbstructuur) Run.ShowStep(105);
  if (!Run.Stopped()) MinimalAbnormalitySelection(Run, h, S);
  MinimalAbnormalityStepSets(Run, h);
  // The selections count what they drop among the models they look at; a
  // re-marked model that comes back is counted only here. Models dropped
  // after running out of memory leave the count as it stood.
  if (S.RemarkEveryModel && !w.ModelsDropped)
    w.MAModelCountCursor->Value = SelectedModelCount(w.MALevelModelsCursor->Items);
  MinimalAbnormalityStepDerivation(Run, h);
}
