/*
 * Runs the level loops of the calculation. It builds the candidate generalizations, searches the
 * models and turns them into records that own their truth lists. Then, for each level bound X, it
 * appends one new level entry to every parallel Reliability and Minimal Abnormality list and walks
 * levels 1..X with cursors that advance together, running one step per level. All state lives in
 * the run's Work, Results and State, and build-specific work goes through Run.Variant, for which
 * this file also gives the CIL operations. Allocations run inside guarded calls.
 */
#include "level_loop.h"

#include <memory>
#include <unordered_map>

#include "candidates.h"
#include "generalization_disjunctions.h"
#include "list_algorithms.h"
#include "model_search.h"
#include "model_truth_lists.h"
#include "printer.h"
#include "strategy_steps.h"

namespace {

// A model record made from a model: the owner of the truth lists and the
// count block that its copies share.
struct TOwningModelRecord final : TModelRecord {
  std::unique_ptr<TListNode> AbnHolder;
  std::unique_ptr<TListNode> GenHolder;
  std::unique_ptr<std::int64_t> CountBlock;

  // The base is built before the members, so the raw pointers are taken while A, G and C still own
  // their objects; only then are they moved into the holders.
  TOwningModelRecord(std::uint8_t Flag, std::int64_t N, std::unique_ptr<TListNode> A,
                     std::unique_ptr<TListNode> G, std::unique_ptr<std::int64_t> C)
      : TModelRecord(Flag, N, A.get(), G.get(), C.get()), AbnHolder(std::move(A)),
        GenHolder(std::move(G)), CountBlock(std::move(C)) {}
};

TListNode* NextLevel(const TNodeList& List, TListNode* Cursor) {
  // A null cursor stays null instead of being passed to Next.
  return Cursor ? As<TListNode>(List.Next(Cursor)) : nullptr;
}

TNumberNode* NextCount(const TNodeList& List, TNumberNode* Cursor) {
  return Cursor ? As<TNumberNode>(List.Next(Cursor)) : nullptr;
}

template <class T>
T* AppendLevel(CalculationRun& Run, TNodeList& List, std::unique_ptr<T> Node) {
  // Node is released only after FaultPoint, so a throw there still frees it through the
  // unique_ptr.
  FaultPoint(Run);
  T* raw = Node.get();
  List.Append(Node.release());
  return raw;
}

TListNode* AppendModelCopies(CalculationRun& Run, TNodeList& Levels) {
  // The holder is appended before the copying, so the level keeps its entry even if copying fails
  // partway.
  TListNode* holder = AppendLevel(Run, Levels, std::make_unique<TListNode>());
  CopyModelRecords(Run.Work.Models, holder->Items);
  return holder;
}

void AppendGeneralizations(CalculationRun& Run, TNodeList& Levels, bool Reliability) {
  // The holder is appended even when the run is stopped, so this list still gets its entry for the
  // level.
  TListNode* holder = AppendLevel(Run, Levels, std::make_unique<TListNode>());
  if (!Run.Stopped())
    CreateGeneralizationDisjunctions(Run.Context, Run.Results.CandidateList, *holder,
                                     Reliability, Run.Results.DisjunctionCount,
                                     &Run.Work.GeneralizationOrder);
}

// The step's Reliability Dab holder and count at level Y.
void AppendStepEntries(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  // Both are reset first: when a cursor has run out or an append fails they stay null, which
  // StepListsPresent reads as a missing list.
  w.StepRelDabs = nullptr;
  w.StepRelDabCount = nullptr;
  if (!w.RelDabListsCursor || !w.RelDabCountsCursor) return;
  GuardedCall(Run, [&] {
    w.StepRelDabs = AppendLevel(Run, w.RelDabListsCursor->Items, std::make_unique<TListNode>());
    w.StepRelDabCount =
        AppendLevel(Run, w.RelDabCountsCursor->Items, std::make_unique<TCountNode>(0));
  });
}

// A calculated step whose lists an out-of-memory stop left unmade: the stop
// is recorded in those that exist.
void RecordStepMissing(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  // Only the lists that exist receive the stopped marker, and the generalization entries are
  // bounded by the current level bound.
  Run.State().StopFlag = true;
  if (w.StepRelDabs) AddStoppedDab(w.StepRelDabs->Items, *Run.Results.Markers.MarkerStopped);
  for (TListNode* level : {w.RelGeneralizationListsCursor, w.MAGeneralizationListsCursor})
    if (level)
      AddStoppedGeneralizations(level->Items, Run.Results.Markers.StoppedItem.get(),
                                Run.State().LevelBound);
}

void RunStep(CalculationRun& Run) {
  // The step's entries are appended before the strategies run, because StepListsPresent checks
  // them.
  AppendStepEntries(Run);
  RunStepStrategies(Run, RecordStepMissing);
}

bool ModelTestsWanted(const TCalculationOptions& o, const TCalculationState& s) {
  // IL calculates only step (L, L), which lies in the last pass, so its model tests run only when
  // the level bound has reached the level count.
  return o.cbAllexil || o.cbxil1 || (o.cbIL && s.LevelBound == s.LevelCount);
}

void TestModelsOfLevel(CalculationRun& Run) {
  if (Run.Options().cbstructuur) Run.ShowStep(107);
  TestModelRecords(Run, false);
}

}  // namespace

