/*
 * Tests the list helpers that the calculation builds on: string lists, lists of references to
 * shared nodes, condition groups, model records, Dab tries, the sorts, the partition of model
 * records, and making generalisations from formula items. Most tests build lists from a fixture's
 * eight numbered abnormality nodes, so results can be compared by the identity of what they point
 * at. Randomised tests check the same helpers against std::set or against an array copy of the
 * exchange sort. ModelRecordTest keeps the blocks that records share alive for the whole test, so
 * copies that share them can be checked after the source changes.
 */
#include "list_algorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nodes.h"

namespace {

// Reads each node's text in list order, so a comparison checks both the content and the order the
// helper left.
std::vector<std::string> Texts(const TNodeList& List) {
  std::vector<std::string> R;
  for (TNode* Node : List) R.push_back(As<TStringNode>(Node)->Text);
  return R;
}

// Appends a new string node per text in the given order; each call gives distinct nodes, even for
// equal texts.
TNodeList StringList(const std::vector<std::string>& Texts) {
  TNodeList List;
  for (const auto& T : Texts) List.Append(new TStringNode(T));
  return List;
}

// Collects the referents, not the reference nodes, so two lists compare equal when they point at
// the same fixture nodes, even if their own nodes differ.
std::vector<TNode*> Refs(const TNodeList& List) {
  std::vector<TNode*> R;
  for (TNode* Node : List) R.push_back(As<TRefNode>(Node)->Ref);
  return R;
}

// Collects the nodes themselves, for checks that a helper moved or kept particular nodes rather
// than just producing equal contents.
std::vector<TNode*> Nodes(const TNodeList& List) {
  std::vector<TNode*> R;
  for (TNode* Node : List) R.push_back(Node);
  return R;
}

// Abnormality nodes numbered 1..Count that reference lists can point at.
class AbnormalityFixture : public ::testing::Test {
 protected:
  // Makes eight abnormalities whose third argument is I, so A(n) has Number n, which the Shape
  // output and the number sort both rely on.
  void SetUp() override {
    for (int I = 1; I <= 8; ++I) {
      Abnormalities.Append(new TNamedValues("!P" + std::to_string(I) + "x", 1, I));
    }
    // Taken after all eight are appended, so All[n-1] is the nth abnormality.
    All = Nodes(Abnormalities);
  }

  // Numbers are 1-based; only 1 to 8 exist.
  TNode* A(int Number) const { return All[static_cast<std::size_t>(Number - 1)]; }

  // One new reference node per number, repeats allowed; every list made here points into the same
  // fixture nodes.
  TNodeList RefList(const std::vector<int>& Numbers) const {
    TNodeList List;
    for (int N : Numbers) List.Append(new TRefNode(A(N)));
    return List;
  }

  std::vector<TNode*> Expect(const std::vector<int>& Numbers) const {
    std::vector<TNode*> R;
    for (int N : Numbers) R.push_back(A(N));
    return R;
  }

