/*
 * Builds the show-one listing: rows for one Dab or set, picked by number or by level, or the Dabs
 * that a level's generalisations use. ShowOneListing resets the stop flag and refresh time, then
 * runs TShowOneWork. ListByNumber finds a step with LocateStep, LocateLastLevelStep or
 * LocateSingleDabSet and walks it. ShowUsedOnly first collects the wanted Dabs from a
 * generalisation level, then lists them from a step. Everything shares state_.StopFlag, which the
 * user, a node without Ref, or a walk past the wanted number can set. Progress goes through
 * ProgressTotal and ProgressDone. The returned text explains a miss and is empty otherwise.
 */
#include "show_one.h"

#include <algorithm>

#include "printer.h"
#include "partners.h"

namespace {

// First argument of FormatFormula for the third cell of every listed row.
constexpr std::uint8_t kShortContext = 14;

// The error rows of a missing level or step.
struct TMissingRows {
  const char* LevelText;
  const char* LevelNumber;
  const char* StepText;
  const char* StepNumber;
};

class TShowOneWork {
 public:
  TShowOneWork(const ResultLists& Results, const TShowOneRequest& Request, TListingWork& Work,
               const std::function<void(bool)>& ShowCheckBar)
      : results_(Results), request_(Request), work_(Work), showCheckBar_(ShowCheckBar),
        state_(Work.State) {}

  void ListByNumber(const TShowOneView& View);
  void ShowUsedOnly(const TShowOneView& View);
  const std::string& NotFound() const { return notFound_; }

 private:
  // True, after the error row, when the step is missing.
  bool Missing(const TStepAt& At, const TMissingRows& Rows) {
    // Only a missing level or step adds a row; otherwise the caller goes on to walk.
    if (At.Absent == TStepAt::Missing::None) return false;
    const bool level = At.Absent == TStepAt::Missing::Level;
    // An error row has "0" in its first and last cells. Its text and number depend on whether the
    // level or the step is missing.
    work_.AddRow("0", level ? Rows.LevelText : Rows.StepText,
                 level ? Rows.LevelNumber : Rows.StepNumber, "0");
    return true;
  }
  // Counts every Dab once from 0 against the step's count.
  void WalkDabStep(const TStepAt& At);
  void WalkSetStep(const TStepAt& At);
  // After a walk that the user did not stop: words for the user when no Dab
  // or set has the wanted number (or level), with how many the step holds.
  void NoteWhenNotFound(const char* Noun, std::int64_t Count);
  void ShowDabIfWanted(const TDabTreeNode& Node, std::string Text, std::int64_t MaxLevel);
  void ShowSetIfWanted(const TChoiceSet& Set);
  // The used-only listing of one strategy; false when it ended at a missing part.
  bool UsedReliability(const TShowOneView& View, TNodeList& Wanted);
  bool UsedMinimalAbnormality(const TShowOneView& View, TNodeList& Wanted);
  bool CollectUsed(const TNodeList& Generalizations, const TShowOneView& View,
                   std::int64_t Key, TNodeList& Wanted);
  void ListStepDabs(const TStepAt& At, const TNodeList& Wanted);

