/*
 * Tests how the generalisation list is built from the candidates: first the plain generalisations,
 * then passes that add disjunctions of them, then the sort. Built sets LevelBound and ActiveLevel
 * both to X and LevelCount to L. Create runs the whole CreateGeneralizationDisjunctions and writes
 * the record count, while BuildUnsorted skips the sort so that the raw pass order can be
 * inspected. The checks cover the first pass's pairs, counts per predicate number, the fields of
 * each record, FormulaContains, option gating, step codes and stopping.
 */
#include "generalization_disjunctions.h"

#include <gtest/gtest.h>

#include "generalization_sort.h"
#include "generalization_test_support.h"

using namespace gentest;

namespace {

struct Built {
  Harness H;
  CandidateWorld W;
  TListNode Holder;
  // Starts at -1 so a test can tell whether Create wrote a count.
  std::int64_t Count = -1;
  explicit Built(int N, std::int32_t X = 1, std::int32_t L = 1) : H(X, X, L), W(N) {}
  void Create(bool Reliability = true) {
    CreateGeneralizationDisjunctions(H.Context, W.Candidates, Holder, Reliability, Count);
  }
  // The plain generalisations and the passes, unsorted.
  void BuildUnsorted() {
    MakeGeneralizations(W.Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(H.Context, Holder);
  }
};

// Joins the flattened plain parts with " | " for readable comparisons.
std::string PartsText(const TGeneralization& G) {
  std::string S;
  for (const TFormulaItem* I : PlainItems(G)) S += (S.empty() ? "" : " | ") + I->Text;
  return S;
}

TEST(GeneralizationDisjunctions, FirstPassPairsOfTwoPredicatesInOrder) {
  Built B(2);
  // The first showing of 4010 sets StopFlag, so only the first pass's pairs are left.
  B.H.Steps.StopAt(4010, 1);  // the further passes find the stop at once
  B.BuildUnsorted();
  std::vector<std::string> Pairs;
  for (TGeneralization* G : Rows(B.Holder.Items))
    if (!G->Components->Items.AtMostOne()) Pairs.push_back(PartsText(*G));
  // Every pair of the four literals in candidate order, first index before second, including Px |
  // ~Px and Qx | ~Qx.
  const std::vector<std::string> Want = {"Px | ~Px", "Px | Qx", "Px | ~Qx",
                                         "~Px | Qx", "~Px | ~Qx", "Qx | ~Qx"};
  EXPECT_EQ(Pairs, Want);
}

// Number of records after the build, per number of predicates.
TEST(GeneralizationDisjunctions, CountsPerPredicateNumber) {
  const struct { int N; std::int64_t Count; } Cases[] = {
      {1, 3}, {2, 18}, {3, 137}, {4, 1476}, {5, 20847}};
  for (const auto& C : Cases) {
    Built B(C.N);
    B.Create();
    EXPECT_EQ(B.Count, C.Count) << C.N << " predicates";
    EXPECT_EQ(CountNodes(B.Holder.Items), C.Count);
  }
}

TEST(GeneralizationDisjunctions, RecordsOfADisjunction) {
  Built B(2);
  B.BuildUnsorted();
  for (TGeneralization* G : Rows(B.Holder.Items)) {
    const auto Items = PlainItems(*G);
    std::string Text, Impl;
    std::int64_t Level = 0;
    for (const TFormulaItem* I : Items) {
      // Each part gets its own kAll prefix, and parts are joined by kOr without extra brackets.
      Text += (Text.empty() ? "" : kOr) + kAll + I->Text;
      Impl += (Impl.empty() ? "" : kOr) + kAll + (I->Impl ? *I->Impl : I->Text);
      Level = std::max(Level, I->Level);
    }
    EXPECT_EQ(G->Text, Text);
    EXPECT_EQ(G->ImplOrText(), Impl);
    // Impl is stored only when some part has an implication text that differs from its plain text.
    EXPECT_EQ(G->Impl.has_value(), Impl != Text);
    EXPECT_EQ(G->Level, Level);
    // Plain records start at depth 1 and disjunctions at 0, and every decision field starts
    // cleared.
    EXPECT_EQ(G->Depth, Items.size() == 1 ? 1 : 0);
    EXPECT_EQ(G->Derivable, 0);
    EXPECT_EQ(G->Step, 0);
    EXPECT_EQ(G->DabNumber, 0);
    EXPECT_TRUE(G->Conditions.Empty());
    EXPECT_EQ(G->Partner, nullptr);
    if (Items.size() > 1) {
      // Components refer to plain generalisations only.
      for (TNode* N : G->Components->Items)
        EXPECT_TRUE(As<TGenRefNode>(N)->Ref->Components->Items.AtMostOne());
    }
  }
}

TEST(GeneralizationDisjunctions, ThreePartTextsHaveThreePrefixes) {
  Built B(2);
  B.BuildUnsorted();
  bool Seen = false;
  for (TGeneralization* G : Rows(B.Holder.Items)) {
    if (PartsText(*G) != "Qx | Px | ~Px") continue;
    Seen = true;
    // A three-part record repeats the prefix for each part instead of nesting a pair inside a
    // pair.
    EXPECT_EQ(G->Text, kAll + "Qx" + kOr + kAll + "Px" + kOr + kAll + "~Px");
  }
  EXPECT_TRUE(Seen);
}

TEST(GeneralizationDisjunctions, FormulaContainsCases) {
  const struct { std::string A, B; bool Want; } Cases[] = {
      {"Px", kAll + "~Px", true},
      {"Px", kAll + "(Px" + kOr + "Qx)", true},
      {"~Px", kAll + "(Px" + kOr + "Qx)", true},
      {"Px", kAll + "Qx", false},
      {"(Px" + kOr + "~Qx)", kAll + "~Qx", true},
      {"(Px" + kOr + "~Qx)", kAll + "Rx", false},
      {"P1x", kAll + "P11x", false},
      {"Px", kAll + "P1x", false},
  };
  // A is contained when B mentions one of A's predicates in either sign. The predicate name must
  // match as a whole, so P1x is not found in P11x, and Px is not found in P1x.
  for (const auto& C : Cases) EXPECT_EQ(FormulaContains(C.A, C.B), C.Want) << C.A << " in " << C.B;
}

// The predicate masks of the build decide exactly as the text test.
TEST(GeneralizationDisjunctions, ContainmentMatchesTextTestOnEveryPair) {
  Built B(3);
  B.BuildUnsorted();
  const auto All = Rows(B.Holder.Items);
  for (TGeneralization* P : All) {
    if (!P->Components->Items.AtMostOne()) continue;
    // Drops the four characters of kAll to get the bare matrix.
    const std::string Pm = P->Text.substr(4);
    for (TGeneralization* Q : All) {
      bool Shared = false;
      for (const TFormulaItem* I : PlainItems(*Q))
        for (char C : I->Text)
          if (C >= 'P' && C <= 'U' && Pm.find(C) != std::string::npos) Shared = true;
      EXPECT_EQ(FormulaContains(Pm, Q->Text), Shared) << Pm << " / " << Q->Text;
    }
  }
}

TEST(GeneralizationDisjunctions, LevelWantedByOptions) {
  struct Case { std::int32_t X, L; bool Xil1, Between, IL, Rel, MA; bool Reliability, Want; };
  const Case Cases[] = {
      {1, 3, true, false, false, true, true, true, true},
      {1, 3, false, true, true, true, true, true, false},
      {2, 3, true, false, true, true, true, true, false},
      {2, 3, false, true, false, true, true, true, true},
      {3, 3, true, true, false, true, true, true, false},
      {3, 3, false, false, true, true, true, true, true},
      {1, 1, true, false, false, true, true, true, false},  // one level needs IL too
      {1, 1, true, false, true, true, true, true, true},
      {1, 1, false, false, true, true, true, true, false},
      {1, 3, true, true, true, false, true, true, false},
      {1, 3, true, true, true, false, true, false, true},
      {1, 3, true, true, true, true, false, false, false},
  };
  for (const Case& C : Cases) {
    Built B(2, C.X, C.L);
    auto& O = B.H.Context.Options;
    O.cbxil1 = C.Xil1;
    O.cbAllexil = C.Between;
    O.cbIL = C.IL;
    O.cbreliability = C.Rel;
    O.cbminimalabnormality = C.MA;
    // Preset to 77 so that a level that is not wanted shows up as an untouched count.
    B.Count = 77;
    B.Create(C.Reliability);
    EXPECT_EQ(!B.Holder.Items.Empty(), C.Want) << C.X << "/" << C.L;
    EXPECT_EQ(B.Count, C.Want ? 18 : 77);
    // The first code shows which path ran: 401 when the Reliability argument is set and 4013
    // otherwise, whether or not the level is built.
    EXPECT_EQ(B.H.Steps.Codes.front(), C.Reliability ? 401 : 4013);
  }
}

TEST(GeneralizationDisjunctions, ListIsSortedByTheExchangeOrder) {
  Built Fast(3), Literal(3);
  Fast.Create();
  Literal.BuildUnsorted();
  // The plain exchange sort of the unsorted list is the reference order.
  SortGeneralizations(Literal.Holder.Items);
  std::vector<std::string> A, B;
  for (TGeneralization* G : Rows(Fast.Holder.Items)) A.push_back(PartsText(*G));
  for (TGeneralization* G : Rows(Literal.Holder.Items)) B.push_back(PartsText(*G));
  EXPECT_EQ(A, B);
  const auto& Codes = Fast.H.Steps.Codes;
  EXPECT_EQ(Codes.front(), 401);
  // 401 opens the run, and 402 and 403 are the last two codes shown.
  EXPECT_EQ(Codes[Codes.size() - 2], 402);
  EXPECT_EQ(Codes.back(), 403);
  // Passes 2 to 4 (the fourth makes nothing): Rx, Qx, Px and ~Px is the longest.
  EXPECT_EQ(Fast.H.Steps.Count(4010), 3);
}

TEST(GeneralizationDisjunctions, StopEndsThePassesButTheListIsSortedAndCounted) {
  Built B(3);
  // StepLog sets StopFlag at the third showing of 4014.
  B.H.Steps.StopAt(4014, 3);
  B.Create();
  EXPECT_TRUE(B.H.State.StopFlag);
  // Three predicates give 26 plain generalisations, so a count above 26 means some disjunctions
  // were made, and a count below the full 137 means the passes stopped early.
  EXPECT_GT(B.Count, 26);
  EXPECT_LT(B.Count, 137);
  EXPECT_EQ(B.Count, CountNodes(B.Holder.Items));
  std::pair<std::int32_t, std::int64_t> Prev{0, 0};
  for (TGeneralization* G : Rows(B.Holder.Items)) {
    std::pair<std::int32_t, std::int64_t> Key{G->Level, CountNodes(G->Components->Items)};
    // Even a stopped build is left sorted by (Level, component count), never descending.
    EXPECT_LE(Prev, Key);
    Prev = Key;
  }
}

}  // namespace