  TNodeList Abnormalities;
  std::vector<TNode*> All;
};

using RefListTest = AbnormalityFixture;

// An empty list counts 0, and each appended node adds one.
TEST(CountNodes, CountsEveryNode) {
  EXPECT_EQ(CountNodes(TNodeList()), 0);
  EXPECT_EQ(CountNodes(StringList({"a"})), 1);
  EXPECT_EQ(CountNodes(StringList({"a", "b", "c"})), 3);
}

// CopyStringList keeps Dest's own node and appends copies after it; AssignStringList first drops
// what Dest held.
TEST(StringLists, CopyAppendsAndAssignReplaces) {
  const TNodeList Src = StringList({"Pa", "Qb"});
  TNodeList Dest = StringList({"Rc"});
  CopyStringList(Src, Dest);
  EXPECT_EQ(Texts(Dest), (std::vector<std::string>{"Rc", "Pa", "Qb"}));
  AssignStringList(Dest, Src);
  EXPECT_EQ(Texts(Dest), (std::vector<std::string>{"Pa", "Qb"}));
  // The copies are new nodes.
  EXPECT_NE(Dest.First(), Src.First());
  // Assigning from an empty list leaves Dest empty.
  AssignStringList(Dest, TNodeList());
  EXPECT_TRUE(Dest.Empty());
}

// Membership is by exact text. The case of {"Pa"} against {"pa", "Pa1"} shows case matters and a
// prefix does not match. An empty A is in anything, and repeats in A need only one match in B.
TEST(StringLists, AllStringsInComparesTextsExactly) {
  const struct {
    std::vector<std::string> A, B;
    bool Result;
  } Cases[] = {
      {{}, {}, true},
      {{}, {"Pa"}, true},
      {{"Pa"}, {}, false},
      {{"Pa", "Qb"}, {"Qb", "Rc", "Pa"}, true},
      {{"Pa", "Pa"}, {"Pa"}, true},
      {{"Pa"}, {"pa", "Pa1"}, false},
      {{"Pa", "Sd"}, {"Pa", "Qb"}, false},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(AllStringsIn(StringList(C.A), StringList(C.B)), C.Result);
  }
}

// Every occurrence in B of a text in A goes, and the rest keep their order; for example, {"Pa"}
// removes all three "Pa" from {"Pa","Pa","Qb","Pa"} and leaves {"Qb"}.
TEST(StringLists, DeleteStringsInRemovesEveryMatch) {
  const struct {
    std::vector<std::string> A, B, Left;
  } Cases[] = {
      {{"Pa"}, {"Pa", "Pa", "Qb", "Pa"}, {"Qb"}},
      {{"Pa", "Qb"}, {"Qb", "Pa"}, {}},
      {{}, {"Pa"}, {"Pa"}},
      {{"Pa"}, {}, {}},
      {{"Rc"}, {"Pa", "Qb", "Rc"}, {"Pa", "Qb"}},
      {{"Pa"}, {"Pa", "Qb", "Rc"}, {"Qb", "Rc"}},
  };
  for (const auto& C : Cases) {
    TNodeList B = StringList(C.B);
    DeleteStringsIn(StringList(C.A), B);
    EXPECT_EQ(Texts(B), C.Left);
  }
}

// CopyRefList keeps Dest's {2} and appends Src's references as they stand, repeats included,
// giving 2,3,1,3.
TEST_F(RefListTest, CopiesShareReferentsNotNodes) {
  const TNodeList Src = RefList({3, 1, 3});
  TNodeList Dest = RefList({2});
  CopyRefList(Src, Dest);
  EXPECT_EQ(Refs(Dest), Expect({2, 3, 1, 3}));

  TNodeList ToNodes;
  // MakeRefsToNodes gives one reference per node of the source, in its order.
  MakeRefsToNodes(Abnormalities, ToNodes);
  EXPECT_EQ(Refs(ToNodes), All);
}

// Dest keeps its order. Each referent of Src that is missing is appended once, in Src's order. So
// {1,2,1,3} into {2} gives 2,1,3, and {4,4} into nothing gives a single 4.
TEST_F(RefListTest, MergeAddsEachMissingRefOnce) {
  const struct {
    std::vector<int> Src, Dest, Result;
  } Cases[] = {
      {{4, 4}, {}, {4}},
      {{1, 2, 1, 3}, {2}, {2, 1, 3}},
      {{}, {5}, {5}},
      {{5, 6}, {6, 5}, {6, 5}},
  };
  for (const auto& C : Cases) {
    TNodeList Dest = RefList(C.Dest);
    MergeRefLists(RefList(C.Src), Dest);
    EXPECT_EQ(Refs(Dest), Expect(C.Result));
  }
}

TEST_F(RefListTest, MembershipAndAdding) {
  TNodeList List = RefList({2, 5});
  EXPECT_TRUE(ContainsRef(A(5), List));
  EXPECT_FALSE(ContainsRef(A(1), List));
  EXPECT_FALSE(ContainsRef(A(1), TNodeList()));

  // ContainsSameRef compares the key node's referent with the list's referents, not the key node
  // itself.
  const TRefNode Key(A(2));
  EXPECT_TRUE(ContainsSameRef(&Key, List));
  const TRefNode Other(A(3));
  EXPECT_FALSE(ContainsSameRef(&Other, List));

  // The Add functions answer true only when they appended; a referent already listed leaves the
  // list unchanged.
  EXPECT_FALSE(AddRefIfAbsent(A(2), List));
  EXPECT_TRUE(AddRefIfAbsent(A(1), List));
  EXPECT_FALSE(AddRecordRefIfAbsent(&Key, List));
  EXPECT_TRUE(AddRecordRefIfAbsent(&Other, List));
  // A Dab trie node is matched by its referent A(7), and the reference added points at A(7), as
  // the final 7 in the expected list shows.
  const TDabTreeNode Dab(As<TNamedValues>(A(7)));
  EXPECT_TRUE(AddRecordRefIfAbsent(&Dab, List));
  EXPECT_FALSE(AddRecordRefIfAbsent(&Dab, List));
  EXPECT_EQ(Refs(List), Expect({2, 5, 1, 3, 7}));
}

// Both ignore multiplicity: {2,2} is a subset of {2}. An empty A is a subset of anything but
// intersects nothing.
TEST_F(RefListTest, SubsetAndIntersection) {
  const struct {
    std::vector<int> A, B;
    bool Subset, Intersect;
  } Cases[] = {
      {{}, {}, true, false},
      {{}, {1, 2}, true, false},
      {{1}, {}, false, false},
      {{1, 2}, {2, 3, 1}, true, true},
      {{1, 4}, {2, 3, 1}, false, true},
      {{4, 5}, {1, 2}, false, false},
      {{2, 2}, {2}, true, true},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(IsRefSubset(RefList(C.A), RefList(C.B)), C.Subset);
    EXPECT_EQ(RefListsIntersect(RefList(C.A), RefList(C.B)), C.Intersect);
  }
}

TEST_F(RefListTest, SubsetAndIntersectionAgreeWithSets) {
  std::mt19937 Rng(7);
  std::uniform_int_distribution<int> Size(0, 5), Number(1, 6);
  for (int Round = 0; Round < 500; ++Round) {
    std::vector<int> VA, VB;
    for (int I = Size(Rng); I > 0; --I) VA.push_back(Number(Rng));
    for (int I = Size(Rng); I > 0; --I) VB.push_back(Number(Rng));
    // A is a subset exactly when every distinct number of A is among the common ones, and the
    // lists intersect when there is at least one common number.
    const std::set<int> SA(VA.begin(), VA.end()), SB(VB.begin(), VB.end());
    std::vector<int> Common;
    std::set_intersection(SA.begin(), SA.end(), SB.begin(), SB.end(), std::back_inserter(Common));
    EXPECT_EQ(IsRefSubset(RefList(VA), RefList(VB)), Common.size() == SA.size());
    EXPECT_EQ(RefListsIntersect(RefList(VA), RefList(VB)), !Common.empty());
  }
}

// The first group has a referent and two items; the second has neither, to show that an empty
// group with a null referent is copied too.
TEST_F(RefListTest, ConditionGroupsAreCopiedAndFilled) {
  TNodeList Groups;
  auto* First = new TRefListNode(A(8));
  CopyRefList(RefList({1, 2}), First->Items);
  Groups.Append(First);
  Groups.Append(new TRefListNode());

  TNodeList Copies;
  // Copies are new group nodes with the same referent and new item nodes that point at the same
  // abnormalities.
  CopyConditionGroups(Groups, Copies);
  ASSERT_EQ(CountNodes(Copies), 2);
  auto* C1 = As<TRefListNode>(Copies.First());
  auto* C2 = As<TRefListNode>(Copies.Last);
  EXPECT_NE(C1, First);
  EXPECT_EQ(C1->Ref, A(8));
  EXPECT_EQ(Refs(C1->Items), Expect({1, 2}));
  EXPECT_NE(C1->Items.First(), First->Items.First());
  EXPECT_EQ(C2->Ref, nullptr);
  EXPECT_TRUE(C2->Items.Empty());

  // FillEmptyGroups gives only the empty groups references to the filler's abnormalities; C1,
  // already holding 1 and 2, is left alone.
  FillEmptyGroups(Copies, RefList({3, 4}));
  EXPECT_EQ(Refs(C1->Items), Expect({1, 2}));
  EXPECT_EQ(Refs(C2->Items), Expect({3, 4}));
}

// Model records whose shared blocks the test owns.
class ModelRecordTest : public AbnormalityFixture {
 protected:
  // The record gets raw pointers to an Abn list, a Gen list and a count that the fixture owns, so
  // copies of the record can share them while the test checks them.
  TModelRecord* NewRecord(std::uint8_t Flag, std::int64_t N) {
    Holders.push_back(std::make_unique<TListNode>());
    TListNode* Abn = Holders.back().get();
    Holders.push_back(std::make_unique<TListNode>());
    TListNode* Gen = Holders.back().get();
    CountBlocks.push_back(std::make_unique<std::int64_t>(0));
    return new TModelRecord(Flag, N, Abn, Gen, CountBlocks.back().get());
  }

