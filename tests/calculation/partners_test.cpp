/*
 * Checks how PairMirrorGeneralizations links a generalization to its converse, and how
 * JoinReferenceTexts joins reference texts. Each test builds a fresh Level, which makes the
 * candidates of a two-predicate world, adds their disjunctions and then sorts them, so every
 * position compared is the sorted one. Tests set Derivable flags, or a Partner, before calling the
 * pairing, because the pairing reads them.
 */
#include "partners.h"

#include <gtest/gtest.h>

#include "generalization_disjunctions.h"
#include "generalization_sort.h"
#include "generalization_test_support.h"

using namespace gentest;

namespace {

// Each case builds its own Level, so Derivable or Partner values set in one case do not carry into
// the next.
struct Level {
  Harness H;
  CandidateWorld W{2};
  TListNode Holder;
  Level() {
    MakeGeneralizations(W.Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(H.Context, Holder);
    SortGeneralizationsFast(Holder.Items);
  }
  // Needs an exact text match of kAll followed by Matrix, so a disjunction that merely contains
  // Matrix is not returned; nullptr when no row matches.
  TGeneralization* Plain(const std::string& Matrix) const {
    for (TGeneralization* G : Rows(Holder.Items))
      if (G->Text == kAll + Matrix) return G;
    return nullptr;
  }
  // Gives the zero-based index in the sorted list, or -1 when absent; the tests use it to tell the
  // earlier row of a pair from the later one.
  int Position(const TGeneralization* G) const {
    int I = 0;
    for (TGeneralization* R : Rows(Holder.Items)) {
      if (R == G) return I;
      ++I;
    }
    return -1;
  }
};

const std::string kNPQ = "(~Px" + kOr + "Qx)";  // Px implies Qx
const std::string kPNQ = "(Px" + kOr + "~Qx)";  // Qx implies Px

TEST(Partners, ConversePairLinksTheLaterToTheEarlier) {
  const struct { bool DerivA, DerivB; bool Linked; } Cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& C : Cases) {
    Level L;
    TGeneralization* A = L.Plain(kNPQ);
    TGeneralization* B = L.Plain(kPNQ);
    ASSERT_LT(L.Position(A), L.Position(B));
    A->Derivable = C.DerivA;
    B->Derivable = C.DerivB;
    PairMirrorGeneralizations(L.Holder.Items);
    EXPECT_EQ(B->Partner, C.Linked ? A : nullptr);
    // The earlier row of the pair stays unlinked in every case.
    EXPECT_EQ(A->Partner, nullptr);
  }
}

TEST(Partners, OnlyDerivablePlainOnesWithImplicationFormsTakePart) {
  Level L;
  // With every row derivable, only the plain-form and implication-form rules decide which rows get
  // linked.
  for (TGeneralization* G : Rows(L.Holder.Items)) G->Derivable = 1;
  PairMirrorGeneralizations(L.Holder.Items);
  int Linked = 0;
  for (TGeneralization* G : Rows(L.Holder.Items)) {
    if (!G->Partner) continue;
    ++Linked;
    EXPECT_TRUE(G->Components->Items.AtMostOne()) << G->Text;
    EXPECT_TRUE(G->Impl.has_value());
    EXPECT_LT(L.Position(G->Partner), L.Position(G));
  }
  // Of two predicates only the mixed-sign pairs have implication forms.
  EXPECT_EQ(Linked, 1);
  EXPECT_EQ(L.Plain(kPNQ)->Partner, L.Plain(kNPQ));
}

TEST(Partners, AnExistingPartnerIsKept) {
  Level L;
  TGeneralization* A = L.Plain(kNPQ);
  TGeneralization* B = L.Plain(kPNQ);
  A->Derivable = B->Derivable = 1;
  B->Partner = L.Plain("Px");
  PairMirrorGeneralizations(L.Holder.Items);
  EXPECT_EQ(B->Partner, L.Plain("Px"));
}

TEST(Partners, JoinReferenceTextsCases) {
  TNamedValues P("!Px", 1, 1), Q("!Qx", 1, 2);
  const struct { std::vector<TNamedValues*> Refs; std::string Want; } Cases[] = {
      {{}, ""}, {{&P}, "!Px"}, {{&P, &Q}, "!Px,!Qx"}, {{&Q, &P, &Q}, "!Qx,!Px,!Qx"}};
  for (const auto& C : Cases) {
    TNodeList List;
    for (auto* R : C.Refs) List.Append(new TRefNode(R));
    std::string S = "old";
    JoinReferenceTexts(List, S);
    EXPECT_EQ(S, C.Want);
  }
}

}  // namespace