void TestModelRecords(CalculationRun& Run, bool AllLevels) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  s.ProgressItemTotal = w.AbnormalityRefCount + w.AbnormalityTotal;
  // Kept at least 1, so an empty model test still has a nonzero progress total.
  if (s.ProgressItemTotal == 0) s.ProgressItemTotal = 1;
  GuardedCall(
      Run,
      [&] {
        TestAbnormalitiesAndGeneralizationsInModels(
            Run.Context, w.ModelRecords, w.FoundModelCount, w.AbnormalityRefs,
            Run.Results.PredicateList, w.Constants, Run.Results.CandidateList, w.ConstantCount,
            AllLevels);
      },
      DroppingModels(Run));
}

void RunStepStrategies(CalculationRun& Run, void (*RecordMissing)(CalculationRun&)) {
  // Order: drop models left by a memory stop, show the step and reset progress. Then an
  // uncalculated step is only marked, and a calculated one without its lists goes to
  // RecordMissing. Otherwise Reliability runs, code 15 is shown, and Minimal Abnormality runs.
  DropModelsAfterMemoryStop(Run);
  const TCalculationOptions& o = Run.Options();
  if (o.cbstructuur) Run.ShowStep(107);
  Run.ShowStep(11);
  Run.State().ProgressDone = 0;
  if (!StepCalculated(o, Run.State())) {
    Run.Variant.MarkStepNotCalculated(Run);
    return;
  }
  if (!Run.Variant.StepListsPresent(Run)) {
    RecordMissing(Run);
    return;
  }
  if (o.cbreliability) Run.Variant.CalculateReliabilityStep(Run);
  Run.ShowStep(15);
  if (o.cbminimalabnormality) Run.Variant.CalculateMinimalAbnormalityStep(Run);
}

bool StepCalculated(const TCalculationOptions& o, const TCalculationState& s) {
  // The run's state supplies L = LevelCount, X = LevelBound and Y = ActiveLevel.
  return StepCalculated(o, s.LevelCount, s.LevelBound, s.ActiveLevel);
}

void LinkOwnConditions(const TNodeList& Candidates, const TNodeList& Abnormalities,
                       IMessageBox& Messages) {
  // The first abnormality of each text, as the walk from the first node finds it.
  std::unordered_map<std::string, TNamedValues*> byText;
  for (TNode* n : Abnormalities) byText.emplace(As<TNamedValues>(n)->Text, As<TNamedValues>(n));
  for (TNode* n : Candidates) {
    TFormulaItem* c = As<TFormulaItem>(n);
    // A negated atom has no abnormality of its own; it takes the atom's.
    const std::string key =
        !c->Text.empty() && c->Text[0] == '~' ? "!" + c->Text.substr(1) : "!" + c->Text;
    // The key is the atom text after "!": "~P(a)" and "P(a)" both look up "!P(a)", and an empty
    // text looks up "!".
    auto it = byText.find(key);
    if (it == byText.end()) {
      // The message is shown once for each unmatched candidate, and Own is set to null rather than
      // left as it was.
      Messages.Show(kTextNoOwnCondition);
      c->Own = nullptr;
    } else {
      c->Own = it->second;
    }
  }
}