  // Declared first so that they outlive the record lists below.
  std::vector<std::unique_ptr<TListNode>> Holders;
  std::vector<std::unique_ptr<std::int64_t>> CountBlocks;
};

TEST_F(ModelRecordTest, CopiesShareTruthListsAndStartSelected) {
  TNodeList Src;
  TModelRecord* R = NewRecord(1, 42);
  // Set to 0 so that the copy's Selected of 1 below comes from the copy, not from the source.
  R->Selected = 0;
  R->Own->Items.Append(new TRefNode(A(3)));
  R->Children.Append(new TModelNode(0, 1));
  Src.Append(R);
  Src.Append(NewRecord(1, 43));

  TNodeList Dest;
  // A copy shares Abn, Gen and Count with its source, gets its own Own list pointing at the same
  // abnormalities, and starts with no set links, no children and Selected at 1.
  CopyModelRecords(Src, Dest);
  ASSERT_EQ(CountNodes(Dest), 2);
  auto* C = As<TModelRecord>(Dest.First());
  EXPECT_NE(C, R);
  EXPECT_EQ(C->Flag, 1);
  EXPECT_EQ(C->N, 42);
  EXPECT_EQ(C->Abn, R->Abn);
  EXPECT_EQ(C->Gen, R->Gen);
  EXPECT_EQ(C->Count, R->Count);
  EXPECT_NE(C->Own.get(), R->Own.get());
  EXPECT_EQ(Refs(C->Own->Items), Expect({3}));
  EXPECT_TRUE(C->SetLinks.Empty());
  EXPECT_TRUE(C->Children.Empty());
  EXPECT_EQ(C->Selected, 1);
  EXPECT_EQ(As<TModelRecord>(Dest.Last)->N, 43);

  // After the copy, Selected is independent per record. A reference added to the shared Abn list
  // and an increase of the shared count show through the copy.
  C->Selected = 0;
  R->Selected = 1;
  EXPECT_EQ(C->Selected, 0);
  R->Abn->Items.Append(new TRefNode(A(5)));
  ++*R->Count;
  EXPECT_EQ(Refs(C->Abn->Items), Expect({5}));
  EXPECT_EQ(*C->Count, 1);
}

// Dab groups of TModelNode whose roots are tries of TDabTreeNode.
class DabTreeTest : public AbnormalityFixture {
 protected:
  // A new trie node whose referent is abnormality Number, so Shape prints that number.
  TDabTreeNode* Dab(int Number) { return new TDabTreeNode(As<TNamedValues>(A(Number))); }

