/*
 * Tests a circular list of nodes in which Last is the tail and Last->Next is the head. The
 * insertion tests check that the ring stays closed and that Last moves only when a node goes in
 * after the tail. The navigation tests check that the Next and Prev family stop with null at the
 * ends, while StepRaw and NodePrev wrap around. The removal tests check that Remove only unlinks
 * and leaves freeing to the caller. The disposal tests use TrackedNode's log to show what Delete,
 * DeleteAndNext, DeleteLast, Clear, move and assignment free, and in which order.
 */
#include "node_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes.h"

namespace {

// A node that records its own disposal, to show who frees what.
struct TrackedNode : TStringNode {
  // log_ is a reference, so the vector must outlive every TrackedNode. The destructor appends
  // Text, so the log lists texts in the order the nodes were disposed.
  TrackedNode(std::string s, std::vector<std::string>& log) : TStringNode(std::move(s)), log_(log) {}
  ~TrackedNode() override { log_.push_back(Text); }
  std::vector<std::string>& log_;
};

// Concatenates the texts from First onward. Every node must be a TStringNode, so "DABC" reads as
// head D, then A, B, C.
std::string Texts(const TNodeList& list) {
  std::string out;
  for (TNode* n : list) out += As<TStringNode>(n)->Text;
  return out;
}

// Walks the ring by raw links, to check it is closed and Last is really last.
std::string RingFromLast(const TNodeList& list) {
  std::string out;
  // An empty list returns at once, because Last is null then and Last->Next would be dereferenced.
  if (list.Empty()) return out;
  // Starts at the head and stops on coming back to it. If the ring were open or Last were not the
  // tail, the text would differ from Texts or the walk would not end.
  TNode* n = list.Last->Next;
  do {
    out += As<TStringNode>(n)->Text;
    n = n->Next;
  } while (n != list.Last->Next);
  return out;
}

class NodeListTest : public ::testing::Test {
 protected:
  // The list keeps the node; the disposal tests show that Clear and assignment free such nodes.
  TStringNode* Add(const std::string& s) {
    auto* n = new TStringNode(s);
    list.Append(n);
    return n;
  }
  TNodeList list;
};

TEST_F(NodeListTest, EmptyList) {
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.AtMostOne());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last, nullptr);
  // DeleteLast and Clear on an empty list do nothing.
  list.DeleteLast();  // nothing to do
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST_F(NodeListTest, AppendInsertAndInsertAfterKeepTheRing) {
  TStringNode* a = Add("A");
  EXPECT_TRUE(list.AtMostOne());
  // A single node links to itself.
  EXPECT_EQ(a->Next, a);
  Add("B");
  TStringNode* c = Add("C");
  EXPECT_FALSE(list.AtMostOne());
  // Insert puts the node at the head, so Last stays C.
  list.Insert(new TStringNode("D"));
  EXPECT_EQ(Texts(list), "DABC");
  EXPECT_EQ(list.Last, c);

  list.InsertAfter(new TStringNode("X"), a);
  EXPECT_EQ(Texts(list), "DAXBC");
  EXPECT_EQ(list.Last, c);
  auto* y = new TStringNode("Y");
  // InsertAfter on the tail makes the new node Last.
  list.InsertAfter(y, list.Last);
  EXPECT_EQ(list.Last, y);
  EXPECT_EQ(RingFromLast(list), "DAXBCY");
}

TEST_F(NodeListTest, NextPrevAndStepRaw) {
  TStringNode* a = Add("A");
  TStringNode* b = Add("B");
  TStringNode* c = Add("C");
  // Next returns null after the tail, but StepRaw wraps from C to A; Prev likewise gives null at
  // the head, while NodePrev wraps to C.
  EXPECT_EQ(list.Next(c), nullptr);
  TNode* cursor = c;
  list.StepRaw(cursor);
  EXPECT_EQ(cursor, a);
  EXPECT_EQ(list.Prev(a), nullptr);
  EXPECT_EQ(list.Prev(b), a);
  EXPECT_EQ(NodePrev(a), c);

  std::string backwards;
  // GetLast then GoPrev walks tail to head until GoPrev yields null.
  for (list.GetLast(cursor); cursor; list.GoPrev(cursor)) backwards += As<TStringNode>(cursor)->Text;
  EXPECT_EQ(backwards, "CBA");
}

