/*
 * Tests the formula node kinds and what each one frees. MakeImplicationForm turns a disjunction
 * that has negated disjuncts into implication text, and TFormulaItem computes it only when asked.
 * TGeneralization keeps the low 32 bits of its wide arguments and drops an Impl equal to Text. The
 * disposal tests use global counters, reset in DisposalTest::SetUp, to show which destructors free
 * owned sub-lists and tries and which leave referenced blocks alone.
 */
#include "nodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

// Kinds that count their own disposals, to see what a destructor frees.
int DisposedTries = 0;
int DisposedHolders = 0;
int DisposedItems = 0;

struct CountedDab : TDabTreeNode {
  // Passes a null PathLink; only Children matters to these tests.
  CountedDab() : TDabTreeNode(nullptr) {}
  ~CountedDab() override { ++DisposedTries; }
};

struct CountedHolder : TListNode {
  ~CountedHolder() override { ++DisposedHolders; }
};

struct CountedItem : TFormulaItem {
  CountedItem() : TFormulaItem("Px", 1, false) {}
  ~CountedItem() override { ++DisposedItems; }
};

class DisposalTest : public ::testing::Test {
 protected:
  // The counters are globals that outlive each test, so they are zeroed before each one.
  void SetUp() override { DisposedTries = DisposedHolders = DisposedItems = 0; }
};

TEST(MakeImplicationForm, NegatedDisjunctsFormTheAntecedent) {
  const struct {
    std::string Text;
    std::optional<std::string> Impl;
  } Cases[] = {
      {"((~Px\xDAQx)\xDA~Rx)", "((Rx&Px)\xC9Qx)"},
      {"(~Px\xDA(Qx\xDARx))", "(Px\xC9(Rx\xDAQx))"},
      {"(~Px\xDAQx)", "(Px\xC9Qx)"},
      {"(Qx\xDA~Px)", "(Px\xC9Qx)"},
      {"((~Px\xDA~Qx)\xDA(Rx\xDASx))", "((Qx&Px)\xC9(Sx\xDARx))"},
      {"Px", std::nullopt},
      {"~Px", std::nullopt},
      {"(Px\xDAQx)", std::nullopt},
      {"(~Px\xDA~Qx)", std::nullopt},
  };
  // In the notation header's terms, the negated disjuncts, with ~ dropped, form the antecedent,
  // joined by & in reverse order, and the rest form the consequent, also reversed: ((~Px|Qx)|~Rx)
  // gives ((Rx&Px)>Qx). No result comes for an atom, a negation, a disjunction with no negated
  // disjunct, or one with nothing left for the consequent.
  for (const auto& C : Cases) EXPECT_EQ(MakeImplicationForm(C.Text), C.Impl) << C.Text;
}

TEST(TFormulaItem, ImplicationFormOnlyWhenAsked) {
  const TFormulaItem With("(~Px\xDAQx)", 2, true);
  EXPECT_EQ(With.Impl, std::optional<std::string>("(Px\xC9Qx)"));
  const TFormulaItem Without("(~Px\xDAQx)", 2, false);
  EXPECT_FALSE(Without.Impl.has_value());
  EXPECT_EQ(Without.Text, "(~Px\xDAQx)");
  EXPECT_EQ(Without.Level, 2);
  // Index starts at 0 and Own at null.
  EXPECT_EQ(Without.Index, 0);
  EXPECT_EQ(Without.Own, nullptr);
}