  // A trie as nested text: each node "n" or "n(children)", e.g. "1(2,3(4))".
  static std::string Shape(const TNodeList& Trees) {
    std::string S;
    for (TNode* Node : Trees) {
      auto* T = As<TDabTreeNode>(Node);
      if (!S.empty()) S += ",";
      S += std::to_string(T->Ref->Number);
      if (!T->Children.Empty()) S += "(" + Shape(T->Children) + ")";
    }
    return S;
  }
};

TEST_F(DabTreeTest, CopyDabTreesCopiesTriesAndDropsEmptyGroups) {
  TNodeList Groups;
  auto* G1 = new TModelNode(1, 1);
  TDabTreeNode* Root = Dab(1);
  TDabTreeNode* Inner = Dab(3);
  Inner->Children.Append(Dab(4));
  Root->Children.Append(Dab(2));
  Root->Children.Append(Inner);
  // Set so the test can show the copy does not carry PathLink over.
  Root->PathLink = Inner;
  G1->Children.Append(Root);
  G1->Children.Append(Dab(5));
  Groups.Append(G1);
  Groups.Append(new TModelNode(1, 2));  // no roots
  auto* G3 = new TModelNode(0, 3);
  G3->Children.Append(Dab(6));
  Groups.Append(G3);

  TNodeList Copies;
  // The group with no roots is dropped, so three groups give two copies. The rest keep their Flag
  // and N, and their tries are copied node by node.
  CopyDabTrees(Groups, Copies);
  ASSERT_EQ(CountNodes(Copies), 2);
  auto* C1 = As<TModelNode>(Copies.First());
  auto* C3 = As<TModelNode>(Copies.Last);
  EXPECT_EQ(C1->Flag, 1);
  EXPECT_EQ(C1->N, 1);
  EXPECT_EQ(Shape(C1->Children), "1(2,3(4)),5");
  EXPECT_EQ(C3->Flag, 0);
  EXPECT_EQ(C3->N, 3);
  EXPECT_EQ(Shape(C3->Children), "6");
  auto* CopyRoot = As<TDabTreeNode>(C1->Children.First());
  EXPECT_NE(CopyRoot, Root);
  EXPECT_EQ(CopyRoot->PathLink, nullptr);
  EXPECT_NE(CopyRoot->Children.Last, Inner);
}

// CopyDabTree appends copies after the trie Dest already holds.
TEST_F(DabTreeTest, CopyDabTreeAppendsToDest) {
  TNodeList Src;
  Src.Append(Dab(2));
  As<TDabTreeNode>(Src.First())->Children.Append(Dab(3));
  TNodeList Dest;
  Dest.Append(Dab(1));
  CopyDabTree(Src, Dest);
  EXPECT_EQ(Shape(Dest), "1,2(3)");
  // Copying an empty list leaves Dest as it was.
  CopyDabTree(TNodeList(), Dest);
  EXPECT_EQ(Shape(Dest), "1,2(3)");
}

// --- Sorting ---------------------------------------------------------------

// The sort key of a generalisation (identified by DabNumber): its Level and
// its count of components.
struct GenKey {
  std::int64_t Level;
  int Components;
};

// Id goes into DabNumber, the field Ids reads back. Components gets Key.Components null item
// references, since the sort reads only how many there are.
TGeneralization* NewGeneralization(std::int64_t Id, const GenKey& Key) {
  auto Holder = std::make_unique<TListNode>();
  for (int I = 0; I < Key.Components; ++I) Holder->Items.Append(new TItemRefNode(nullptr));
  return new TGeneralization(0, 0, Id, 1, 0, Key.Level, std::move(Holder), "g", "g");
}

// Ids run 1 to n in the order of Keys, so a sorted list's ids show where each record came from.
TNodeList GeneralizationList(const std::vector<GenKey>& Keys) {
  TNodeList List;
  for (std::size_t I = 0; I < Keys.size(); ++I) {
    List.Append(NewGeneralization(static_cast<std::int64_t>(I + 1), Keys[I]));
  }
  return List;
}

std::vector<std::int64_t> Ids(const TNodeList& List) {
  std::vector<std::int64_t> R;
  for (TNode* Node : List) R.push_back(As<TGeneralization>(Node)->DabNumber);
  return R;
}

TEST(GenRefList, CopiesTheReferences) {
  const TNodeList Gens = GeneralizationList({{1, 1}, {2, 1}});
  TNodeList Src;
  for (TNode* Node : Gens) Src.Append(new TGenRefNode(As<TGeneralization>(Node)));
  TNodeList Dest;
  CopyGenRefList(Src, Dest);
  std::vector<TNode*> Got;
  for (TNode* Node : Dest) Got.push_back(As<TGenRefNode>(Node)->Ref);
  EXPECT_EQ(Got, Nodes(Gens));
  EXPECT_NE(Dest.First(), Src.First());
}

// The exchange procedure over positions, on an array: the order the list sort
// must reproduce exactly.
std::vector<std::int64_t> ExchangeSortIds(const std::vector<GenKey>& Keys) {
  // Compares each position with every later one and swaps when the earlier key is greater, so
  // equal keys may change order. For keys (2,1),(2,1),(1,1): at position 0, id 1 equals id 2 and
  // stays, then is greater than id 3 and is swapped, giving 3,2,1. Position 1 then leaves id 2
  // before the equal id 1.
  std::vector<std::int64_t> Ids;
  for (std::size_t I = 0; I < Keys.size(); ++I) Ids.push_back(static_cast<std::int64_t>(I + 1));
  auto KeyOf = [&](std::int64_t Id) {
    const GenKey& K = Keys[static_cast<std::size_t>(Id - 1)];
    return std::make_pair(K.Level, K.Components);
  };
  for (std::size_t I = 0; I < Ids.size(); ++I) {
    for (std::size_t J = I + 1; J < Ids.size(); ++J) {
      if (KeyOf(Ids[I]) > KeyOf(Ids[J])) std::swap(Ids[I], Ids[J]);
    }
  }
  return Ids;
}

// The list is a proper ring whose Last is reached from First.
void ExpectRing(const TNodeList& List, std::int64_t Count) {
  // Count-1 steps from First must reach Last, and Last must lead back to First, so the sorted
  // links close the list as a ring.
  if (Count == 0) {
    EXPECT_TRUE(List.Empty());
    return;
  }
  TNode* Node = List.First();
  for (std::int64_t I = 1; I < Count; ++I) Node = Node->Next;
  EXPECT_EQ(Node, List.Last);
  EXPECT_EQ(List.Last->Next, List.First());
}

TEST(SortGeneralizations, ExchangeOrderExamples) {
  const struct {
    std::vector<GenKey> Keys;
    std::vector<std::int64_t> Order;
  } Cases[] = {
      {{{2, 1}, {2, 1}, {1, 1}}, {3, 2, 1}},
      {{{2, 1}, {1, 1}, {1, 1}}, {2, 3, 1}},
      {{{3, 1}, {1, 1}, {2, 1}, {1, 2}}, {2, 4, 3, 1}},
      {{{2, 2}, {2, 1}}, {2, 1}},
      {{{1, 1}, {1, 1}}, {1, 2}},
      {{{5, 1}}, {1}},
      {{}, {}},
  };
  for (const auto& C : Cases) {
    TNodeList List = GeneralizationList(C.Keys);
    SortGeneralizations(List);
    EXPECT_EQ(Ids(List), C.Order);
    ExpectRing(List, static_cast<std::int64_t>(C.Order.size()));
  }
}

// Keys 9,1,2,3. Position 0 swaps id 1 for id 2, position 1 swaps it for id 3, and position 2 swaps
// it for id 4, giving 2,3,4,1. Last must be the original first node, so the sort moves nodes
// rather than their contents, and no node is lost or duplicated.
TEST(SortGeneralizations, FirstRecordMovingToTheEndKeepsEveryRecord) {
  TNodeList List = GeneralizationList({{9, 1}, {1, 1}, {2, 1}, {3, 1}});
  const std::vector<TNode*> Before = Nodes(List);
  SortGeneralizations(List);
  EXPECT_EQ(Ids(List), (std::vector<std::int64_t>{2, 3, 4, 1}));
  EXPECT_EQ(List.Last, Before[0]);
  std::vector<TNode*> After = Nodes(List);
  std::vector<TNode*> Sorted = Before;
  std::sort(After.begin(), After.end());
  std::sort(Sorted.begin(), Sorted.end());
  EXPECT_EQ(After, Sorted);
}

TEST(SortGeneralizations, RandomListsFollowTheExchangeProcedure) {
  std::mt19937 Rng(11);
  std::uniform_int_distribution<int> Size(0, 9), Level(1, 3), Components(1, 3);
  for (int Round = 0; Round < 400; ++Round) {
    std::vector<GenKey> Keys;
    for (int I = Size(Rng); I > 0; --I) Keys.push_back({Level(Rng), Components(Rng)});
    TNodeList List = GeneralizationList(Keys);
    SortGeneralizations(List);
    const std::vector<std::int64_t> Got = Ids(List);
    EXPECT_EQ(Got, ExchangeSortIds(Keys));
    ExpectRing(List, static_cast<std::int64_t>(Keys.size()));
    // A permutation, ordered by (Level, components).
    std::vector<std::int64_t> SortedIds = Got;
    std::sort(SortedIds.begin(), SortedIds.end());
    for (std::size_t I = 0; I < SortedIds.size(); ++I) {
      EXPECT_EQ(SortedIds[I], static_cast<std::int64_t>(I + 1));
    }
    for (std::size_t I = 1; I < Got.size(); ++I) {
      const GenKey& P = Keys[static_cast<std::size_t>(Got[I - 1] - 1)];
      const GenKey& Q = Keys[static_cast<std::size_t>(Got[I] - 1)];
      EXPECT_LE(std::make_pair(P.Level, P.Components), std::make_pair(Q.Level, Q.Components));
    }
  }
}

// Here the nodes stay where they were and only their referents are exchanged, unlike
// SortGeneralizations, which moves the nodes.
TEST_F(RefListTest, SortRefsByNumberExchangesRefsInPlace) {
  TNodeList List = RefList({5, 2, 8, 2, 1});
  const std::vector<TNode*> Before = Nodes(List);
  SortRefsByNumber(List);
  EXPECT_EQ(Refs(List), Expect({1, 2, 2, 5, 8}));
  EXPECT_EQ(Nodes(List), Before);

  TNodeList Empty;
  SortRefsByNumber(Empty);
  EXPECT_TRUE(Empty.Empty());
}

TEST_F(RefListTest, SortRefsByNumberSortsRandomLists) {
  std::mt19937 Rng(3);
  std::uniform_int_distribution<int> Size(0, 10), Number(1, 8);
  for (int Round = 0; Round < 300; ++Round) {
    std::vector<int> Numbers;
    for (int I = Size(Rng); I > 0; --I) Numbers.push_back(Number(Rng));
    TNodeList List = RefList(Numbers);
    SortRefsByNumber(List);
    std::sort(Numbers.begin(), Numbers.end());
    EXPECT_EQ(Refs(List), Expect(Numbers));
  }
}

// --- Partition of model records -------------------------------------------

// A model record's Flag and Selected bytes.
struct RecordState {
  std::uint8_t Flag;
  std::uint8_t Selected;
};

class PartitionTest : public ModelRecordTest {
 protected:
  // Records numbered 1.. in N.
  TNodeList Records(const std::vector<RecordState>& States) {
    TNodeList List;
    for (std::size_t I = 0; I < States.size(); ++I) {
      TModelRecord* R = NewRecord(States[I].Flag, static_cast<std::int64_t>(I + 1));
      R->Selected = States[I].Selected;
      List.Append(R);
    }
    return List;
  }

