/*
 * Builds the marker records and the placeholder nodes that stand for stopped or uncalculated
 * results. The markers are made once in ResultMarkers. MakeMarkerDabGroup and MakeMarkerSet wrap a
 * non-owning reference to a marker in a Dab group or a choice set. The Add functions append these
 * placeholders to lists. MarkLevelNotCalculated and MarkStepNotCalculated replace the active
 * level's entries through the cursors of CalculationWork.
 */
#include "result_lists.h"

#include "long_work.h"

ResultMarkers::ResultMarkers()
    : MarkerStopped(std::make_unique<TNamedValues>(kTextStoppedByUser, 1, 0)),
      MarkerNotCalculated(std::make_unique<TNamedValues>(kTextNotCalculated, 1, 0)),
      StoppedItem(std::make_unique<TFormulaItem>(kTextStoppedByUser, 0, false)) {}

std::unique_ptr<TModelNode> MakeMarkerDabGroup(TNamedValues& Marker, std::int64_t N) {
  auto group = std::make_unique<TModelNode>(1, N);
  auto root = std::make_unique<TDabTreeNode>(&Marker);
  group->Children.Append(root.release());
  return group;
}

std::unique_ptr<TChoiceSet> MakeMarkerSet(TNamedValues& Marker, std::int64_t Number) {
  auto set = std::make_unique<TChoiceSet>(Number);
  auto member = std::make_unique<TRefNode>(&Marker);
  set->Members.Append(member.release());
  return set;
}

// Both groups are made before either goes into Dabs, so an allocation failure leaves the list
// unchanged. Example: three Dabs become five groups, with a marker first and last.
void AddStoppedDab(TNodeList& Dabs, TNamedValues& Marker) {
  auto last = MakeMarkerDabGroup(Marker, 1);
  if (!Dabs.Empty()) {
    // Dabs were found before the stop: the marker goes first as well.
    auto first = MakeMarkerDabGroup(Marker, 1);
    Dabs.Insert(first.release());
  }
  Dabs.Append(last.release());
}

void AddStoppedSet(TNodeList& Sets, TNamedValues& Marker) {
  Sets.Append(MakeMarkerSet(Marker, 0).release());
}

namespace {

// A derivable and a non-derivable record with Text, without components or
// implication form.
void AppendPlaceholderGeneralizations(TNodeList& Generalizations, const std::string& Text,
                                      std::int32_t Level) {
  // Non-derivable follows derivable. Both have zero counts and a null component pointer, and Text
  // is passed twice.
  for (std::uint8_t derivable : {std::uint8_t{1}, std::uint8_t{0}}) {
    auto g = std::make_unique<TGeneralization>(derivable, 0, 0, 0, 0, Level, nullptr, Text, Text);
    Generalizations.Append(g.release());
  }
}

// One step holder whose only entry is Entry.
std::unique_ptr<TListNode> StepHolderOf(std::unique_ptr<TNode> Entry) {
  auto holder = std::make_unique<TListNode>();
  holder->Items.Append(Entry.release());
  return holder;
}

// A null cursor changes nothing; Step is then freed by its unique_ptr.
void ReplaceSteps(TListNode* Level, std::unique_ptr<TListNode> Step) {
  if (!Level) return;
  Level->Items.Clear();
  Level->Items.Append(Step.release());
}

// These placeholders get level 0, not the bound that AddStoppedGeneralizations uses.
void ReplaceGeneralizations(TListNode* Level, const std::string& Text) {
  if (!Level) return;
  Level->Items.Clear();
  AppendPlaceholderGeneralizations(Level->Items, Text, 0);
}

}  // namespace

void AddStoppedGeneralizations(TNodeList& Generalizations, const TFormulaItem* Item,
                               std::int32_t LevelBound) {
  if (!Item || Item->Text.empty()) return;
  AppendPlaceholderGeneralizations(Generalizations, Item->Text, LevelBound);
}

void MarkLevelNotCalculated(CalculationWork& Work, ResultLists& Results) {
  TNamedValues& marker = *Results.Markers.MarkerNotCalculated;
  // The Dab placeholders here carry N 0, where stop groups carry 1.
  ReplaceSteps(Work.MADabListsCursor, StepHolderOf(MakeMarkerDabGroup(marker, 0)));
  ReplaceSteps(Work.MASetListsCursor, StepHolderOf(MakeMarkerSet(marker, 0)));
  ReplaceGeneralizations(Work.RelGeneralizationListsCursor, marker.Text);
  ReplaceGeneralizations(Work.MAGeneralizationListsCursor, marker.Text);
}

void MarkStepNotCalculated(CalculationContext& Context, CalculationWork& Work,
                           ResultLists& Results) {
  Guarded(Context, [&] {
    // The group is made before the step's list is emptied, so a failed allocation leaves the old
    // Dabs in place.
    if (Work.StepRelDabs) {
      auto group = MakeMarkerDabGroup(*Results.Markers.MarkerNotCalculated, 0);
      Work.StepRelDabs->Items.Clear();
      Work.StepRelDabs->Items.Append(group.release());
    }
    MarkLevelNotCalculated(Work, Results);
  });
}
