/*
 * Runs one step of one level for each strategy, on the cursors of the run's working set. The
 * Reliability step searches the Dabs, collects the unreliable set U, selects the reliable models,
 * partitions them and derives generalisations. The Minimal Abnormality step first appends its four
 * holders, then gets Dabs, U, the minimal abnormal models with their choice sets, and
 * generalisations. Each phase checks Run.Stopped() first and leaves stop placeholders where it was
 * stopped. Work.Unreliable is shared: at a level's first step with Reliability on, the Minimal
 * Abnormality step reuses the U left by the Reliability step.
 */
#include "strategy_steps.h"

#include <memory>

#include "conditions.h"
#include "dab_search.h"
#include "list_algorithms.h"
#include "model_selection.h"
#include "partners.h"
#include "progress_codes.h"

namespace {

// Only 0 is raised to 1; any other value passes through, so a progress total is never 0 from a
// count of 0.
std::int64_t AtLeastOne(std::int64_t N) { return N == 0 ? 1 : N; }

bool AtLastBound(const CalculationRun& Run) {
  return Run.State().LevelBound == Run.State().LevelCount;
}

// Keeps the largest count seen; step counts 4, 9, 6 leave DabCount at 9.
void RaiseDabCount(CalculationRun& Run, std::int64_t StepCount) {
  if (StepCount > Run.Results.DabCount) Run.Results.DabCount = StepCount;
}

// A Dab search whose failure leaves no partial trie behind.
void SearchStepDabs(CalculationRun& Run, TNodeList& Models, TNodeList& Dabs,
                    std::int64_t& StepCount, const TNumberNode& LevelModelCount,
                    bool MinimalAbnormality) {
  DabSearchMemo& memo = Run.Work.DabMemo;
  // Taken before the search, so the log records whether this search itself added reuses of the
  // memo.
  const std::int64_t reused = memo.Reused();
  GuardedCall(
      Run,
      [&] {
        SearchDabsInModels(Run.Context, Models, Dabs, Run.State().LevelBound, StepCount,
                           LevelModelCount, Run.Work.FoundModelCount, &memo);
      },
      [&] { Dabs.Clear(); });
  if (Run.SearchLog)
    Run.SearchLog->Searches.push_back(DabSearchLog::Search{
        Run.State().LevelBound, Run.State().ActiveLevel, MinimalAbnormality, memo.Reused() != reused});
}

// The Minimal Abnormality Dabs of the step: a copy of the Reliability Dabs at
// a level's first step when Reliability ran, otherwise a search of its own.
void MinimalAbnormalityDabs(CalculationRun& Run, const MAStepHolders& H) {
  CalculationWork& w = Run.Work;
  TNamedValues& marker = *Run.Results.Markers.MarkerStopped;
  // A stop before any work gives only the placeholder; the count stays as it is.
  if (Run.Stopped()) {
    AddStoppedDab(H.Dabs->Items, marker);
    return;
  }
  GuardedCall(Run, [&] {
    Run.ShowStep(323);
    // This copy path returns before the stop check and RaiseDabCount below. The count is copied
    // from the Reliability step (0 when that holder is missing).
    if (FirstStepOfLevel(Run) && Run.Options().cbreliability) {
      *H.DabCount->Count = w.StepRelDabCount ? *w.StepRelDabCount->Count : 0;
      if (!Run.Stopped() && w.StepRelDabs) CopyDabTrees(w.StepRelDabs->Items, H.Dabs->Items);
      return;
    }
    if (!Run.Stopped())
      SearchStepDabs(Run, w.MALevelModelsCursor->Items, H.Dabs->Items, *H.DabCount->Count,
                     *w.MAModelCountCursor, true);
    // A stop during the search appends the placeholder after the Dabs found so far.
    if (Run.Stopped()) AddStoppedDab(H.Dabs->Items, marker);
    RaiseDabCount(Run, *H.DabCount->Count);
  });
}

// U from the Minimal Abnormality Dabs (or the Reliability step's U at a
// level's first step) and the reliable models among those still selected.
void MinimalAbnormalityReliableModels(CalculationRun& Run, const MAStepHolders& H) {
  CalculationWork& w = Run.Work;
  GuardedCall(Run, [&] {
    // U is rebuilt only when the Reliability step's U is not being reused.
    if (!(FirstStepOfLevel(Run) && Run.Options().cbreliability)) {
      w.Unreliable.Clear();
      if (!Run.Stopped())
        CollectUnreliableAbnormalities(Run.Context, H.Dabs->Items, w.Unreliable,
                                       Run.Options().cbfulldab, Run.State().LevelBound);
    }
    // Sorting also runs on a reused U.
    SortRefsByNumber(w.Unreliable);
    if (!Run.Stopped())
      SelectReliableModels(Run.Context, w.MALevelModelsCursor->Items, w.Unreliable,
                           FirstStepOfLevel(Run), Run.State().LevelBound,
                           w.MAModelCountCursor->Value);
  });
}

}  // namespace