void BuildModelRecords(CalculationRun& Run, TNodeList& Models, TNodeList& Records) {
  GuardedCall(
      Run,
      [&] {
        // Each record starts with new empty truth lists and a count block holding 0; only Flag and
        // N come from the model.
        for (TNode* n : Models) {
          FaultPoint(Run);
          const TModelNode* m = As<TModelNode>(n);
          auto record = std::make_unique<TOwningModelRecord>(
              m->Flag, m->N, std::make_unique<TListNode>(), std::make_unique<TListNode>(),
              std::make_unique<std::int64_t>(0));
          Records.Append(record.release());
        }
      },
      DroppingModels(Run));
  // Models is emptied even after a failed first loop, and then holds one copy of each record that
  // was made, sharing its lists.
  Models.Clear();
  GuardedCall(Run, [&] { CopyModelRecords(Records, Models); }, DroppingModels(Run));
}

void PreparePossibleGeneralizations(CalculationRun& Run) {
  ResultLists& r = Run.Results;
  TCalculationState& s = Run.State();
  Run.Windows.HideShowAllAndShowOne();
  r.DabCount = 0;
  Run.ShowStep(9001);
  GuardedCall(Run, [&] {
    CreatePossibleGeneralizations(r.PredicateList, r.CandidateList, Run.Work.PredicateCount,
                                  kAllSignPatterns);
  });
  // A list left half texts, half items would be read as items: drop it.
  if (!GuardedCall(Run, [&] { MakeFormulaItems(r.CandidateList); })) r.CandidateList.Clear();
  Run.ShowStep(9002);
  GuardedCall(Run, [&] {
    LinkOwnConditions(r.CandidateList, r.AbnormalityList, Run.Context.Messages);
  });
  // The outer loop of RunLevels starts at bound 1.
  s.LevelBound = 1;
}

bool SearchModels(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  ResultLists& r = Run.Results;
  // When the search is too large, the message is shown, the run stops, and ModelCount -1 marks
  // that no count exists.
  if (ModelSearchTooLarge(w.PredicateCount, w.ConstantCount, w.LetterCount)) {
    Run.Context.Messages.Show(
        ModelSearchTooLargeMessage(w.PredicateCount, w.ConstantCount, w.LetterCount));
    s.StopFlag = true;
    r.ModelCount = -1;
    return false;
  }
  // The progress total is 2 to the power predicates * constants + letters: with 2 predicates, 3
  // constants and 1 letter, 2^(2*3+1) = 128.
  s.ProgressTotal = PowerInt64(2, w.PredicateCount * w.ConstantCount + w.LetterCount);
  if (s.ProgressTotal == 0) s.ProgressTotal = 1;
  Run.ShowStep(900);
  s.ProgressDone = 0;
  // Models found before memory ran out are no use to anyone: they go
  // before the message, and the search counts as stopped.
  GuardedCall(
      Run,
      [&] {
        r.ModelCount = FindModels(r.SimpleDataList, r.PredicateList, w.Constants,
                                  w.PredicateCount, w.ConstantCount, w.Models,
                                  ShowModelProgress(Run.Context), CountModel(s),
                                  Run.Context.Clock, w.Letters, s.StopFlag);
      },
      [&] { w.Models.Clear(); });
  // A stopped search (by the user or for memory) has not seen every number:
  // no count, found or not.
  if (s.StopFlag) {
    r.ModelCount = -1;
    return false;
  }
  // Finding zero models ends the loops as well, while ModelCount keeps 0.
  return r.ModelCount != 0;
}

