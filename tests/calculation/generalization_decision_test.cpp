/*
 * Tests how DecideGeneralizations marks each generalisation of a sorted list as derivable, blocked
 * or derivable from a part, together with the helpers it relies on: DisjunctsOccurIn,
 * ReferencesInclude, the fact masks, the candidate id table and the dab numbers. Level builds the
 * full list for n predicates, and a test then adds model records through ModelWorld. Each test
 * decides once or more with either a choice-set condition or a dab condition over U and the dab
 * trie, and reads back DerivableFlag-style fields such as Derivable, DabNumber, Step, FromPart and
 * Conditions. Stops are injected through StepLog, and a randomised test checks the results against
 * reference definitions written out in the test.
 */
#include "generalization_decision.h"

#include <gtest/gtest.h>

#include <random>

#include "generalization_disjunctions.h"
#include "generalization_facts.h"
#include "generalization_sort.h"
#include "generalization_test_support.h"

using namespace gentest;

namespace {

// A level's full generalisation list over n predicates, with its models.
struct Level {
  // Built as Harness(X, Y, N), so LevelBound is X, ActiveLevel is Y and LevelCount is the
  // predicate count N.
  Harness H;
  CandidateWorld W;
  TListNode Holder;
  ModelWorld Models;
  // The steps run in a fixed order: plain generalisations from the candidates, then the
  // disjunction passes over them, then the fast sort. Clearing the step codes afterwards means
  // Codes and StopAt counts see only what the decision reports.
  explicit Level(int N, std::int32_t X = 1, std::int32_t Y = 1) : H(X, Y, N), W(N) {
    MakeGeneralizations(W.Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(H.Context, Holder);
    SortGeneralizationsFast(Holder.Items);
    H.Steps.Codes.clear();
  }
  // Matches on the flattened plain parts in order, so {"Px", "Qx"} and {"Qx", "Px"} are different
  // records. Returns the first match, or nullptr when no record has exactly these parts.
  TGeneralization* Find(const std::vector<std::string>& Parts) const {
    for (TGeneralization* G : Rows(Holder.Items)) {
      const auto Items = PlainItems(*G);
      if (Items.size() != Parts.size()) continue;
      bool Same = true;
      for (std::size_t I = 0; I < Parts.size(); ++I) Same = Same && Items[I]->Text == Parts[I];
      if (Same) return G;
    }
    return nullptr;
  }
  // Both deciders pass the same limit of 10 and differ only in the condition object. The
  // choice-set form looks only at Sets, while the dab form also gets the context, U and the dab
  // trie.
  void DecideWithSets(const TNodeList& Sets) {
    FindChoiceSetForCandidate Condition(Sets);
    DecideGeneralizations(H.Context, Models.Models, Holder.Items, 10, Condition);
  }
  void DecideWithDabs(const TNodeList& U, const TNodeList& Dabs) {
    FindDabForCandidate Condition(H.Context, U, Dabs);
    DecideGeneralizations(H.Context, Models.Models, Holder.Items, 10, Condition);
  }
};

// The cases show that every disjunct of F must occur in T with the same sign. For example, Qx is
// not found in (~Qx | Px), and (Px | Qx) is not found in ((Px | ~Qx) | Rx) because Qx occurs there
// only negated.
TEST(GeneralizationDecision, DisjunctsOccurInCases) {
  const struct { std::string T, F; bool Want; } Cases[] = {
      {"(Px" + kOr + "Qx)", "Qx", true},
      {"(~Qx" + kOr + "Px)", "Qx", false},
      {"(~Qx" + kOr + "Px)", "~Qx", true},
      {"((Px" + kOr + "~Qx)" + kOr + "Rx)", "(Px" + kOr + "Rx)", true},
      {"((Px" + kOr + "~Qx)" + kOr + "Rx)", "(Px" + kOr + "Qx)", false},
      {"Px", "Px", true},
      {"~Px", "Px", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(DisjunctsOccurIn(C.T, C.F), C.Want) << C.T << " / " << C.F;
}

TEST(GeneralizationDecision, ReferencesIncludeCases) {
  Level L(2);
  // Returns a reference into the record held by L, so it is valid only while L lives. The first
  // argument of ReferencesInclude is the list that must follow from the second.
  const auto C = [&](std::vector<std::string> P) -> const TNodeList& {
    return L.Find(P)->Components->Items;
  };
  const std::string PQ = "(Px" + kOr + "Qx)";
  EXPECT_TRUE(ReferencesInclude(C({PQ}), C({"Px"})));
  EXPECT_FALSE(ReferencesInclude(C({"Px"}), C({PQ})));
  // The sign matters here: (~Px | Qx) does not follow from Px.
  EXPECT_FALSE(ReferencesInclude(C({"(~Px" + kOr + "Qx)"}), C({"Px"})));
  // A disjunction follows when one of its parts does.
  EXPECT_TRUE(ReferencesInclude(C({"Qx", "Px", "~Px"}), C({"Px"})));
  // From a disjunction only what follows from every part.
  EXPECT_TRUE(ReferencesInclude(C({"Px", "Qx"}), C({"Px", "Qx"})));
  // Qx, the second part of the disjunction, does not give Px.
  EXPECT_FALSE(ReferencesInclude(C({"Px"}), C({"Px", "Qx"})));
  // Both Px and ~Px give the three-part disjunction, so it follows from their disjunction as a
  // whole.
  EXPECT_TRUE(ReferencesInclude(C({"Qx", "Px", "~Px"}), C({"Px", "~Px"})));
}

// The literal masks decide "follows from" as the text test does, on every pair.
TEST(GeneralizationDecision, MaskFollowsMatchesReferencesInclude) {
  // Covers every ordered pair, including a record against itself. ASSERT stops at the first
  // disagreement so one fault does not flood the log.
  Level L(3);
  const TGeneralizationFacts Facts(L.Holder.Items);
  for (std::size_t A = 0; A < Facts.Records.size(); ++A)
    for (std::size_t B = 0; B < Facts.Records.size(); ++B)
      ASSERT_EQ(Facts.Follows(A, B), ReferencesInclude(Facts.Records[A]->Components->Items,
                                                       Facts.Records[B]->Components->Items))
          << Facts.Records[A]->Text << " from " << Facts.Records[B]->Text;
}

// Candidate ids go by record, in order of first sight, whatever the items'
// indexes say: records sharing an index, or without one, get ids of their own.
TEST(GeneralizationDecision, CandidateIdsGoByRecord) {
  // A and Twin share Index 1, and None keeps whatever Index the constructor gives it.
  TFormulaItem A("Px", 1, true), B("Qx", 1, true), Twin("Px", 1, true), None("Rx", 1, true);
  A.Index = 1;
  B.Index = 2;
  Twin.Index = 1;
  TCandidateTable T;
  // An empty table answers -1 and adds nothing.
  EXPECT_EQ(T.Find(&A), -1);
  // Ids follow first sight: B gets 0, Twin gets 1 despite A's equal index, A gets 2 and None gets
  // 3. The repeats return the same ids.
  const std::vector<std::pair<TFormulaItem*, int>> Seen = {
      {&B, 0}, {&Twin, 1}, {&A, 2}, {&None, 3}, {&Twin, 1}, {&B, 0}, {&A, 2}, {&None, 3}};
  for (const auto& [Item, Id] : Seen) EXPECT_EQ(T.IdOf(Item), Id) << Item->Text;
  // Find after IdOf returns the ids already given without adding any, which Size() == 4 confirms.
  for (const auto& [Item, Id] : Seen) EXPECT_EQ(T.Find(Item), Id) << Item->Text;
  EXPECT_EQ(T.Size(), 4u);
  // The id maps back to the record Twin, not to index 1 or to A.
  EXPECT_EQ(T.Item(1), &Twin);
}

// Paths 1 = {!A (level 1), !B (level 2)} and 2 = {!C (level 1), !A (level 1)}.
TEST(GeneralizationDecision, DabNumbersWithAndWithoutFullDabs) {
  Harness H;
  // The arguments are text, level and number. A and C are level 1 and B is level 2, which is what
  // makes the level rule matter.
  TNamedValues A("!A", 1, 1), B("!B", 2, 2), C("!C", 1, 3);
  TNodeList Dabs;
  AddPath(Dabs, {&A, &B});
  AddPath(Dabs, {&C, &A});
  // Worked through: without full dabs, path 1 holds B, whose level 2 exceeds A's level 1, so A
  // takes path 2 {C, A}, where all levels are at most 1. With full dabs, the first path holding A
  // counts, giving 1. B is highest on path 1, so it gets 1 either way, and C lies only on path 2.
  const struct { bool Full; const TNamedValues* Abn; std::int64_t Want; } Cases[] = {
      {false, &A, 2}, {true, &A, 1}, {false, &B, 1}, {true, &B, 1}, {false, &C, 2}, {true, &C, 2}};
  for (const auto& K : Cases) {
    H.Context.Options.cbfulldab = K.Full;
    EXPECT_EQ(DabNumberOfAbnormality(H.Context, K.Abn, Dabs), K.Want) << K.Abn->Text << K.Full;
    // Rebuilt in every iteration because cbfulldab changes per case. An abnormality missing from
    // the table counts as 0.
    const auto Table = DabNumbersOfAbnormalities(H.Context, Dabs);
    EXPECT_EQ(Table.count(K.Abn) ? Table.at(K.Abn) : 0, K.Want);
  }
}

// The one walk gives every abnormality the number of its own walk.
TEST(GeneralizationDecision, OneWalkEqualsWalkPerAbnormality) {
  // A fixed seed keeps the rounds reproducible.
  std::mt19937 Rng(7);
  CandidateWorld W(3);
  std::vector<TNamedValues*> Abn;
  for (TNode* N : W.Abnormalities) Abn.push_back(As<TNamedValues>(N));
  for (int Round = 0; Round < 60; ++Round) {
    Harness H;
    H.Context.Options.cbfulldab = Round % 2;
    TNodeList Dabs;
    const int Paths = 1 + static_cast<int>(Rng() % 8);
    for (int P = 0; P < Paths; ++P) {
      std::vector<TNamedValues*> Path;
      const int Len = 1 + static_cast<int>(Rng() % 3);
      while (static_cast<int>(Path.size()) < Len) {
        // Draws only from the first six abnormalities of three predicates: !Px, !Qx and !Rx at
        // level 1, and three two-literal ones at level 2, so paths mix levels. Len is at most 3,
        // so the draw for distinct members always ends.
        TNamedValues* A = Abn[Rng() % 6];
        if (std::find(Path.begin(), Path.end(), A) == Path.end()) Path.push_back(A);
      }
      AddPath(Dabs, Path);
    }
    const auto Table = DabNumbersOfAbnormalities(H.Context, Dabs);
    // Includes abnormalities on no path, which must read 0 from both functions.
    for (TNamedValues* A : Abn)
      ASSERT_EQ(Table.count(A) ? Table.at(A) : 0, DabNumberOfAbnormality(H.Context, A, Dabs));
  }
}

TEST(GeneralizationDecision, ChoiceSetBlocksWithTheFirstSetHoldingAllOwnAbnormalities) {
  Level L(2);
  // Model 0 with one constant makes every atom true, so Px and Qx hold and ~Px does not. Blocking,
  // not truth, decides every case below.
  L.Models.Add(L.W, 0, 1, true);
  TNodeList Sets;
  // Sets get the numbers 1, 2 and 3 in this order. Px (own !Px) first fits set 2, Qx fits set 1,
  // and (Px | Qx) needs both abnormalities, so set 2 again.
  const std::vector<std::vector<std::string>> Members = {{"!Qx"}, {"!Px", "!Qx"}, {"!Px"}};
  for (std::size_t I = 0; I < Members.size(); ++I) {
    auto* S = new TChoiceSet(static_cast<std::int64_t>(I + 1));
    for (const auto& M : Members[I]) S->Members.Append(new TRefNode(L.W.Abn(M)));
    Sets.Append(S);
  }
  L.DecideWithSets(Sets);
  const struct { std::vector<std::string> Parts; std::int64_t Dab; } Cases[] = {
      {{"Px"}, 2}, {{"~Px"}, 2}, {{"Qx"}, 1}, {{"Px", "Qx"}, 2}, {{"Px", "~Px"}, 2}};
  for (const auto& C : Cases) {
    TGeneralization* G = L.Find(C.Parts);
    EXPECT_EQ(G->DabNumber, C.Dab) << G->Text;
    EXPECT_EQ(G->Derivable, 0);
    // Step is LevelBound - ActiveLevel + 1 = 1 - 1 + 1 = 1.
    EXPECT_EQ(G->Step, 1);
    EXPECT_EQ(G->Depth, 1);
    // Asserted so that First() below is never read from an empty list.
    ASSERT_EQ(CountNodes(G->Conditions), 1);
    // One group with the own abnormalities, without duplicates.
    EXPECT_EQ(CountNodes(As<TRefListNode>(G->Conditions.First())->Items),
              C.Parts.size() == 2 && C.Parts[1] == "~Px" ? 1 : static_cast<std::int64_t>(C.Parts.size()));
  }
}

TEST(GeneralizationDecision, WithoutSelectedModelsEveryUnblockedOneIsDerivable) {
  // LevelBound is 2 and ActiveLevel is 1. The one model, 3 with two constants (P false at both),
  // is added unselected, so it constrains nothing.
  Level L(2, 2, 1);
  L.Models.Add(L.W, 3, 2, false);
  TNodeList U, Dabs;
  // With U and Dabs empty nothing is blocked, and truth in every selected model holds vacuously
  // when there are none.
  L.DecideWithDabs(U, Dabs);
  for (TGeneralization* G : Rows(L.Holder.Items)) {
    EXPECT_EQ(G->Derivable, 1) << G->Text;
    EXPECT_EQ(G->Step, 0);
  }
}

// A blocked generalisation keeps its first number and step at later steps.
TEST(GeneralizationDecision, BlockedStaysBlockedWithItsFirstNumberAndStep) {
  Level L(2, 1, 1);
  // Model 0 with two constants, selected.
  L.Models.Add(L.W, 0, 2, true);
  auto SetOf = [&](std::int64_t Number) {
    auto* S = new TChoiceSet(Number);
    S->Members.Append(new TRefNode(L.W.Abn("!Px")));
    return S;
  };
  TNodeList First, Later;
  First.Append(SetOf(4));
  Later.Append(SetOf(7));
  // The first decision blocks Px with number 4 at step 1. Raising LevelBound to 2 would give a
  // fresh block step 2 - 1 + 1 = 2 and set 7, and neither may replace the first values.
  L.DecideWithSets(First);
  L.H.State.LevelBound = 2;
  L.DecideWithSets(Later);
  TGeneralization* P = L.Find({"Px"});
  EXPECT_EQ(P->Derivable, 0);
  EXPECT_EQ(P->DabNumber, 4);
  EXPECT_EQ(P->Step, 1);
  // The second decision must not append a second condition group.
  EXPECT_EQ(CountNodes(P->Conditions), 1);
}

// Blocked at step 1; at step 2 Px becomes derivable and the blocked (Px | Qx),
// which stands before it in no order of its own, is marked from a part.
TEST(GeneralizationDecision, BlockedOnesFollowingALaterDerivableOneAreMarked) {
  // LevelBound 2 and ActiveLevel 2, so a block here is at step 2 - 2 + 1 = 1.
  Level L(2, 2, 2);
  // Bit Pred*C + J set means false: bits 1 and 3 are set in 0b1010, so both P and Q fail at the
  // second constant. Px, Qx and (Px | Qx) are then all false there.
  TModelRecord* M = L.Models.Add(L.W, 0b1010, 2, true);  // Pb and Qb false
  TNodeList U, Sets;
  auto* S = new TChoiceSet(4);
  S->Members.Append(new TRefNode(L.W.Abn("!(Px" + kOr + "Qx)")));
  Sets.Append(S);
  L.DecideWithSets(Sets);
  TGeneralization* PQ = L.Find({"(Px" + kOr + "Qx)"});
  TGeneralization* P = L.Find({"Px"});
  EXPECT_EQ(PQ->Derivable, 0);
  EXPECT_EQ(PQ->DabNumber, 4);
  EXPECT_EQ(P->Derivable, 0);
  EXPECT_EQ(P->Step, 0);  // open: false in the model
  // Next step: the model is dropped, nothing blocks Px any more.
  M->Selected = 0;
  L.H.State.LevelBound = 3;
  TNodeList NoSets;
  L.DecideWithSets(NoSets);
  EXPECT_EQ(P->Derivable, 1);
  EXPECT_EQ(PQ->Derivable, 1);
  // (Px | Qx) follows from Px, so it turns derivable through Px. It keeps its block number 4, and
  // its own condition groups are emptied.
  EXPECT_EQ(PQ->FromPart, 1);
  EXPECT_EQ(PQ->DabNumber, 4);
  EXPECT_TRUE(PQ->Conditions.Empty());
  bool Linked = false;
  // The link sits on the primary: Px's conditions point at the record marked from it.
  for (TNode* N : P->Conditions) Linked = Linked || As<TGenRefNode>(N)->Ref == PQ;
  EXPECT_TRUE(Linked);
}

TEST(GeneralizationDecision, FollowersBeforeGAreMarkedToo) {
  Level L(2);
  TGeneralization* P = L.Find({"Px"});
  // Put a blocked follower of Px at the head of the list.
  TGeneralization* PQ = L.Find({"(Px" + kOr + "Qx)"});
  // Removing and inserting moves the follower ahead of Px, so marking must also reach records
  // before the primary in list order.
  L.Holder.Items.Remove(PQ);
  L.Holder.Items.Insert(PQ);
  // A fake block made of an empty group and number 9, neither of which the decision produced.
  PQ->Conditions.Append(new TRefListNode());
  PQ->DabNumber = 9;
  // Model 0 makes Px true, and with empty U and Dabs Px is unblocked, so it becomes derivable.
  L.Models.Add(L.W, 0, 1, true);
  TNodeList U, Dabs;
  L.DecideWithDabs(U, Dabs);
  EXPECT_EQ(P->Derivable, 1);
  EXPECT_EQ(PQ->Derivable, 1);
  EXPECT_EQ(PQ->FromPart, 1);
  EXPECT_EQ(PQ->DabNumber, 9);
  EXPECT_TRUE(PQ->Conditions.Empty());
}

// A stop answered Yes, then No: the placeholders the stopped phase left make
// the later phases stop again instead of deciding anything.
TEST(GeneralizationDecision, StopTracesKeepTheCalculationStopped) {
  enum Trace { InList, InDabs, InSets };
  // Each trace puts the marker in one place: in the list as two component-less placeholders, in
  // the dab trie as a one-member path, or in a choice set numbered 0.
  for (Trace T : {InList, InDabs, InSets}) {
    Level L(1);
    TNamedValues Marker("STOPPED BY USER", 1, 0);
    TNodeList U, Dabs, Sets;
    if (T == InList) {
      // The two placeholders differ only in their first constructor argument, and the last
      // assertions check they come out with Derivable 1 and 0 in that order.
      L.Holder.Items.Append(new TGeneralization(1, 0, 0, 0, 1, 1, nullptr, "STOPPED BY USER", ""));
      L.Holder.Items.Append(new TGeneralization(0, 0, 0, 0, 1, 1, nullptr, "STOPPED BY USER", ""));
    }
    if (T == InDabs) AddPath(Dabs, {&Marker});
    if (T == InSets) {
      auto* S = new TChoiceSet(0);
      S->Members.Append(new TRefNode(&Marker));
      Sets.Append(S);
    }
    L.Models.Add(L.W, 0, 1, true);
    if (T == InSets) {
      L.DecideWithSets(Sets);
    } else {
      L.DecideWithDabs(U, Dabs);
    }
    EXPECT_TRUE(L.H.State.StopFlag) << T;
    for (TGeneralization* G : Rows(L.Holder.Items)) {
      // Placeholders have no components and are checked separately below.
      if (!G->Components) continue;
      EXPECT_EQ(G->Derivable, 0) << G->Text;
      EXPECT_EQ(G->Step, 0);
    }
    if (T == InList) {
      auto All = Rows(L.Holder.Items);
      EXPECT_EQ(All[All.size() - 1]->Derivable, 0);
      EXPECT_EQ(All[All.size() - 2]->Derivable, 1);
    }
  }
}

TEST(GeneralizationDecision, StopLeavesTheRestOpen) {
  Level L(2);
  L.Models.Add(L.W, 0, 1, true);
  // StepLog counts down, so the third showing of code 501 sets StopFlag.
  L.H.Steps.StopAt(501, 3);
  TNodeList U, Dabs;
  L.DecideWithDabs(U, Dabs);
  int Derivable = 0;
  // Only primaries are counted, since records marked from a part ride on one. Exactly one means
  // the stop left every later record open.
  for (TGeneralization* G : Rows(L.Holder.Items)) Derivable += G->Derivable && !G->FromPart;
  EXPECT_EQ(Derivable, 1);
}

// Brute force on random data: a generalisation that is not blocked is
// derivable exactly when it is true in every selected model; everything
// derivable is true there; blocking follows the definitions.
TEST(GeneralizationDecision, BruteForceAgainstTheDefinitions) {
  std::mt19937 Rng(4242);
  // Each round draws 1 to 3 predicates and 1 to 3 constants, a LevelBound X between 1 and P, and
  // an ActiveLevel between 1 and X.
  for (int Round = 0; Round < 150; ++Round) {
    const int P = 1 + static_cast<int>(Rng() % 3);
    const int C = 1 + static_cast<int>(Rng() % 3);
    const std::int32_t X = 1 + static_cast<std::int32_t>(Rng() % static_cast<unsigned>(P));
    Level L(P, X, 1 + static_cast<std::int32_t>(Rng() % static_cast<unsigned>(X)));
    const bool Full = Rng() % 2;
    L.H.Context.Options.cbfulldab = Full;
    std::vector<std::int64_t> Selected, Dropped;
    // Enumerates every model of P*C bits. About a third are left out, and the rest are split at
    // random between selected and dropped.
    for (std::int64_t M = 0; M < (std::int64_t{1} << (P * C)); ++M) {
      if (Rng() % 3 == 0) continue;
      (Rng() % 2 ? Selected : Dropped).push_back(M);
    }
    for (auto M : Selected) L.Models.Add(L.W, M, C, true);
    for (auto M : Dropped) L.Models.Add(L.W, M, C, false);
    std::vector<TNamedValues*> Abn;
    for (TNode* N : L.W.Abnormalities) Abn.push_back(As<TNamedValues>(N));

    // Reference blocking numbers.
    const bool Reliability = Round % 2;
    TNodeList U, Dabs, Sets;
    std::vector<std::vector<TNamedValues*>> Paths;
    std::vector<std::pair<std::int64_t, std::vector<TNamedValues*>>> SetList;
    for (TNamedValues* A : Abn)
      if (Rng() % 2) U.Append(new TRefNode(A));
    const int NPaths = static_cast<int>(Rng() % 5);
    for (int I = 0; I < NPaths; ++I) {
      std::vector<TNamedValues*> Path;
      const std::size_t Len = 1 + Rng() % 3;
      // The ten tries cap the loop, because with one predicate there is a single abnormality and a
      // path of length 2 or 3 cannot be filled.
      for (int T = 0; T < 10 && Path.size() < Len; ++T) {
        TNamedValues* A = Abn[Rng() % Abn.size()];
        if (std::find(Path.begin(), Path.end(), A) == Path.end()) Path.push_back(A);
      }
      AddPath(Dabs, Path);
    }
    // The paths in walk order, read back from the trie.
    std::function<void(TDabTreeNode*, std::vector<TNamedValues*>)> Walk =
        [&](TDabTreeNode* D, std::vector<TNamedValues*> Path) {
          Path.push_back(D->Ref);
          if (D->Children.Empty()) Paths.push_back(Path);
          for (TNode* Ch : D->Children) Walk(As<TDabTreeNode>(Ch), Path);
        };
    for (TNode* G : Dabs)
      for (TNode* R : As<TModelNode>(G)->Children) Walk(As<TDabTreeNode>(R), {});
    const int NSets = static_cast<int>(Rng() % 4);
    for (int I = 0; I < NSets; ++I) {
      auto* S = new TChoiceSet(I + 1);
      std::vector<TNamedValues*> Members;
      for (TNamedValues* A : Abn)
        if (Rng() % 2) {
          S->Members.Append(new TRefNode(A));
          Members.push_back(A);
        }
      Sets.Append(S);
      SetList.push_back({I + 1, Members});
    }
    auto InU = [&](const TNamedValues* A) { return ContainsRef(A, U); };
    // Returns the 1-based number of the first walked path holding A, counting only paths whose
    // members are all at most A's level unless Full is set. The result is 0 when no path fits.
    auto DabOf = [&](const TNamedValues* A) -> std::int64_t {
      for (std::size_t I = 0; I < Paths.size(); ++I) {
        if (std::find(Paths[I].begin(), Paths[I].end(), A) == Paths[I].end()) continue;
        bool Low = true;
        for (auto* B : Paths[I]) Low = Low && B->Level <= A->Level;
        if (Full || Low) return static_cast<std::int64_t>(I + 1);
      }
      return 0;
    };
    // In the reliability case every own abnormality must be in U, and then the first part, in part
    // order, with a nonzero dab number gives the block. With choice sets it is the number of the
    // first set holding every own abnormality.
    auto Blocking = [&](const TGeneralization& G) -> std::int64_t {
      const auto Items = PlainItems(G);
      if (Reliability) {
        for (auto* I : Items)
          if (!InU(I->Own)) return 0;
        for (auto* I : Items)
          if (auto N = DabOf(I->Own)) return N;
        return 0;
      }
      for (auto& [Number, Members] : SetList) {
        bool All = true;
        for (auto* I : Items)
          All = All && std::find(Members.begin(), Members.end(), I->Own) != Members.end();
        if (All) return Number;
      }
      return 0;
    };
    // A disjunction holds in model M when any of its plain parts holds for every constant.
    auto TrueIn = [&](const TGeneralization& G, std::int64_t M) {
      for (auto* I : PlainItems(G))
        if (UniversalTrue(I->Text, M, C)) return true;
      return false;
    };
    std::vector<std::int64_t> Want;
    // Want[I] is indexed by list position, so it is compared with All taken after the decision.
    for (TGeneralization* G : Rows(L.Holder.Items)) Want.push_back(Blocking(*G));

    if (Reliability) {
      L.DecideWithDabs(U, Dabs);
    } else {
      L.DecideWithSets(Sets);
    }
    const auto All = Rows(L.Holder.Items);
    for (std::size_t I = 0; I < All.size(); ++I) {
      const TGeneralization& G = *All[I];
      bool TrueEverywhere = true;
      for (auto M : Selected) TrueEverywhere = TrueEverywhere && TrueIn(G, M);
      // Records above LevelBound may only become derivable through a part, and anything derivable
      // must still be true in every selected model.
      if (static_cast<std::uint32_t>(G.Level) > static_cast<std::uint32_t>(X)) {
        if (!G.FromPart) {
          EXPECT_EQ(G.Derivable, 0) << G.Text;
        }
        if (G.Derivable) {
          EXPECT_TRUE(TrueEverywhere) << G.Text;
        }
        continue;
      }
      if (!G.FromPart) {
        ASSERT_EQ(G.DabNumber, Want[I]) << G.Text << " round " << Round;
      }
      if (G.Derivable) {
        EXPECT_TRUE(TrueEverywhere) << G.Text << " round " << Round;
      }
      // An unblocked record is derivable exactly when it is true in every selected model. A
      // blocked primary stays underived at step X - ActiveLevel + 1, for example 3 - 2 + 1 = 2,
      // with depth 1.
      if (Want[I] == 0) {
        ASSERT_EQ(G.Derivable == 1, TrueEverywhere) << G.Text << " round " << Round;
      } else if (!G.FromPart) {
        EXPECT_EQ(G.Derivable, 0);
        EXPECT_EQ(G.Step, X - L.H.State.ActiveLevel + 1);
        EXPECT_EQ(G.Depth, 1);
      }
      if (G.FromPart) {
        // Its primary links it, and it holds wherever the primary holds.
        const TGeneralization* Primary = nullptr;
        for (TGeneralization* Q : All)
          for (TNode* N : Q->Conditions)
            if (!Q->FromPart && Q->Derivable && As<TGenRefNode>(N)->Ref == &G) Primary = Q;
        ASSERT_NE(Primary, nullptr) << G.Text;
        // Checking every model, not only the selected ones, shows that G follows from its primary.
        for (std::int64_t M = 0; M < (std::int64_t{1} << (P * C)); ++M)
          if (TrueIn(*Primary, M)) {
            ASSERT_TRUE(TrueIn(G, M));
          }
      }
    }
  }
}

}  // namespace