void AddStoppedGeneralizationsTo(CalculationRun& Run, TListNode* Generalizations) {
  if (!Generalizations) return;
  AddStoppedGeneralizations(Generalizations->Items, Run.Results.Markers.StoppedItem.get(),
                            Run.State().LevelBound);
}

namespace {

template <class T>
T* AppendNew(CalculationRun& Run, TListNode& Level, std::unique_ptr<T> Node) {
  // If FaultPoint throws, Node's unique_ptr frees the node and Level is unchanged. Otherwise the
  // list owns the node and the returned pointer does not.
  FaultPoint(Run);
  T* raw = Node.get();
  Level.Items.Append(Node.release());
  return raw;
}

}  // namespace

MAStepHolders MakeMAStepHolders(CalculationRun& Run) {
  MAStepHolders h;
  CalculationWork& w = Run.Work;
  // The holders are made in order. If the guard stops partway, the holders not yet made stay null
  // and Complete() is false.
  GuardedCall(Run, [&] {
    h.Dabs = AppendNew(Run, *w.MADabListsCursor, std::make_unique<TListNode>());
    h.DabCount = AppendNew(Run, *w.MADabCountsCursor, std::make_unique<TCountNode>(0));
    h.SetCount = AppendNew(Run, *w.MASetCountsCursor, std::make_unique<TCountNode>(0));
    h.Sets = AppendNew(Run, *w.MASetListsCursor, std::make_unique<TListNode>());
  });
  return h;
}

void RecordMAStepStopped(CalculationRun& Run, const MAStepHolders& H) {
  TNamedValues& marker = *Run.Results.Markers.MarkerStopped;
  // Only holders that were made get placeholders; the generalisations get theirs through the
  // cursor.
  if (H.Dabs) AddStoppedDab(H.Dabs->Items, marker);
  if (H.Sets) AddStoppedSet(H.Sets->Items, marker);
  AddStoppedGeneralizationsTo(Run, Run.Work.MAGeneralizationListsCursor);
}

bool FirstStepOfLevel(const CalculationRun& Run) {
  return Run.State().LevelBound == Run.State().ActiveLevel;
}

bool UseDabs(const TCalculationOptions& Options) {
  // With cbmad false but shown, no Dabs are used; unchecked or hidden gives Dabs.
  return Options.cbmad || !Options.cbmadVisible;
}

void CalculateReliabilityStep(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  TNodeList& models = w.RelLevelModelsCursor->Items;
  TNodeList& dabs = w.StepRelDabs->Items;
  std::int64_t& dabCount = *w.StepRelDabCount->Count;

  if (o.cbstructuur) Run.ShowStep(102);
  // With no models, there is no search and the count keeps its value.
  if (!models.Empty()) {
    Run.ShowStep(32);
    if (!Run.Stopped()) SearchStepDabs(Run, models, dabs, dabCount, *w.RelModelCountCursor, false);
    RaiseDabCount(Run, dabCount);
  }
  if (Run.Stopped()) AddStoppedDab(dabs, *Run.Results.Markers.MarkerStopped);

  Run.ShowStep(130);
  // U is emptied before the stop check, so a stopped step leaves it empty for the Minimal
  // Abnormality step.
  w.Unreliable.Clear();
  // The progress total for collecting U is the step's Dab count, at least 1.
  s.ProgressTotal = AtLeastOne(dabCount);
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      CollectUnreliableAbnormalities(Run.Context, dabs, w.Unreliable, o.cbfulldab, s.LevelBound);
    });
  if (o.cbstructuur) Run.ShowStep(103);

  Run.ShowStep(131);
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      SelectReliableModels(Run.Context, models, w.Unreliable, FirstStepOfLevel(Run), s.LevelBound,
                           w.RelModelCountCursor->Value);
    });

  Run.ShowStep(13);
  Run.ShowStep(342);
  if (!Run.Stopped()) PartitionModelsShowingProgress(Run.Context, models);
  if (!Run.Stopped())
    GuardedCall(Run, [&] {
      DeriveRelGeneralizations(Run, models, w.Unreliable, dabs,
                               w.RelGeneralizationListsCursor->Items);
    });
  // Placeholders are added even when the stop came during an earlier phase.
  if (Run.Stopped()) AddStoppedGeneralizationsTo(Run, w.RelGeneralizationListsCursor);
}