bool RunLevelsUpToModelRecords(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  PreparePossibleGeneralizations(Run);
  if (!SearchModels(Run)) return false;
  w.FoundModelCount = Run.Results.ModelCount;
  GuardedCall(Run, [&] {
    // Only the first holder's references are copied, and only when there is a first holder.
    if (!w.AbnormalityHolders.Empty())
      CopyRefList(As<TListNode>(w.AbnormalityHolders.First())->Items, w.AbnormalityRefs);
  });
  w.AbnormalityRefCount = CountNodes(w.AbnormalityRefs);
  BuildModelRecords(Run, w.Models, w.ModelRecords);
  // Returns true even when a guarded step above ran out of memory. The models of such a stop are
  // dropped here, and the loops check the stop flag before the model tests.
  DropModelsAfterMemoryStop(Run);
  return true;
}

void RunLevels(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  TCalculationState& s = Run.State();
  const TCalculationOptions& o = Run.Options();
  const CalculationVariant& v = Run.Variant;

  if (!RunLevelsUpToModelRecords(Run)) return;
  if (o.cbstructuur) {
    Run.ShowStep(101);
    Run.ShowStep(107);
  }
  // Unreliable is cleared before the first pass and after every pass, so no pass sees another
  // pass's entries.
  w.Unreliable.Clear();
  // With LevelCount 3 the passes are X = 1, 2, 3. Pass X has X level entries, so its inner loop
  // normally runs Y = 1 .. X, six steps in all.
  while (s.LevelBound <= s.LevelCount) {
    Run.ShowStep(10);
    v.PrepareLevel(Run);
    if (ModelTestsWanted(o, s) && !s.StopFlag) TestModelsOfLevel(Run);
    v.StartLevelIterators(Run);
    s.ActiveLevel = 1;
    // The walk ends when the Reliability generalization cursor runs out; other cursors that ran
    // out earlier are caught by StepListsPresent.
    while (w.RelGeneralizationListsCursor) {
      RunStep(Run);
      v.NextLevelIterators(Run);
      ++s.ActiveLevel;
    }
    ++s.LevelBound;
    if (o.cbstructuur) Run.ShowStep(107);
    w.Unreliable.Clear();
    // The next bound's model tests add to the models' abnormalities: no
    // search of this bound comes back.
    w.DabMemo.Clear();
  }
  if (o.cbstructuur) Run.ShowStep(108);
}

void PrepareLevel(CalculationRun& Run) {
  ResultLists& r = Run.Results;
  PrepareLevelSharedGroup(Run);
  // The CIL build adds its own Reliability Dab lists and counts after the shared group.
  GuardedCall(Run, [&] {
    AppendLevel(Run, r.RelDabLists, std::make_unique<TListNode>());
    AppendLevel(Run, r.RelDabCounts, std::make_unique<TListNode>());
  });
}

void PrepareLevelSharedGroup(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  ResultLists& r = Run.Results;
  Run.ShowStep(1011);
  DropModelsAfterMemoryStop(Run);
  // A failure partway leaves the later lists one level short; their cursors are then null at that
  // level, and the step is recorded as missing.
  GuardedCall(
      Run,
      [&] {
        AppendModelCopies(Run, w.RelLevelModels);
        AppendLevel(Run, r.MASetLists, std::make_unique<TListNode>());
        AppendGeneralizations(Run, r.RelGeneralizationLists, true);
        // Each level's model counts start at the count the search found.
        AppendLevel(Run, r.RelModelCounts, std::make_unique<TNumberNode>(r.ModelCount));
        Run.ShowStep(1012);
        AppendModelCopies(Run, w.MALevelModels);
        AppendLevel(Run, r.MADabLists, std::make_unique<TListNode>());
        AppendLevel(Run, r.MADabCounts, std::make_unique<TListNode>());
        AppendLevel(Run, r.MASetCounts, std::make_unique<TListNode>());
        AppendGeneralizations(Run, r.MAGeneralizationLists, false);
        AppendLevel(Run, r.MAModelCounts, std::make_unique<TNumberNode>(r.ModelCount));
      },
      DroppingModels(Run));
}

