/*
 * Checks the search that gives each derivable generalisation a condition group of abnormalities
 * explaining the dropped models in which it is false. Each test builds a Level (two predicates
 * over the constants a and b), adds kept or dropped models by bit mask, marks some generalisations
 * derivable and runs SearchConditionsForGeneralizations. The tests then read the Step, Depth and
 * condition groups on the generalisations and the records written into each model's Own list.
 * Followers are linked by appending a TGenRefNode to a generalisation's Conditions before the
 * search, and choice sets enter only when WithSets is true.
 */
#include "conditions.h"

#include <gtest/gtest.h>

#include <random>

#include "generalization_decision.h"
#include "generalization_disjunctions.h"
#include "generalization_sort.h"
#include "generalization_test_support.h"

using namespace gentest;

namespace {

// Two predicates P, Q over the constants a, b: bits Pa 0, Pb 1, Qa 2, Qb 3,
// an atom is true when its bit is 0.
constexpr std::int64_t kPbFalse = 0b0010;
// kPbFalse falsifies only Pb, so Px fails at b there, and ~Qx also fails because Qa and Qb stay
// true; kQbFalse falsifies only Qb, so ~Qx and ~Px both fail.
constexpr std::int64_t kQbFalse = 0b1000;

// One ready level: the candidates of two predicates made into generalisations, given their
// disjunctions and sorted, in that order, before any model or search.
struct Level {
  Harness H{2, 1, 2};  // step 2 of level 1
  CandidateWorld W{2};
  TListNode Holder;
  ModelWorld Models;
  TNodeList NoSets;
  Level() {
    MakeGeneralizations(W.Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(H.Context, Holder);
    SortGeneralizations(Holder.Items);
  }
  // Finds the row whose text is kAll followed by the matrix, or null; Derivable dereferences the
  // result, so its matrix must name an existing row.
  TGeneralization* Plain(const std::string& Matrix) const {
    for (TGeneralization* G : Rows(Holder.Items))
      if (G->Text == kAll + Matrix) return G;
    return nullptr;
  }
  TGeneralization* Derivable(const std::string& Matrix) {
    TGeneralization* G = Plain(Matrix);
    G->Derivable = 1;
    return G;
  }
  // WithSets decides whether the choice sets and the models' SetLinks are consulted at all.
  void Search(const TNodeList& Sets, bool WithSets) {
    SearchConditionsForGeneralizations(H.Context, Models.Models, Holder.Items, Sets, WithSets);
  }
};

// Reads a condition group as a TRefListNode whose items are TRefNodes to TNamedValues, returning
// their texts in list order.
std::vector<std::string> GroupTexts(const TNode* Group) {
  std::vector<std::string> Out;
  for (TNode* N : As<TRefListNode>(const_cast<TNode*>(Group))->Items)
    Out.push_back(As<TNamedValues>(As<TRefNode>(N)->Ref)->Text);
  return Out;
}
using Texts = std::vector<std::string>;

// Qx holds in both models because the dropped one falsifies only Pb, so no abnormality is needed:
// one group with no set reference and no members, at depth 1.
TEST(Conditions, TrueInEveryDroppedModelGivesAnEmptyGroupAtOnce) {
  Level L;
  L.Models.Add(L.W, 0, 2, true);
  L.Models.Add(L.W, kPbFalse, 2, false);
  TGeneralization* G = L.Derivable("Qx");
  L.Search(L.NoSets, false);
  EXPECT_EQ(G->Step, 2);
  EXPECT_EQ(G->Depth, 1);
  ASSERT_EQ(CountNodes(G->Conditions), 1);
  EXPECT_EQ(As<TRefListNode>(G->Conditions.First())->Ref, nullptr);
  EXPECT_TRUE(GroupTexts(G->Conditions.First()).empty());
}

// G1 explains the dropped model by its own abnormality and records it there;
// G2, false there with its own abnormality false, borrows G1's condition.
TEST(Conditions, BorrowingAddsTheLendersDepth) {
  // Passes is the number of search passes the case needs, checked through ProgressItem ending one
  // above it.
  const struct { std::int64_t Model; std::string Lender, Borrower; std::int64_t Passes; } Cases[] = {
      {kPbFalse, "Px", "~Qx", 2},   // lender first: the same pass
      {kQbFalse, "~Qx", "~Px", 3},  // lender later: the next pass
  };
  for (const auto& C : Cases) {
    Level L;
    TModelRecord* M = L.Models.Add(L.W, C.Model, 2, false);
    TGeneralization* G1 = L.Derivable(C.Lender);
    TGeneralization* G2 = L.Derivable(C.Borrower);
    L.Search(L.NoSets, false);
    // The lender's own abnormality text drops a leading tilde: "Px" gives "!Px", and "~Qx" gives
    // "!Qx".
    const std::string Own = "!" + (C.Lender[0] == '~' ? C.Lender.substr(1) : C.Lender);
    EXPECT_EQ(GroupTexts(G1->Conditions.First()), Texts{Own});
    EXPECT_EQ(G1->Depth, 1);
    EXPECT_EQ(G2->Depth, 2);
    EXPECT_EQ(G2->Step, 2);
    EXPECT_EQ(GroupTexts(G2->Conditions.First()), Texts{Own});
    // The model gets exactly one record, flag 0 and N 1, whose first child is the lender's group,
    // and the borrower reuses that group at depth 2.
    ASSERT_EQ(CountNodes(M->Own->Items), 1);
    auto* Record = As<TModelNode>(M->Own->Items.First());
    EXPECT_EQ(Record->Flag, 0);
    EXPECT_EQ(Record->N, 1);
    EXPECT_EQ(GroupTexts(Record->Children.First()), Texts{Own});
    EXPECT_EQ(L.H.State.ProgressItem, C.Passes + 1) << C.Lender;
  }
}

// Px and (Px or ~Qx) both fail at b in this model, since Pb is false and Qb is true; only the
// record made first, the one holding !Px, stays on the model.
TEST(Conditions, AModelKeepsTheFirstRecordOnly) {
  Level L;
  TModelRecord* M = L.Models.Add(L.W, kPbFalse, 2, false);
  L.Derivable("Px");
  TGeneralization* G3 = L.Derivable("(Px" + kOr + "~Qx)");
  L.Search(L.NoSets, false);
  EXPECT_EQ(G3->Step, 2);
  ASSERT_EQ(CountNodes(M->Own->Items), 1);
  EXPECT_EQ(GroupTexts(As<TModelNode>(M->Own->Items.First())->Children.First()), Texts{"!Px"});
}

// ~Qx is false in the dropped model and finds no explanation, so it and its linked follower V both
// end at kNoConditionStep, with their Conditions cleared.
TEST(Conditions, UnexplainedOnesAndTheirFollowersGetStep10000) {
  Level L;
  L.Models.Add(L.W, kPbFalse, 2, false);
  TGeneralization* G = L.Derivable("~Qx");
  TGeneralization* V = L.Plain("(Px" + kOr + "~Qx)");
  V->Derivable = 1;
  V->FromPart = 1;
  G->Conditions.Append(new TGenRefNode(V));
  L.Search(L.NoSets, false);
  for (TGeneralization* R : {G, V}) {
    EXPECT_EQ(R->Step, kNoConditionStep);
    EXPECT_EQ(R->Depth, kNoConditionStep);
    EXPECT_TRUE(R->Conditions.Empty());
  }
}

// With the all-true model, Px's group stays empty and the model gets no record, but the follower V
// still ends with the group {!Px} at step 2 and depth 1.
TEST(Conditions, FollowersTakeFilledCopiesOfTheGroups) {
  const struct { std::int64_t Model; Texts GGroup; } Cases[] = {
      {kPbFalse, {"!Px"}},  // explained by its own abnormality
      {0, {}},              // true everywhere: its group stays empty
  };
  for (const auto& C : Cases) {
    Level L;
    TModelRecord* M = L.Models.Add(L.W, C.Model, 2, false);
    TGeneralization* G = L.Derivable("Px");
    TGeneralization* V = L.Plain("(Px" + kOr + "Qx)");
    V->Derivable = 1;
    V->FromPart = 1;
    G->Conditions.Append(new TGenRefNode(V));
    L.Search(L.NoSets, false);
    EXPECT_EQ(CountNodes(G->Conditions), 1);
    EXPECT_EQ(GroupTexts(G->Conditions.First()), C.GGroup);
    EXPECT_EQ(GroupTexts(V->Conditions.First()), Texts{"!Px"});
    EXPECT_EQ(V->Step, 2);
    EXPECT_EQ(V->Depth, 1);
    EXPECT_EQ(CountNodes(M->Own->Items), C.GGroup.empty() ? 0 : 1);
  }
}

// One kept all-true model and one dropped model with Pb false (M), plus a single choice set
// numbered 5 in Sets, which starts with no members.
struct SetCase {
  Level L;
  TModelRecord* M;
  TNodeList Sets;
  TChoiceSet* S;
  SetCase() {
    L.Models.Add(L.W, 0, 2, true);
    M = L.Models.Add(L.W, kPbFalse, 2, false);
    S = new TChoiceSet(5);
    Sets.Append(S);
  }
};

// Once the set already holds every abnormality of M, nothing outside it can explain M, and the
// set's number is stored on Px as its DabNumber.
TEST(Conditions, ChoiceSetHoldingAllAbnormalitiesOfTheModelFails) {
  SetCase C;
  CopyRefList(C.M->Abn->Items, C.S->Members);
  C.M->SetLinks.Append(new TSetRefNode(C.S));
  TGeneralization* G = C.L.Derivable("Px");
  C.L.Search(C.Sets, true);
  EXPECT_EQ(G->DabNumber, 5);
  EXPECT_EQ(G->Step, kNoConditionStep);
}

// The set holds !Px, so Px's group refers to the set, takes one other abnormality of M and sits at
// depth 2.
TEST(Conditions, ChoiceSetGroupTakesTheFirstAbnormalityOutsideTheSet) {
  SetCase C;
  C.S->Members.Append(new TRefNode(C.L.W.Abn("!Px")));
  C.M->SetLinks.Append(new TSetRefNode(C.S));
  TGeneralization* G = C.L.Derivable("Px");
  C.L.Search(C.Sets, true);
  EXPECT_EQ(G->Step, 2);
  EXPECT_EQ(G->Depth, 2);
  ASSERT_EQ(CountNodes(G->Conditions), 1);
  EXPECT_EQ(As<TRefListNode>(G->Conditions.First())->Ref, C.S);
  const auto Group = GroupTexts(G->Conditions.First());
  ASSERT_EQ(Group.size(), 1u);
  EXPECT_NE(Group[0], "!Px");
}

// Earlier is not in Sets, so M's link to it does not make M count: ~Qx gets an empty group at
// depth 1, and M gets no record.
TEST(Conditions, ModelsLinkedToNoSetOfTheStepNeedNoExplanation) {
  SetCase C;
  TChoiceSet Earlier(1);
  C.M->SetLinks.Append(new TSetRefNode(&Earlier));
  TGeneralization* G = C.L.Derivable("~Qx");
  C.L.Search(C.Sets, true);
  EXPECT_EQ(G->Step, 2);
  EXPECT_EQ(G->Depth, 1);
  EXPECT_TRUE(GroupTexts(G->Conditions.First()).empty());
  EXPECT_TRUE(C.M->Own->Items.Empty());
}

// A stop that cuts a model walk: that generalisation keeps its links, no
// record is written, and nothing is marked 10000. A stop during the last
// model's report leaves a finished walk, which counts.
TEST(Conditions, AStoppedSearchDecidesNothing) {
  // With a second dropped model the stop cuts G's model walk, and without it the stop falls in the
  // last model's report.
  const struct { bool SecondModel; bool Decided; } Cases[] = {{true, false}, {false, true}};
  for (const auto& C : Cases) {
    Level L;
    TModelRecord* M = L.Models.Add(L.W, kPbFalse, 2, false);
    if (C.SecondModel) L.Models.Add(L.W, 0, 2, false);
    TGeneralization* G = L.Derivable("Px");
    TGeneralization* Unsearched = L.Derivable("~Qx");  // never explained
    TGeneralization* V = L.Plain("(Px" + kOr + "Qx)");
    V->Derivable = 1;
    V->FromPart = 1;
    G->Conditions.Append(new TGenRefNode(V));
    // ~Qx is never reached in either case, so its Step stays 0.
    L.H.Steps.StopAt(511, 1);
    L.Search(L.NoSets, false);
    EXPECT_EQ(Unsearched->Step, 0);
    if (C.Decided) {
      EXPECT_EQ(G->Step, 2);
      EXPECT_EQ(V->Step, 2);
      EXPECT_EQ(CountNodes(M->Own->Items), 1);
      continue;
    }
    EXPECT_EQ(G->Step, 0);
    EXPECT_EQ(V->Step, 0);
    ASSERT_EQ(CountNodes(G->Conditions), 1);
    EXPECT_EQ(As<TGenRefNode>(G->Conditions.First())->Ref, V);
    EXPECT_TRUE(M->Own->Items.Empty());
  }
}

// Placeholders left by a stop that was answered Yes, then No: the search
// stops again and decides nothing.
TEST(Conditions, StopTracesKeepTheCalculationStopped) {
  // The marker text sits either as a member of a choice set searched with WithSets, or as a
  // generalisation appended to the holder. In both cases the search raises StopFlag and leaves G
  // and the holder's last row at step 0.
  for (bool InSets : {false, true}) {
    Level L;
    L.Models.Add(L.W, kPbFalse, 2, false);
    TGeneralization* G = L.Derivable("Qx");
    TNamedValues Marker("STOPPED BY USER", 1, 0);
    TNodeList Sets;
    if (InSets) {
      auto* S = new TChoiceSet(0);
      S->Members.Append(new TRefNode(&Marker));
      Sets.Append(S);
    } else {
      L.Holder.Items.Append(new TGeneralization(1, 0, 0, 0, 0, 2, nullptr, "STOPPED BY USER", ""));
    }
    L.Search(Sets, InSets);
    EXPECT_TRUE(L.H.State.StopFlag);
    EXPECT_EQ(G->Step, 0);
    auto* P = As<TGeneralization>(L.Holder.Items.Last);
    EXPECT_EQ(P->Step, 0);
  }
}

// A model's truth list is read by text: an item of the component's text
// that is another record (with the same index) makes the generalisation true
// there. Its abnormalities are read by record: another record with the own
// abnormality's text and number explains nothing.
TEST(Conditions, TruthByTextAbnormalitiesByRecord) {
  const struct { bool TwinItem, TwinAbnormality; std::int32_t Step; Texts Group; } Cases[] = {
      {false, false, 2, {"!Px"}},
      {true, false, 2, {}},
      {false, true, kNoConditionStep, {}},
  };
  for (const auto& C : Cases) {
    Level L;
    TModelRecord* M = L.Models.Add(L.W, kPbFalse, 2, false);
    TFormulaItem* Real = L.W.Item("Px");
    // TwinItem is a separate record carrying the real item's text, level and index; inserting it
    // into M's truth list is enough to make Px true there.
    TFormulaItem TwinItem("Px", Real->Level, true);
    TwinItem.Index = Real->Index;
    TNamedValues* Own = L.W.Abn("!Px");
    // TwinAbn copies the text, level and number of !Px, but swapping it into M's abnormality list
    // leaves Px unexplained, so Px gets kNoConditionStep.
    TNamedValues TwinAbn(Own->Text, Own->Level, Own->Number);
    if (C.TwinItem) M->Gen->Items.Insert(new TItemRefNode(&TwinItem));
    if (C.TwinAbnormality) {
      for (TNode* N : M->Abn->Items)
        if (As<TRefNode>(N)->Ref == Own) As<TRefNode>(N)->Ref = &TwinAbn;
    }
    TGeneralization* G = L.Derivable("Px");
    L.Search(L.NoSets, false);
    EXPECT_EQ(G->Step, C.Step) << C.TwinItem << C.TwinAbnormality;
    if (C.Step == kNoConditionStep) continue;
    EXPECT_EQ(G->Depth, 1);
    EXPECT_EQ(GroupTexts(G->Conditions.First()), C.Group);
  }
}

// Reliability on random data: wherever a generalisation with a found
// condition is false in a dropped model, its group has an abnormality true
// there (or the group is empty and no dropped model makes it false).
TEST(Conditions, FoundConditionsExplainEveryDroppedModel) {
  // A fixed seed keeps the rounds repeatable: 1 to 3 predicates over 2 or 3 constants, at step P
  // of level 1.
  std::mt19937 Rng(99);
  for (int Round = 0; Round < 60; ++Round) {
    const int P = 1 + static_cast<int>(Rng() % 3);
    const int C = 2 + static_cast<int>(Rng() % 2);
    Harness H(P, 1, P);
    CandidateWorld W(P);
    TListNode Holder;
    ModelWorld Models;
    MakeGeneralizations(W.Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(H.Context, Holder);
    SortGeneralizationsFast(Holder.Items);
    std::vector<TModelRecord*> Dropped;
    std::vector<std::int64_t> Sel, Drop;
    // All 2^(P*C) atom masks are tried, up to 512 for P = C = 3. About one in four is skipped, and
    // of the rest Rng() % 3 being nonzero sends two thirds to Drop.
    for (std::int64_t M = 0; M < (std::int64_t{1} << (P * C)); ++M) {
      if (Rng() % 4 == 0) continue;
      (Rng() % 3 ? Drop : Sel).push_back(M);
    }
    for (auto M : Sel) Models.Add(W, M, C, true);
    for (auto M : Drop) Dropped.push_back(Models.Add(W, M, C, false));
    TNodeList U, Dabs, NoSets;
    FindDabForCandidate Condition(H.Context, U, Dabs);
    DecideGeneralizations(H.Context, Models.Models, Holder.Items, 1, Condition);
    SearchConditionsForGeneralizations(H.Context, Models.Models, Holder.Items, NoSets, false);
    for (TGeneralization* G : Rows(Holder.Items)) {
      if (!G->Derivable) continue;
      // After DecideGeneralizations and the condition search, every derivable row has a step:
      // either kNoConditionStep, or P with a group that must be checked.
      ASSERT_NE(G->Step, 0);
      if (G->Step == kNoConditionStep) continue;
      ASSERT_EQ(G->Step, P);
      const auto* Group = As<TRefListNode>(G->Conditions.First());
      for (TModelRecord* M : Dropped) {
        if (CandidateHoldsInModel(G->Components->Items, *M)) continue;
        // An empty group intersects nothing, so this also requires that no dropped model falsifies
        // a generalisation whose group is empty.
        ASSERT_TRUE(RefListsIntersect(Group->Items, M->Abn->Items)) << G->Text << " round " << Round;
      }
    }
  }
}

}  // namespace