TEST(TGeneralization, StoresLowThirtyTwoBitsAndDropsEqualImpl) {
  const struct {
    std::int64_t Wide;
    std::int32_t Stored;
  } Cases[] = {
      {(std::int64_t{1} << 32) + 3, 3},
      {(std::int64_t{1} << 32) - 1, -1},
      {std::int64_t{1} << 31, INT32_MIN},
      {-2, -2},
      {7, 7},
  };
  for (const auto& C : Cases) {
    // For example, 2^32+3 keeps 3 and 2^31 wraps to INT32_MIN. The last two texts are equal, so
    // Impl is dropped and ImplOrText falls back to Text.
    const TGeneralization G(1, 1, 9, C.Wide, C.Wide, C.Wide, std::make_unique<TListNode>(), "T",
                            "T");
    EXPECT_EQ(G.Level, C.Stored) << C.Wide;
    EXPECT_EQ(G.Step, C.Stored) << C.Wide;
    EXPECT_EQ(G.Depth, C.Stored) << C.Wide;
    EXPECT_FALSE(G.Impl.has_value());
    EXPECT_EQ(G.ImplOrText(), "T");
    EXPECT_EQ(G.DabNumber, 9);
    EXPECT_EQ(G.Partner, nullptr);
    EXPECT_TRUE(G.Conditions.Empty());
  }
  const TGeneralization Different(0, 0, 0, 1, 0, 2, std::make_unique<TListNode>(), "T", "I");
  EXPECT_EQ(Different.Impl, std::optional<std::string>("I"));
  EXPECT_EQ(Different.ImplOrText(), "I");
}

TEST_F(DisposalTest, DisposingADabRootFreesItsTrie) {
  TNodeList Groups;
  auto* Group = new TModelNode(1, 1);
  auto* Root = new CountedDab;
  auto* Inner = new CountedDab;
  Inner->Children.Append(new CountedDab);
  Inner->Children.Append(new CountedDab);
  Root->Children.Append(Inner);
  Root->Children.Append(new CountedDab);
  Group->Children.Append(Root);
  auto* Other = new CountedDab;
  Group->Children.Append(Other);
  Groups.Append(Group);

  // Deleting Root frees Root, Inner, Inner's two children and Root's second child, 5 in all; Other
  // becomes first.
  Group->Children.Delete(Root);
  EXPECT_EQ(DisposedTries, 5);
  EXPECT_EQ(Group->Children.First(), Other);
  // Freeing the group frees Other through the group's Children, making 6.
  Groups.Clear();  // the group's roots go with it
  EXPECT_EQ(DisposedTries, 6);
}

TEST_F(DisposalTest, ModelRecordLeavesSharedBlocksIntact) {
  auto Abn = std::make_unique<CountedHolder>();
  auto Gen = std::make_unique<CountedHolder>();
  auto Count = std::make_unique<std::int64_t>(4);
  TNamedValues Abnormality("!Px", 1, 1);
  Abn->Items.Append(new TRefNode(&Abnormality));
  {
    TNodeList Records;
    // R and Copy point at the same Abn, Gen and Count, which the test's unique_ptrs own; each
    // record makes its own Own holder.
    auto* R = new TModelRecord(1, 5, Abn.get(), Gen.get(), Count.get());
    auto* Copy = new TModelRecord(1, 5, Abn.get(), Gen.get(), Count.get());
    R->Own->Items.Append(new TRefNode(&Abnormality));
    R->SetLinks.Append(new TSetRefNode(nullptr));
    Records.Append(R);
    Records.Append(Copy);
    // Selected starts at 1.
    EXPECT_EQ(R->Selected, 1);
    EXPECT_NE(R->Own, nullptr);
    EXPECT_NE(R->Own.get(), Copy->Own.get());
    // Deleting R must leave the shared holders and the count alone, since Copy and the unique_ptrs
    // still use them.
    Records.Delete(R);
    EXPECT_EQ(DisposedHolders, 0);
    EXPECT_EQ(Copy->Abn->Items.First(), Abn->Items.First());
    EXPECT_EQ(*Copy->Count, 4);
  }
  EXPECT_EQ(DisposedHolders, 0);
  ASSERT_FALSE(Abn->Items.Empty());
  EXPECT_EQ(As<TRefNode>(Abn->Items.First())->Ref, &Abnormality);
  EXPECT_EQ(*Count, 4);
}