void StartLevelIterators(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  ResultLists& r = Run.Results;
  // Every cursor starts at level 1's entry, and NextLevelIterators moves each one level on, so all
  // of them point at level Y together.
  StartStrategyCursors(Run);
  w.RelDabListsCursor = As<TListNode>(r.RelDabLists.First());
  w.RelDabCountsCursor = As<TListNode>(r.RelDabCounts.First());
}

void NextLevelIterators(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  ResultLists& r = Run.Results;
  NextStrategyCursors(Run);
  w.RelDabListsCursor = NextLevel(r.RelDabLists, w.RelDabListsCursor);
  w.RelDabCountsCursor = NextLevel(r.RelDabCounts, w.RelDabCountsCursor);
}

void StartStrategyCursors(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  ResultLists& r = Run.Results;
  w.RelLevelModelsCursor = As<TListNode>(w.RelLevelModels.First());
  w.MALevelModelsCursor = As<TListNode>(w.MALevelModels.First());
  w.RelModelCountCursor = As<TNumberNode>(r.RelModelCounts.First());
  w.MAModelCountCursor = As<TNumberNode>(r.MAModelCounts.First());
  w.MADabListsCursor = As<TListNode>(r.MADabLists.First());
  w.MADabCountsCursor = As<TListNode>(r.MADabCounts.First());
  w.MASetListsCursor = As<TListNode>(r.MASetLists.First());
  w.MASetCountsCursor = As<TListNode>(r.MASetCounts.First());
  w.RelGeneralizationListsCursor = As<TListNode>(r.RelGeneralizationLists.First());
  w.MAGeneralizationListsCursor = As<TListNode>(r.MAGeneralizationLists.First());
}

void NextStrategyCursors(CalculationRun& Run) {
  CalculationWork& w = Run.Work;
  ResultLists& r = Run.Results;
  w.RelLevelModelsCursor = NextLevel(w.RelLevelModels, w.RelLevelModelsCursor);
  w.MALevelModelsCursor = NextLevel(w.MALevelModels, w.MALevelModelsCursor);
  w.RelModelCountCursor = NextCount(r.RelModelCounts, w.RelModelCountCursor);
  w.MAModelCountCursor = NextCount(r.MAModelCounts, w.MAModelCountCursor);
  w.MADabListsCursor = NextLevel(r.MADabLists, w.MADabListsCursor);
  w.MADabCountsCursor = NextLevel(r.MADabCounts, w.MADabCountsCursor);
  w.MASetListsCursor = NextLevel(r.MASetLists, w.MASetListsCursor);
  w.MASetCountsCursor = NextLevel(r.MASetCounts, w.MASetCountsCursor);
  w.RelGeneralizationListsCursor =
      NextLevel(r.RelGeneralizationLists, w.RelGeneralizationListsCursor);
  w.MAGeneralizationListsCursor = NextLevel(r.MAGeneralizationLists, w.MAGeneralizationListsCursor);
}

void MarkStepNotCalculatedCil(CalculationRun& Run) {
  // Guarded, so an out-of-memory failure while marking only stops the run.
  GuardedCall(Run, [&] { MarkStepNotCalculated(Run.Context, Run.Work, Run.Results); });
}

bool StepListsPresent(const CalculationRun& Run) {
  const CalculationWork& w = Run.Work;
  // Any null cursor or step holder means a list lacks its entry for this level, so the step cannot
  // be calculated.
  return w.RelLevelModelsCursor && w.MALevelModelsCursor && w.RelModelCountCursor &&
         w.MAModelCountCursor && w.StepRelDabs && w.StepRelDabCount && w.MADabListsCursor &&
         w.MADabCountsCursor && w.MASetListsCursor && w.MASetCountsCursor &&
         w.RelGeneralizationListsCursor && w.MAGeneralizationListsCursor;
}