void DeriveRelGeneralizations(CalculationRun& Run, TNodeList& Models, const TNodeList& U,
                              const TNodeList& StepDabs, TNodeList& Generalizations) {
  Run.ShowStep(52);
  if (!Run.Stopped()) {
    FindDabForCandidate condition(Run.Context, U, StepDabs);
    Run.Variant.DecideGeneralizations(Run.Context, Models, Generalizations,
                                      Run.Work.RelModelCountCursor->Value, condition);
  }
  Run.ShowStep(53);
  if (!Run.Stopped()) {
    // The Reliability strategy has no choice sets, so an empty list is passed.
    const TNodeList noSets;
    Run.Variant.SearchConditionsForGeneralizations(Run.Context, Models, Generalizations, noSets,
                                                   false);
  }
  if (AtLastBound(Run) && !Run.Stopped()) {
    Run.ShowStep(54);
    PairMirrorGeneralizations(Generalizations);
  }
}

void CalculateMinimalAbnormalityStep(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();

  Run.ShowStep(45);
  const MAStepHolders h = MakeMAStepHolders(Run);
  // When a holder is missing, the stop is recorded where there is room and the step ends.
  if (!h.Complete()) {
    RecordMAStepStopped(Run, h);
    return;
  }
  TNodeList& models = w.MALevelModelsCursor->Items;
  std::int64_t& modelCount = w.MAModelCountCursor->Value;

  if (o.cbstructuur) Run.ShowStep(104);
  s.ProgressDone = 0;
  if (UseDabs(o)) MinimalAbnormalityDabs(Run, h);

  Run.ShowStep(170);
  // Like AtLeastOne, but negative counts become 1 as well.
  s.ProgressTotal = *h.DabCount->Count < 1 ? 1 : *h.DabCount->Count;
  if (UseDabs(o)) MinimalAbnormalityReliableModels(Run, h);

  Run.ShowStep(17);
  if (o.cbstructuur) Run.ShowStep(105);
  if (!Run.Stopped()) {
    // When UseDabs is false, U still holds what the Reliability step left, and this branch is
    // skipped because cbmad is false.
    if (w.Unreliable.Empty() && o.cbmad && o.cbmadVisible) {
      SelectNormalModels(Run.Context, models, modelCount);
    } else {
      GuardedCall(Run, [&] {
        // Fills the step's choice sets and SetCount along with the model selection.
        FindMinimalAbnormalModels(Run.Context, models, h.Sets->Items, w.Unreliable, modelCount,
                                  o.cbfulldab, *h.SetCount->Count);
      });
    }
  }
  if (Run.Stopped()) AddStoppedSet(h.Sets->Items, *Run.Results.Markers.MarkerStopped);
  if (o.cbstructuur) Run.ShowStep(106);
  if (!Run.Stopped()) PartitionModelsShowingProgress(Run.Context, models);

  Run.ShowStep(18);
  TNodeList& generalizations = w.MAGeneralizationListsCursor->Items;
  if (!Run.Stopped())
    GuardedCall(Run, [&] { DeriveMAGeneralizations(Run, h.Sets->Items, models, generalizations); });
  if (Run.Stopped()) AddStoppedGeneralizationsTo(Run, w.MAGeneralizationListsCursor);
  // Pairs the converse partners, as the Reliability step does, but without showing step 54.
  if (AtLastBound(Run) && !Run.Stopped()) PairMirrorGeneralizations(generalizations);
}

void DeriveMAGeneralizations(CalculationRun& Run, const TNodeList& ChoiceSets, TNodeList& Models,
                             TNodeList& Generalizations) {
  if (!Run.Stopped()) {
    FindChoiceSetForCandidate condition(ChoiceSets);
    Run.Variant.DecideGeneralizations(Run.Context, Models, Generalizations,
                                      Run.Work.MAModelCountCursor->Value, condition);
  }
  if (!Run.Stopped())
    Run.Variant.SearchConditionsForGeneralizations(Run.Context, Models, Generalizations,
                                                   ChoiceSets, true);
}