TEST_F(DisposalTest, GeneralizationFreesItsHolderButNotReferents) {
  TNodeList Items;
  auto* Item = new CountedItem;
  Items.Append(Item);
  {
    auto Holder = std::make_unique<CountedHolder>();
    Holder->Items.Append(new TItemRefNode(Item));
    TNodeList Generalizations;
    // G takes ownership of the counted Holder; the TItemRefNode inside only points at Item.
    auto* G = new TGeneralization(0, 0, 0, 1, 0, 1, std::move(Holder), "(\x22x)Px", "(\x22x)Px");
    G->Conditions.Append(new TRefListNode());
    Generalizations.Append(G);
    auto DisjunctionHolder = std::make_unique<CountedHolder>();
    DisjunctionHolder->Items.Append(new TGenRefNode(G));
    DisjunctionHolder->Items.Append(new TGenRefNode(G));
    Generalizations.Append(new TGeneralization(0, 0, 0, 1, 0, 2, std::move(DisjunctionHolder),
                                               "(\x22x)Px\xDA(\x22x)Px", ""));
    // Frees the disjunction's holder, count 1, but not G, which its two TGenRefNodes point at.
    Generalizations.DeleteLast();  // the disjunction; G stays
    EXPECT_EQ(DisposedHolders, 1);
    EXPECT_EQ(As<TGeneralization>(Generalizations.First())->Text, "(\x22x)Px");
  }
  // Leaving scope frees G's holder too; the item it referred to survives.
  EXPECT_EQ(DisposedHolders, 2);
  EXPECT_EQ(DisposedItems, 0);
  EXPECT_EQ(Items.First(), Item);
  EXPECT_EQ(Item->Text, "Px");
  // The item is freed only through the list that holds it.
  Items.Clear();
  EXPECT_EQ(DisposedItems, 1);
}

TEST(NodeKinds, ConstructorsSetEveryField) {
  const TNamedValues Named("!Px", 2, 17);
  EXPECT_EQ(Named.Text, "!Px");
  EXPECT_EQ(Named.Level, 2);
  EXPECT_EQ(Named.Number, 17);
  EXPECT_EQ(TRefNode().Ref, nullptr);
  EXPECT_EQ(TRefListNode().Ref, nullptr);
  const TDabTreeNode Dab(nullptr);
  EXPECT_EQ(Dab.PathLink, nullptr);
  EXPECT_TRUE(Dab.Children.Empty());
  const TChoiceSet Set(3);
  EXPECT_EQ(Set.Number, 3);
  EXPECT_TRUE(Set.Members.Empty());
  // A negative N is stored unchanged.
  const TModelNode Model(1, -5);
  EXPECT_EQ(Model.Flag, 1);
  EXPECT_EQ(Model.N, -5);
  EXPECT_EQ(TValueNode(-7).Value, -7);
  EXPECT_EQ(TNumberNode(INT64_MAX).Value, INT64_MAX);
  const TCountNode Counter(INT64_MIN);
  // TCountNode allocates its own Count, which holds INT64_MIN unchanged.
  ASSERT_NE(Counter.Count, nullptr);
  EXPECT_EQ(*Counter.Count, INT64_MIN);
}

TEST(NodeKinds, ClearingHoldersClearsTheirNestedLists) {
  // Owned sub-lists at three depths; a leak here shows under the leak checker.
  TNodeList List;
  auto* Holder = new TListNode;
  auto* Set = new TChoiceSet(1);
  // The set's member points back at the set, so Clear finishes only if disposal does not follow
  // references.
  Set->Members.Append(new TRefNode(Set));
  Holder->Items.Append(Set);
  auto* Group = new TRefListNode(Set);
  Group->Items.Append(new TRefNode(Holder));
  Holder->Items.Append(Group);
  auto* Count = new TCountNode(3);
  // Count is a pointer field, so this changes the stored value to 4 before disposal.
  ++*Count->Count;
  Holder->Items.Append(Count);
  List.Append(Holder);
  List.Clear();
  EXPECT_TRUE(List.Empty());
}

}  // namespace