  static std::vector<std::int64_t> Numbers(const TNodeList& List) {
    std::vector<std::int64_t> R;
    for (TNode* Node : List) R.push_back(As<TModelRecord>(Node)->N);
    return R;
  }

  // Runs the partition with Stop set by the tick of record StopAfter (0: never);
  // answers the number of ticks.
  static int Partition(TNodeList& List, int StopAfter) {
    // Stop is read by the partition through the reference it is given. Ticks counts from 1, so
    // StopAfter 0 never stops, and StopAfter k stops at the kth record visited.
    bool Stop = false;
    int Ticks = 0;
    PartitionModels(List, [&] { Stop = (++Ticks == StopAfter); }, Stop);
    return Ticks;
  }
};

// With no stop, selected records come first, then unselected ones, each in their old order, and
// records with Flag 0 go last even when selected, as 3,2,1 shows. With a stop after two ticks,
// record 3 is never visited and 1,2,3,4 stays. A single record gives no tick.
TEST_F(PartitionTest, SelectedFirstThenUnselectedThenFlagless) {
  const struct {
    std::vector<RecordState> States;
    int StopAfter;
    std::vector<std::int64_t> Order;
    int Ticks;
  } Cases[] = {
      {{{1, 1}, {1, 0}, {1, 1}, {1, 0}}, 0, {1, 3, 2, 4}, 4},
      {{{1, 1}, {1, 0}, {1, 1}, {1, 0}}, 2, {1, 2, 3, 4}, 2},
      {{{1, 0}, {1, 1}, {1, 0}, {1, 1}}, 3, {2, 1, 3, 4}, 3},
      {{{0, 1}, {1, 0}, {1, 1}}, 0, {3, 2, 1}, 3},
      {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}, 0, {3, 1, 2, 4}, 4},
      {{{1, 1}, {1, 0}, {1, 1}, {1, 1}}, 0, {1, 3, 4, 2}, 4},
      {{{1, 0}, {1, 0}, {1, 1}}, 0, {3, 1, 2}, 3},
      {{{1, 0}}, 0, {1}, 0},
      {{}, 0, {}, 0},
  };
  for (const auto& C : Cases) {
    TNodeList List = Records(C.States);
    EXPECT_EQ(Partition(List, C.StopAfter), C.Ticks);
    EXPECT_EQ(Numbers(List), C.Order);
    ExpectRing(List, static_cast<std::int64_t>(C.Order.size()));
  }
}