struct RemoveCase {
  const char* name;
  int index;  // position of the node to remove, -1 for a foreign node
  const char* items;
  const char* after;
  const char* last_after;
};

class NodeListRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(NodeListRemove, UnlinksWithoutDisposing) {
  const RemoveCase& c = GetParam();
  TNodeList list;
  std::vector<TNode*> nodes;
  for (const char* p = c.items; *p; ++p) {
    nodes.push_back(new TStringNode(std::string(1, *p)));
    list.Append(nodes.back());
  }
  TStringNode foreign("Z");
  // An index of -1 picks a stack node that no list holds.
  TNode* victim = c.index < 0 ? &foreign : nodes[static_cast<std::size_t>(c.index)];
  // Remove reports false for a node outside the list, empty list included, and leaves the ring
  // unchanged.
  const bool removed = list.Remove(victim);
  EXPECT_EQ(removed, c.index >= 0);
  EXPECT_EQ(RingFromLast(list), c.after);
  EXPECT_EQ(list.Empty() ? std::string() : As<TStringNode>(list.Last)->Text, c.last_after);
  // Remove does not dispose, so a removed heap node is deleted here; the stack node never is.
  if (removed) delete victim;  // ownership went to the caller
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeListRemove,
    ::testing::Values(RemoveCase{"OnlyNode", 0, "A", "", ""},
                      RemoveCase{"LastOfLonger", 2, "ABC", "AB", "B"},
                      RemoveCase{"First", 0, "ABC", "BC", "C"},
                      RemoveCase{"Middle", 1, "ABC", "AC", "C"},
                      RemoveCase{"NotInList", -1, "ABC", "ABC", "C"},
                      RemoveCase{"FromEmpty", -1, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeListDispose, DeleteOfForeignNodeDisposesNothing) {
  std::vector<std::string> log;
  TNodeList list;
  list.Append(new TrackedNode("A", log));
  TNodeList other;
  auto* foreign = new TrackedNode("F", log);
  other.Append(foreign);
  // Delete of a node held by another list neither frees nor unlinks it.
  list.Delete(foreign);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Texts(other), "F");
}

TEST(NodeListDispose, DeleteAndNextWalksOn) {
  std::vector<std::string> log;
  TNodeList list;
  for (const char* s : {"A", "B", "C"}) list.Append(new TrackedNode(s, log));
  TNode* cursor = list.First();
  // Frees A and moves the cursor to A's successor B; on the tail C it frees C and leaves the
  // cursor null.
  list.DeleteAndNext(cursor);
  EXPECT_EQ(As<TStringNode>(cursor)->Text, "B");
  list.GoNext(cursor);
  list.DeleteAndNext(cursor);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(Texts(list), "B");
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
}

TEST(NodeListDispose, ClearDisposesInOrderThroughOwnKind) {
  std::vector<std::string> log;
  TNodeList list;
  auto* holder = new TListNode();
  holder->Items.Append(new TrackedNode("inner1", log));
  holder->Items.Append(new TrackedNode("inner2", log));
  list.Append(new TrackedNode("A", log));
  list.Append(holder);
  list.Append(new TrackedNode("B", log));
  // Clear disposes from head to tail, and the holder's destructor frees its own Items before the
  // next sibling, giving A, inner1, inner2, B.
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(log, (std::vector<std::string>{"A", "inner1", "inner2", "B"}));
}

TEST(NodeListDispose, DeleteLastAndMoveHandOver) {
  std::vector<std::string> log;
  TNodeList list;
  for (const char* s : {"A", "B"}) list.Append(new TrackedNode(s, log));
  list.DeleteLast();
  EXPECT_EQ(log, std::vector<std::string>{"B"});
  // The moved-from list is left empty and no node is freed.
  TNodeList taken = std::move(list);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(Texts(taken), "A");
  // Assigning a fresh list frees the nodes the target held.
  taken = TNodeList();
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
}

}  // namespace