  const ResultLists& results_;
  const TShowOneRequest& request_;
  TListingWork& work_;
  const std::function<void(bool)>& showCheckBar_;
  TCalculationState& state_;
  // Row number of the item being looked at. The Dab walk counts up before each leaf and the set
  // walk after each set, so both start numbering at 1.
  std::int64_t counter_ = 0;
  // What the walk met: the wanted number (or level), a number past it, and
  // the highest Dab level.
  bool found_ = false;
  bool passed_ = false;
  std::int64_t topLevel_ = 0;
  std::string notFound_;
};

// "there are 12 Dabs", "there is 1 set", "there are no Dabs".
std::string ThereAre(std::int64_t Count, const std::string& Noun) {
  if (Count == 0) return "there are no " + Noun + "s";
  if (Count == 1) return "there is 1 " + Noun;
  return "there are " + std::to_string(Count) + " " + Noun + "s";
}

// By number with Wanted 20 and 12 Dabs, the note is "No Dab has the number 20; there are 12
// Dabs.". By level with Wanted 5 and a highest level of 3, it is "No Dab has level 5; the highest
// level is 3.".
void TShowOneWork::NoteWhenNotFound(const char* Noun, std::int64_t Count) {
  // A stop that passing the wanted number did not cause came from the user
  // (or a broken trie, which has said so): the walk did not see everything.
  if (found_ || (state_.StopFlag && !passed_)) return;
  const std::string wanted = std::to_string(request_.Wanted);
  if (request_.ByLevel)
    notFound_ = "No Dab has level " + wanted + "; " +
                (Count > 0 ? "the highest level is " + std::to_string(topLevel_)
                           : ThereAre(Count, Noun)) +
                ".";
  else
    notFound_ = std::string("No ") + Noun + " has the number " + wanted + "; " +
                ThereAre(Count, Noun) + ".";
}

void TShowOneWork::ListByNumber(const TShowOneView& View) {
  // Four cases. M.A. with the abnormality box checked and the view shown walks Dab lists. M.A.
  // otherwise walks set lists. Reliability with a single Dab list walks that one set, and
  // reliability otherwise walks the Dab list of the chosen level and step. In the M.A. cases a
  // checked IL means the last level's step.
  if (!View.Reliability && View.AbnChecked && View.ViewShown) {
    const TStepAt at =
        View.ILChecked ? LocateLastLevelStep(results_.MADabLists, results_.MADabCounts, true)
                       : LocateStep(results_.MADabLists, results_.MADabCounts, View.Level, View.Step);
    if (!Missing(at, {"LEVEL too high", "ERROR 0031", "LEVEL too high", "ERROR 003"}))
      WalkDabStep(at);
  } else if (!View.Reliability) {
    const TStepAt at =
        View.ILChecked ? LocateLastLevelStep(results_.MASetLists, results_.MASetCounts, true)
                       : LocateStep(results_.MASetLists, results_.MASetCounts, View.Level, View.Step);
    if (!Missing(at, {"LEVEL too high", "ERROR 003", "LEVEL too high", "ERROR 003"})) WalkSetStep(at);
  } else if (View.SingleDabList) {
    // No level or step to locate: the calculation's one Dab set.
    const TStepAt at = LocateSingleDabSet(results_);
    if (!Missing(at, {"LEVEL too high", "ERROR 003", "LEVEL too high", "ERROR 003"}))
      WalkDabStep(at);
  } else {
    const TStepAt at =
        LocateStep(results_.RelDabLists, results_.RelDabCounts, View.Level, View.Step);
    if (!Missing(at, {"LEVEL too high", "ERROR 003", "Step too high", "ERROR 004"}))
      WalkDabStep(at);
  }
}

void TShowOneWork::WalkDabStep(const TStepAt& At) {
  showCheckBar_(true);
  // Progress restarts from 0 against the located step's value, passed through AtLeastOne.
  state_.ProgressTotal = AtLeastOne(At.Value());
  state_.ProgressDone = 0;
  counter_ = 0;
  for (TNode* Group : At.Step->Items) {
    // A stop is checked before each group and each root, so no further tree is entered after it.
    if (state_.StopFlag) break;
    for (TNode* Root : As<TModelNode>(Group)->Children) {
      if (state_.StopFlag) break;
      // Each root starts with empty text and level 0; both build up on the way down.
      ShowDabIfWanted(*As<TDabTreeNode>(Root), {}, 0);
    }
  }
  // A walk that was not stopped has counted every Dab of the step.
  NoteWhenNotFound("Dab", counter_);
}

void TShowOneWork::WalkSetStep(const TStepAt& At) {
  showCheckBar_(true);
  state_.ProgressDone = 0;
  state_.ProgressTotal = AtLeastOne(At.Value());
  // Sets are numbered from 1, and the count rises after each set, so a set's row shows its
  // position in the step.
  counter_ = 1;
  for (TNode* Set : At.Step->Items) {
    if (state_.StopFlag) break;
    ShowSetIfWanted(*As<TChoiceSet>(Set));
    ++counter_;
  }
  // The set count comes from the step itself, since counter_ stops wherever the walk stopped.
  NoteWhenNotFound("set", CountNodes(At.Step->Items));
}

void TShowOneWork::ShowDabIfWanted(const TDabTreeNode& Node, std::string Text,
                                   std::int64_t MaxLevel) {
  if (!Node.Ref) {
    // Stopping here also keeps NoteWhenNotFound silent, because passed_ stays false.
    work_.Message(" Error 701 - Memory allocation fault.");
    state_.StopFlag = true;
    return;
  }
  // MaxLevel becomes the highest Ref level on the path from the root, and Text joins every Ref
  // text along that path.
  MaxLevel = std::max<std::int64_t>(MaxLevel, Node.Ref->Level);
  Text = ExtendDabText(Text, Node.Ref->Text);
  // Inner nodes only pass text and level down; only leaves are counted and listed as Dabs.
  if (!Node.Children.Empty()) {
    for (TNode* Child : Node.Children) {
      if (state_.StopFlag) break;
      ShowDabIfWanted(*As<TDabTreeNode>(Child), Text, MaxLevel);
    }
    return;
  }
  ++counter_;
  work_.Tick();
  topLevel_ = std::max(topLevel_, MaxLevel);
  // By number with Wanted 3, leaves 1 and 2 are listed only with All, 3 is listed, and leaf 4
  // stops the walk. By level, every leaf whose path level equals Wanted is listed. With All, lower
  // levels are listed too, and higher ones are skipped.
  const std::int64_t key = request_.ByLevel ? MaxLevel : counter_;
  found_ = found_ || key == request_.Wanted;
  if (key > request_.Wanted) {
    // By number the walk is over once the wanted number is passed; by level
    // the whole step is walked.
    if (!request_.ByLevel) {
      passed_ = true;
      state_.StopFlag = true;
    }
    return;
  }
  if (key < request_.Wanted && !request_.All) return;
  work_.AddRow(std::to_string(counter_), ExpandAbnormalities(Text),
               FormatFormula(kShortContext, Text), std::to_string(MaxLevel));
}

void TShowOneWork::ShowSetIfWanted(const TChoiceSet& Set) {
  work_.Tick();
  found_ = found_ || Set.Number == request_.Wanted;
  // The set walk stops at the first set whose number is above Wanted.
  if (Set.Number > request_.Wanted) {
    passed_ = true;
    state_.StopFlag = true;
    return;
  }
  if (Set.Number != request_.Wanted && !request_.All) return;
  std::string text;
  JoinReferenceTexts(Set.Members, text);
  // A set whose joined member texts are empty gives no row.
  if (!text.empty())
    work_.AddRow(std::to_string(counter_), ExpandAbnormalities(text),
                 FormatFormula(kShortContext, text), "");
}

bool TShowOneWork::CollectUsed(const TNodeList& Generalizations, const TShowOneView& View,
                               std::int64_t Key, TNodeList& Wanted) {
  // A checked IL takes the last generalisation level, otherwise View.Level's element. A missing
  // element ends the listing after an error row.
  TNode* level = View.ILChecked ? Generalizations.Last : LevelElement(Generalizations, View.Level);
  if (!level) {
    work_.AddRow("0", "Level too high", "Error 03", "0");
    return false;
  }
  // Collecting shows progress against ten times the disjunction count, starting at 1.
  state_.ProgressTotal = AtLeastOne(results_.DisjunctionCount * 10);
  state_.ProgressDone = 1;
  // Key is 0 for the single Dab list and for M.A. with IL checked, and View.Step otherwise.
  CollectDabNumbers(As<TListNode>(level)->Items, Wanted, work_, Key);
  return true;
}

void TShowOneWork::ListStepDabs(const TStepAt& At, const TNodeList& Wanted) {
  state_.ProgressTotal = AtLeastOne(At.Value() * 10);
  // For a step value of 4, the total is 40 passed through AtLeastOne, and done is 5.
  state_.ProgressDone = At.Value() + 1;
  ListWantedDabs(*At.Step, Wanted, work_);
}

bool TShowOneWork::UsedReliability(const TShowOneView& View, TNodeList& Wanted) {
  if (View.SingleDabList) {
    // The generalisations of any step; the Dabs of the one set.
    if (!CollectUsed(results_.RelGeneralizationLists, View, 0, Wanted)) return false;
    const TStepAt at = LocateSingleDabSet(results_);
    if (Missing(at, {"Level too high", "Error 03", "Level too high", "Error 03"})) return false;
    ListStepDabs(at, Wanted);
    return true;
  }
  if (!CollectUsed(results_.RelGeneralizationLists, View, View.Step, Wanted)) return false;
  const TStepAt at =
      View.ILChecked ? LocateLastLevelStep(results_.RelDabLists, results_.RelDabCounts, true)
                     : LocateStep(results_.RelDabLists, results_.RelDabCounts, View.Level, View.Step);
  // With IL checked, a missing step reports "Level too high" instead of "Step too high".
  const TMissingRows rows =
      View.ILChecked ? TMissingRows{"LEVEL too high", "ERROR 003", "Level too high", "Error 03"}
                     : TMissingRows{"LEVEL too high", "ERROR 003", "Step too high", "ERROR 004"};
  if (Missing(at, rows)) return false;
  ListStepDabs(at, Wanted);
  return true;
}

bool TShowOneWork::UsedMinimalAbnormality(const TShowOneView& View, TNodeList& Wanted) {
  if (!CollectUsed(results_.MAGeneralizationLists, View, View.ILChecked ? 0 : View.Step, Wanted))
    return false;
  const TMissingRows rows{"Level too high", "Error 03", "Step too high", "Error 04"};
  // A checked IL and the unchecked abnormality box both list pairs from a set step; only the
  // abnormality box lists from a Dab step.
  if (View.ILChecked) {
    const TStepAt at = LocateLastLevelStep(results_.MASetLists, results_.MASetCounts, true);
    if (Missing(at, rows)) return false;
    ListPairedDabs(*at.Step, Wanted, work_);
  } else if (View.AbnChecked) {
    const TStepAt at =
        LocateStep(results_.MADabLists, results_.MADabCounts, View.Level, View.Step);
    if (Missing(at, rows)) return false;
    ListStepDabs(at, Wanted);
  } else {
    const TStepAt at =
        LocateStep(results_.MASetLists, results_.MASetCounts, View.Level, View.Step);
    if (Missing(at, rows)) return false;
    ListPairedDabs(*at.Step, Wanted, work_);
  }
  return true;
}

void TShowOneWork::ShowUsedOnly(const TShowOneView& View) {
  TNodeList wanted;
  // The check bar is shown for the whole used-only listing and hidden again even when a part was
  // missing.
  showCheckBar_(true);
  const bool listed =
      View.Reliability ? UsedReliability(View, wanted) : UsedMinimalAbnormality(View, wanted);
  // The stopped row is added only when the listing got as far as its step; an early false return
  // has already added its error row.
  if (listed && state_.StopFlag) work_.AddRow("0", kTextStoppedByUser, "", "0");
  showCheckBar_(false);
}

}  // namespace

std::string ShowOneListing(const ResultLists& Results, const TShowOneView& View,
                           const TShowOneRequest& Request, TListingWork& Work,
                           const std::function<void(bool)>& ShowCheckBar) {
  // Both are reset before every listing, so a stop left over from earlier work does not end this
  // one at once.
  Work.State.LastRefreshTime = Work.Clock.TimeOfDay();
  Work.State.StopFlag = false;
  TShowOneWork walk(Results, Request, Work, ShowCheckBar);
  if (Request.UsedOnly)
    walk.ShowUsedOnly(View);
  else
    walk.ListByNumber(View);
  // Empty unless a walk missed the wanted Dab or set; the used-only listing never sets it.
  return walk.NotFound();
}
