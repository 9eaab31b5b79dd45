/*
 * Tests the placeholder entries that stand in for results: the stop and not-calculated markers,
 * the stopped Dab groups, sets and generalisations appended to a list, and the marking of a step
 * or a level as not calculated through the level cursors of a CalculationWork. Nodes and Count
 * flatten a list for indexing and counting. MarkerOfGroup and MarkerOfSet recognise the one-marker
 * shapes the placeholders take and return the marker they refer to. NotCalculatedTest builds one
 * level of every per-level list before each test, so each test starts from the same cursors and
 * step holders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "headless_progress.h"
#include "headless_services.h"
#include "long_work.h"
#include "progress_reporter.h"
#include "result_lists.h"

namespace {

// Copies the node pointers in iteration order so tests can index and compare positions; the nodes
// stay owned by List.
std::vector<TNode*> Nodes(const TNodeList& List) {
  std::vector<TNode*> out;
  for (TNode* n : List) out.push_back(n);
  return out;
}

// Walks the whole list through Nodes, so an empty list gives 0.
std::int64_t Count(const TNodeList& List) { return static_cast<std::int64_t>(Nodes(List).size()); }

// The one abnormality a marker group or marker set refers to, or null when
// the node is not shaped that way.
const TNamedValues* MarkerOfGroup(TNode* Node, std::int64_t N) {
  // Needs a TModelNode with Flag 1 and the asked N, and exactly one child: AtMostOne together with
  // not Empty means one. Stop groups are checked with N 1 and not-calculated groups with N 0.
  auto* g = dynamic_cast<TModelNode*>(Node);
  if (!g || g->Flag != 1 || g->N != N || !g->Children.AtMostOne() || g->Children.Empty()) {
    return nullptr;
  }
  // The single child must be a TDabTreeNode without children; its Ref is the marker, and any other
  // shape gives null.
  auto* root = dynamic_cast<TDabTreeNode*>(g->Children.First());
  return root && root->Children.Empty() ? root->Ref : nullptr;
}

const TNode* MarkerOfSet(TNode* Node, std::int64_t Number) {
  // A set matches only with the asked Number and exactly one member, and that member must be a
  // TRefNode.
  auto* s = dynamic_cast<TChoiceSet*>(Node);
  if (!s || s->Number != Number || s->Members.Empty() || !s->Members.AtMostOne()) return nullptr;
  auto* ref = dynamic_cast<TRefNode*>(s->Members.First());
  return ref ? ref->Ref : nullptr;
}

TEST(Markers, TextsLevelsAndNumbers) {
  const ResultMarkers m;
  struct Case {
    const TNamedValues* Marker;
    const char* Text;
  };
  // Both markers are checked for level 1 and number 0, so only their texts tell them apart.
  for (const Case& c : {Case{m.MarkerStopped.get(), "STOPPED BY USER"},
                        Case{m.MarkerNotCalculated.get(), "NOT CALCULATED"}}) {
    EXPECT_EQ(c.Marker->Text, c.Text);
    EXPECT_EQ(c.Marker->Level, 1);
    EXPECT_EQ(c.Marker->Number, 0);
  }
  // The stopped item is checked separately: level 0, with no Impl value.
  EXPECT_EQ(m.StoppedItem->Text, "STOPPED BY USER");
  EXPECT_EQ(m.StoppedItem->Level, 0);
  EXPECT_FALSE(m.StoppedItem->Impl.has_value());
}

class PlaceholderTest : public ::testing::Test {
 protected:
  ResultMarkers markers;
  TNamedValues abnormality{"!Px", 1, 1};
  TNamedValues& stopped() { return *markers.MarkerStopped; }
};

// k Dab groups found before the stop: k = 0 gives the single stop group,
// otherwise the groups come between a stop group first and last.
TEST_F(PlaceholderTest, StoppedDabWithZeroAndKGroups) {
  struct Case {
    int Found;
    std::size_t Size;
  };
  // Found groups against list size: 0 gives 1 (the lone stop group), 1 gives 3 and 3 gives 5, that
  // is k + 2 when k > 0.
  for (Case c : {Case{0, 1}, Case{1, 3}, Case{3, 5}}) {
    SCOPED_TRACE(c.Found);
    TNodeList dabs;
    std::vector<TNode*> found;
    for (int i = 0; i < c.Found; ++i) {
      auto g = MakeMarkerDabGroup(abnormality, 2);
      found.push_back(g.get());
      dabs.Append(g.release());
    }
    AddStoppedDab(dabs, stopped());
    const std::vector<TNode*> nodes = Nodes(dabs);
    ASSERT_EQ(nodes.size(), c.Size);
    EXPECT_EQ(MarkerOfGroup(nodes.front(), 1), &stopped());
    EXPECT_EQ(MarkerOfGroup(nodes.back(), 1), &stopped());
    // The groups found keep their identity and order between the first and last stop group.
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(nodes[i + 1], found[i]);
    // With groups found, the opening and closing stop groups are two distinct nodes; with none,
    // the single group is both front and back.
    if (c.Found > 0) {
      EXPECT_NE(nodes.front(), nodes.back());
    }
  }
}

TEST_F(PlaceholderTest, StoppedSetComesLast) {
  TNodeList sets;
  sets.Append(MakeMarkerSet(abnormality, 1).release());
  AddStoppedSet(sets, stopped());
  const auto nodes = Nodes(sets);
  ASSERT_EQ(nodes.size(), 2u);
  // The stopped set refers to the stop marker with Number 0, and the set already there stays first
  // with Number 1.
  EXPECT_EQ(MarkerOfSet(nodes[1], 0), &stopped());
  EXPECT_EQ(MarkerOfSet(nodes[0], 1), &abnormality);
}

TEST_F(PlaceholderTest, StoppedGeneralizationsDerivableThenNot) {
  TNodeList gens;
  // Level 3 is passed in; both generalisations must carry it, the first derivable and the second
  // not.
  AddStoppedGeneralizations(gens, markers.StoppedItem.get(), 3);
  const auto nodes = Nodes(gens);
  ASSERT_EQ(nodes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    auto* g = As<TGeneralization>(nodes[i]);
    EXPECT_EQ(g->Derivable, i == 0 ? 1 : 0);
    EXPECT_EQ(g->Text, "STOPPED BY USER");
    EXPECT_EQ(g->Level, 3);
    EXPECT_EQ(g->FromPart, 0);
    EXPECT_EQ(g->DabNumber, 0);
    EXPECT_EQ(g->Depth, 0);
    EXPECT_EQ(g->Step, 0);
    EXPECT_EQ(g->Components, nullptr);
    EXPECT_FALSE(g->Impl.has_value());
    EXPECT_TRUE(g->Conditions.Empty());
  }
}

TEST_F(PlaceholderTest, StoppedGeneralizationsNeedAnItemWithText) {
  TNodeList gens;
  // A null item and an item with empty text each leave the list untouched.
  AddStoppedGeneralizations(gens, nullptr, 1);
  TFormulaItem empty("", 0, false);
  AddStoppedGeneralizations(gens, &empty, 1);
  EXPECT_TRUE(gens.Empty());
}

// One level of every per-level list, with the element cursors of the level
// loops pointing at it, as they stand when a step is not calculated.
class NotCalculatedTest : public ::testing::Test {
 protected:
  TCalculationState state;
  TCalculationOptions options;
  ManualClock clock;
  RecordingMessageBox messages;
  // Members are built in declaration order, so state, options, clock and messages exist before the
  // view, reporter and context that take them by reference; reordering these fields would hand
  // over references to unbuilt members.
  HeadlessProgressView view{state};
  ProgressReporter reporter{state, options, view};
  CalculationContext context{state, options, clock, messages, reporter};
  ResultLists results;
  CalculationWork work;
  TNamedValues abnormality{"!Px", 1, 1};

  TListNode* AppendLevel(TNodeList& List) {
    // The list takes the new node; the returned pointer serves as the level's cursor.
    auto* h = new TListNode;
    List.Append(h);
    return h;
  }

  void SetUp() override {
    work.RelDabListsCursor = AppendLevel(results.RelDabLists);
    work.RelDabCountsCursor = AppendLevel(results.RelDabCounts);
    work.MADabListsCursor = AppendLevel(results.MADabLists);
    work.MADabCountsCursor = AppendLevel(results.MADabCounts);
    work.MASetListsCursor = AppendLevel(results.MASetLists);
    work.MASetCountsCursor = AppendLevel(results.MASetCounts);
    work.RelGeneralizationListsCursor = AppendLevel(results.RelGeneralizationLists);
    work.MAGeneralizationListsCursor = AppendLevel(results.MAGeneralizationLists);
    // Two earlier steps with Minimal Abnormality entries, then the new step.
    for (int step = 0; step < 2; ++step) {
      auto dabs = std::make_unique<TListNode>();
      dabs->Items.Append(MakeMarkerDabGroup(abnormality, 1).release());
      work.MADabListsCursor->Items.Append(dabs.release());
      auto sets = std::make_unique<TListNode>();
      sets->Items.Append(MakeMarkerSet(abnormality, 1).release());
      work.MASetListsCursor->Items.Append(sets.release());
    }
    work.RelGeneralizationListsCursor->Items.Append(
        new TGeneralization(1, 0, 0, 0, 0, 1, nullptr, "(\x22x)Px", ""));
    // StepRelDabs is appended to the level, so the list owns it while work keeps a pointer to it;
    // it starts with one real group that the marking replaces.
    work.StepRelDabs = new TListNode;
    work.StepRelDabs->Items.Append(MakeMarkerDabGroup(abnormality, 1).release());
    work.RelDabListsCursor->Items.Append(work.StepRelDabs);
    // The step's count node starts at 0 and is appended to the count level, which then holds
    // exactly one entry.
    work.StepRelDabCount = new TCountNode(0);
    work.RelDabCountsCursor->Items.Append(work.StepRelDabCount);
  }

  const TNamedValues* notCalculated() const { return results.Markers.MarkerNotCalculated.get(); }

  // A placeholder level holds exactly two generalisations: derivable then not, both reading NOT
  // CALCULATED at level 0 and step 0.
  void ExpectPlaceholderGeneralizations(const TListNode* Level) {
    const auto nodes = Nodes(Level->Items);
    ASSERT_EQ(nodes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      auto* g = As<TGeneralization>(nodes[i]);
      EXPECT_EQ(g->Derivable, i == 0 ? 1 : 0);
      EXPECT_EQ(g->Text, "NOT CALCULATED");
      EXPECT_EQ(g->Level, 0);
      EXPECT_EQ(g->Step, 0);
      EXPECT_EQ(g->Components, nullptr);
      EXPECT_FALSE(g->Impl.has_value());
    }
  }
};

TEST_F(NotCalculatedTest, StepIsFilledWithWellFormedPlaceholders) {
  MarkStepNotCalculated(context, work, results);
  // Marking a step must leave the stop flag as it was.
  EXPECT_FALSE(state.StopFlag);

  // The step's Reliability Dab list: only the marker group.
  const auto rel = Nodes(work.StepRelDabs->Items);
  ASSERT_EQ(rel.size(), 1u);
  // The group found earlier is gone; only the not-calculated group, with N 0, remains.
  EXPECT_EQ(MarkerOfGroup(rel[0], 0), notCalculated());
  EXPECT_EQ(Count(work.RelDabCountsCursor->Items), 1);
  EXPECT_EQ(*work.StepRelDabCount->Count, 0);

  // Minimal Abnormality: one step holder each, as a Dab group and a choice set.
  const auto maSteps = Nodes(work.MADabListsCursor->Items);
  // The two earlier Minimal Abnormality step holders collapse into one.
  ASSERT_EQ(maSteps.size(), 1u);
  const auto maDabs = Nodes(As<TListNode>(maSteps[0])->Items);
  ASSERT_EQ(maDabs.size(), 1u);
  EXPECT_EQ(MarkerOfGroup(maDabs[0], 0), notCalculated());

  const auto setSteps = Nodes(work.MASetListsCursor->Items);
  ASSERT_EQ(setSteps.size(), 1u);
  const auto sets = Nodes(As<TListNode>(setSteps[0])->Items);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(MarkerOfSet(sets[0], 0), notCalculated());

  // The Minimal Abnormality count levels stay empty after the marking.
  EXPECT_TRUE(work.MADabCountsCursor->Items.Empty());
  EXPECT_TRUE(work.MASetCountsCursor->Items.Empty());
  ExpectPlaceholderGeneralizations(work.RelGeneralizationListsCursor);
  ExpectPlaceholderGeneralizations(work.MAGeneralizationListsCursor);
}

// Each later step of the level replaces the Minimal Abnormality entries, so
// a level that is never calculated keeps one of each, and one Reliability
// holder per step.
TEST_F(NotCalculatedTest, LaterStepsKeepOneMinimalAbnormalityEntry) {
  MarkStepNotCalculated(context, work, results);
  // A fresh, empty holder stands for the next step of the same level before the second marking.
  work.StepRelDabs = new TListNode;
  work.RelDabListsCursor->Items.Append(work.StepRelDabs);
  MarkStepNotCalculated(context, work, results);
  // Two Reliability holders, one per step, each opening with the marker, while the Minimal
  // Abnormality lists still hold one entry.
  EXPECT_EQ(Count(work.RelDabListsCursor->Items), 2);
  for (TNode* step : work.RelDabListsCursor->Items) {
    EXPECT_EQ(MarkerOfGroup(As<TListNode>(step)->Items.First(), 0), notCalculated());
  }
  EXPECT_EQ(Count(work.MADabListsCursor->Items), 1);
  EXPECT_EQ(Count(work.MASetListsCursor->Items), 1);
  ExpectPlaceholderGeneralizations(work.MAGeneralizationListsCursor);
}

// Lists cut short by an earlier out-of-memory stop have no element for the
// level; the marking skips what is missing.
TEST_F(NotCalculatedTest, MissingLevelElementsAreSkipped) {
  // Null cursors stand for level elements cut off earlier; the marking must skip them and show no
  // message.
  work.MADabListsCursor = nullptr;
  work.MASetListsCursor = nullptr;
  work.MAGeneralizationListsCursor = nullptr;
  work.StepRelDabs = nullptr;
  MarkStepNotCalculated(context, work, results);
  ExpectPlaceholderGeneralizations(work.RelGeneralizationListsCursor);
  EXPECT_TRUE(messages.Shown.empty());
}

// The marking shared with the builds that keep one Dab list per calculation
// leaves the step's Reliability Dab list alone.
TEST_F(NotCalculatedTest, LevelMarkingLeavesTheReliabilityDabs) {
  // Kept to check after the level marking that the first Reliability Dab entry is the same node.
  TNode* before = work.StepRelDabs->Items.First();
  MarkLevelNotCalculated(work, results);
  EXPECT_EQ(work.StepRelDabs->Items.First(), before);
  // The Minimal Abnormality Dabs are still cut from two step holders to one.
  EXPECT_EQ(Count(work.MADabListsCursor->Items), 1);
}

TEST(ResultLists, StopAndEmptyTexts) {
  // The exact texts are compared, since a change to either constant shows up as a different text
  // in the results.
  EXPECT_STREQ(kTextNoConsistentModels, "NO CONSISTENT MODELS");
  EXPECT_STREQ(kTextStoppedWhileSearchingModels, "STOPPED WHILE SEARCHING MODELS");
}

}  // namespace