TEST_F(PartitionTest, WorksWithoutTick) {
  TNodeList List = Records({{1, 0}, {1, 1}});
  const bool Stop = false;
  // An empty progress procedure is accepted, and the partition still runs to the end.
  PartitionModels(List, TProgressProc(), Stop);
  EXPECT_EQ(Numbers(List), (std::vector<std::int64_t>{2, 1}));
}

// Computed another way: records visited before the stop split into selected
// (to the front), flagless (to the end) and the rest, which keep their order
// with the records not visited.
std::vector<std::int64_t> ExpectedPartition(const std::vector<RecordState>& States, int Visited) {
  // A visited record with Flag 0 goes to the back, a visited selected record to the front, and
  // every other record, visited or not, stays in the middle in its old order.
  std::vector<std::int64_t> Front, Middle, Back;
  for (std::size_t I = 0; I < States.size(); ++I) {
    const auto N = static_cast<std::int64_t>(I + 1);
    const bool Seen = static_cast<int>(I) < Visited;
    if (Seen && States[I].Flag == 0) {
      Back.push_back(N);
    } else if (Seen && States[I].Selected != 0) {
      Front.push_back(N);
    } else {
      Middle.push_back(N);
    }
  }
  Front.insert(Front.end(), Middle.begin(), Middle.end());
  Front.insert(Front.end(), Back.begin(), Back.end());
  return Front;
}

TEST_F(PartitionTest, RandomPatternsGiveTheStablePartition) {
  std::mt19937 Rng(5);
  std::uniform_int_distribution<int> Size(0, 9), Bit(0, 1), Flag(0, 4);
  for (int Round = 0; Round < 500; ++Round) {
    std::vector<RecordState> States;
    const int Count = Size(Rng);
    for (int I = 0; I < Count; ++I) {
      // Flag is 0 with a chance of one in five.
      States.push_back({static_cast<std::uint8_t>(Flag(Rng) == 0 ? 0 : 1),
                       static_cast<std::uint8_t>(Bit(Rng))});
    }
    const int StopAfter = std::uniform_int_distribution<int>(0, Count)(Rng);
    TNodeList List = Records(States);
    const int Ticks = Partition(List, StopAfter);
    // Lists of one record or none see no tick, which the fixed cases also show. Otherwise the
    // partition visits up to the stopping tick, or every record when StopAfter is 0.
    const int Visited = Count <= 1 ? 0 : (StopAfter == 0 ? Count : StopAfter);
    EXPECT_EQ(Ticks, Visited);
    EXPECT_EQ(Numbers(List), ExpectedPartition(States, Visited));
    ExpectRing(List, Count);
  }
}

// --- Generalisations from items -------------------------------------------

TEST(MakeGeneralizations, OnePlainRecordPerItem) {
  TNodeList Items;
  // WithImpl and Plain are built alike apart from their text, yet only WithImpl is expected to
  // give an Impl; NoImpl, built with false, gives none.
  auto* WithImpl = new TFormulaItem("(~Px\xDAQx)", 2, true);
  auto* Plain = new TFormulaItem("(Px\xDAQx)", 2, true);
  auto* NoImpl = new TFormulaItem("(~Px\xDAQx)", 4294967298, false);
  Items.Append(WithImpl);
  Items.Append(Plain);
  Items.Append(NoImpl);
  ASSERT_TRUE(WithImpl->Impl.has_value());

  TNodeList Dest;
  // One record per item in item order. The expected level is 2 for all three, even for the item
  // built with the value that does not fit 32 bits.
  MakeGeneralizations(Items, Dest);
  ASSERT_EQ(CountNodes(Dest), 3);
  const struct {
    TFormulaItem* Item;
    std::string Text;
    std::optional<std::string> Impl;
    std::int32_t Level;
  } Expected[] = {
      {WithImpl, "(\x22x)(~Px\xDAQx)", "(\x22x)(Px\xC9Qx)", 2},
      {Plain, "(\x22x)(Px\xDAQx)", std::nullopt, 2},
      {NoImpl, "(\x22x)(~Px\xDAQx)", std::nullopt, 2},
  };
  std::size_t I = 0;
  for (TNode* Node : Dest) {
    auto* G = As<TGeneralization>(Node);
    const auto& E = Expected[I++];
    EXPECT_EQ(G->Derivable, 0);
    EXPECT_EQ(G->FromPart, 0);
    EXPECT_EQ(G->DabNumber, 0);
    EXPECT_EQ(G->Depth, 1);
    EXPECT_EQ(G->Step, 0);
    EXPECT_EQ(G->Level, E.Level);
    EXPECT_EQ(G->Text, E.Text);
    EXPECT_EQ(G->Impl, E.Impl);
    EXPECT_EQ(G->Partner, nullptr);
    EXPECT_TRUE(G->Conditions.Empty());
    // Each record has a single component, which points back at the item it was made from.
    ASSERT_EQ(CountNodes(G->Components->Items), 1);
    EXPECT_EQ(As<TItemRefNode>(G->Components->Items.First())->Ref, E.Item);
  }
}

}  // namespace
