/*
 * Whole-list operations over TNodeList rings, where Last->Next is the first node. Copies build
 * fresh nodes: string copies duplicate the text, while reference copies point at the same records.
 * Membership tests scan linearly, so merging, subset and delete operations cost the product of the
 * two lengths. The sorts and the partition work in place, either relinking nodes or exchanging
 * their Refs. Nested copies hold each new node in a unique_ptr until it is appended, so a copy
 * left unfinished by a throw is deleted with it.
 */
#include "list_algorithms.h"

#include <memory>
#include <utility>

namespace {

TNode* RefOf(TNode* Node) { return As<TRefNode>(Node)->Ref; }

const std::string& TextOf(TNode* Node) { return As<TStringNode>(Node)->Text; }

bool ContainsText(const std::string& Text, const TNodeList& List) {
  for (TNode* Node : List) {
    if (TextOf(Node) == Text) return true;
  }
  return false;
}

std::int64_t ComponentCount(const TGeneralization* G) {
  return G->Components ? CountNodes(G->Components->Items) : 0;
}

// Whether generalisation X sorts after Y: higher level, or equal level and
// more components.
bool SortsAfter(TNode* X, TNode* Y) {
  auto* GX = As<TGeneralization>(X);
  auto* GY = As<TGeneralization>(Y);
  // For example, levels 1 and 2 give false. Equal levels with 3 and 2 components give true.
  if (GX->Level != GY->Level) return GX->Level > GY->Level;
  return ComponentCount(GX) > ComponentCount(GY);
}

// Exchanges X = PredX->Next and Y = PredY->Next in a nil-terminated chain,
// X before Y. Answers the new predecessor of X.
TNode* SwapLinear(TNode* PredX, TNode* PredY) {
  TNode* X = PredX->Next;
  TNode* Y = PredY->Next;
  // Adjacent nodes need three relinks, and X ends up right after Y. Returning X's new predecessor
  // lets the caller's scan go on from position j.
  if (X->Next == Y) {
    PredX->Next = Y;
    X->Next = Y->Next;
    Y->Next = X;
    return Y;
  }
  PredX->Next = Y;
  PredY->Next = X;
  // Non-adjacent: once both predecessors point at their new nodes, exchanging the two Next fields
  // completes the swap.
  std::swap(X->Next, Y->Next);
  return PredY;
}

// Unlinks Node, whose predecessor in the ring is Pred, in constant time.
void UnlinkAfter(TNodeList& List, TNode* Pred, TNode* Node) {
  Pred->Next = Node->Next;
  // Pred == Node happens only when Node was the only node of the ring, and then the list becomes
  // empty.
  if (Node == List.Last) List.Last = (Pred == Node) ? nullptr : Pred;
}

std::int64_t NumberOf(TNode* RefNode) { return As<TNamedValues>(RefOf(RefNode))->Number; }

}  // namespace

std::int64_t CountNodes(const TNodeList& List) {
  std::int64_t Count = 0;
  for (TNode* Node : List) {
    (void)Node;
    ++Count;
  }
  return Count;
}

void CopyStringList(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) Dest.Append(new TStringNode(TextOf(Node)));
}

void AssignStringList(TNodeList& Dest, const TNodeList& Src) {
  Dest.Clear();
  CopyStringList(Src, Dest);
}

// Dest refers to Src's own nodes, not to what they refer to. CopyRefList instead copies the
// referred records' pointers.
void MakeRefsToNodes(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) Dest.Append(new TRefNode(Node));
}

void CopyRefList(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) Dest.Append(new TRefNode(RefOf(Node)));
}

void CopyGenRefList(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) Dest.Append(new TGenRefNode(As<TGenRefNode>(Node)->Ref));
}

// Refs already in Dest are skipped. The new ones are appended in Src order after Dest's own.
void MergeRefLists(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) AddRefIfAbsent(RefOf(Node), Dest);
}

void CopyConditionGroups(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) {
    auto* Group = As<TRefListNode>(Node);
    // The copy keeps the group's Ref and gets fresh reference nodes to the same records.
    auto Copy = std::make_unique<TRefListNode>(Group->Ref);
    CopyRefList(Group->Items, Copy->Items);
    Dest.Append(Copy.release());
  }
}

void FillEmptyGroups(TNodeList& Groups, const TNodeList& Refs) {
  for (TNode* Node : Groups) {
    auto* Group = As<TRefListNode>(Node);
    // Groups that already hold references keep them untouched.
    if (Group->Items.Empty()) CopyRefList(Refs, Group->Items);
  }
}

void CopyModelRecords(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) {
    auto* R = As<TModelRecord>(Node);
    // Abn, Gen and the count block are shared: both records see one truth list.
    auto Copy = std::make_unique<TModelRecord>(R->Flag, R->N, R->Abn, R->Gen, R->Count);
    // Only Own gets its own reference nodes in the copy.
    CopyRefList(R->Own->Items, Copy->Own->Items);
    Dest.Append(Copy.release());
  }
}

void CopyDabTrees(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) {
    auto* Group = As<TModelNode>(Node);
    auto Copy = std::make_unique<TModelNode>(Group->Flag, Group->N);
    CopyDabTree(Group->Children, Copy->Children);
    // A group without roots holds no Dab.
    if (!Copy->Children.Empty()) Dest.Append(Copy.release());
  }
}

void CopyDabTree(const TNodeList& Src, TNodeList& Dest) {
  for (TNode* Node : Src) {
    auto* Tree = As<TDabTreeNode>(Node);
    auto Copy = std::make_unique<TDabTreeNode>(Tree->Ref);
    // The recursion goes as deep as the trie, and each copied subtree keeps the Refs of the
    // original.
    CopyDabTree(Tree->Children, Copy->Children);
    Dest.Append(Copy.release());
  }
}

bool ContainsRef(const TNode* Ref, const TNodeList& List) {
  for (TNode* Node : List) {
    if (RefOf(Node) == Ref) return true;
  }
  return false;
}

bool ContainsSameRef(const TRefNode* Node, const TNodeList& List) {
  return ContainsRef(Node->Ref, List);
}

bool AddRefIfAbsent(TNode* Ref, TNodeList& List) {
  // Identity of the referred record is the key, so two references to equal records are both kept.
  if (ContainsRef(Ref, List)) return false;
  List.Append(new TRefNode(Ref));
  return true;
}

bool AddRecordRefIfAbsent(const TRefNode* Node, TNodeList& List) {
  return AddRefIfAbsent(Node->Ref, List);
}

bool AddRecordRefIfAbsent(const TDabTreeNode* Node, TNodeList& List) {
  return AddRefIfAbsent(Node->Ref, List);
}

// An empty A is a subset of any B. In RefListsIntersect an empty A gives false.
bool IsRefSubset(const TNodeList& A, const TNodeList& B) {
  for (TNode* Node : A) {
    if (!ContainsRef(RefOf(Node), B)) return false;
  }
  return true;
}

bool RefListsIntersect(const TNodeList& A, const TNodeList& B) {
  for (TNode* Node : A) {
    if (ContainsRef(RefOf(Node), B)) return true;
  }
  return false;
}

bool AllStringsIn(const TNodeList& A, const TNodeList& B) {
  for (TNode* Node : A) {
    if (!ContainsText(TextOf(Node), B)) return false;
  }
  return true;
}

// DeleteAndNext moves Cursor on past the deleted node, so no node is skipped or read after
// deletion.
void DeleteStringsIn(const TNodeList& A, TNodeList& B) {
  TNode* Cursor = B.First();
  while (Cursor) {
    if (ContainsText(TextOf(Cursor), A)) {
      B.DeleteAndNext(Cursor);
    } else {
      B.GoNext(Cursor);
    }
  }
}

void SortGeneralizations(TNodeList& List) {
  // This also keeps an empty list from touching List.Last.
  if (List.AtMostOne()) return;
  // Work on the ring opened into a chain behind a local head, so that every
  // exchange is a constant-time relink with no wrap-around case.
  TNode Head;
  Head.Next = List.First();
  List.Last->Next = nullptr;
  // For each position, every later node that should come first is swapped into it, so the smallest
  // remaining ends there. Equal keys can change order.
  for (TNode* PredI = &Head; PredI->Next; PredI = PredI->Next) {
    TNode* PredJ = PredI->Next;
    while (PredJ->Next) {
      if (SortsAfter(PredI->Next, PredJ->Next)) PredJ = SwapLinear(PredI, PredJ);
      PredJ = PredJ->Next;
    }
  }
  // Swaps may have moved the old last node, so the tail is found by walking the chain.
  TNode* Tail = Head.Next;
  while (Tail->Next) Tail = Tail->Next;
  Tail->Next = Head.Next;
  List.Last = Tail;
}

void SortRefsByNumber(TNodeList& List) {
  for (TNode* I : List) {
    for (TNode* J = List.Next(I); J; J = List.Next(J)) {
      // Only Refs are exchanged, so the nodes and their links stay put, at a cost quadratic in the
      // length.
      if (NumberOf(J) < NumberOf(I)) std::swap(As<TRefNode>(I)->Ref, As<TRefNode>(J)->Ref);
    }
  }
}

void PartitionModels(TNodeList& List, const TProgressProc& Tick, const bool& Stop) {
  if (List.AtMostOne()) return;
  // Records appended behind FinalRecord are never visited again. For A (selected), B (no Flag), C,
  // the result is A, C, B.
  TNode* const FinalRecord = List.Last;  // records moved to the end come after it
  // Ins is the last selected record placed at the front, so the next one goes after it and the
  // selected records keep their order.
  TNode* Ins = nullptr;
  TNode* Pred = List.Last;
  TNode* R = List.First();
  for (;;) {
    TNode* const Following = R->Next;
    if (Tick) Tick();
    auto* Record = As<TModelRecord>(R);
    if (Record->Flag == 0) {
      UnlinkAfter(List, Pred, R);
      List.Append(R);
    } else if (Record->Selected != 0) {
      UnlinkAfter(List, Pred, R);
      if (Ins) {
        List.InsertAfter(R, Ins);
      } else {
        List.Insert(R);
      }
      Ins = R;
    }
    // R is back between Pred and Following, or was moved away from there.
    if (Pred->Next != Following) Pred = R;
    // Stop is read after each record, so a stop leaves the list partly partitioned but whole.
    if (R == FinalRecord || Stop) break;
    R = Following;
  }
}

void MakeGeneralizations(const TNodeList& Items, TNodeList& Dest) {
  for (TNode* Node : Items) {
    auto* Item = As<TFormulaItem>(Node);
    auto Holder = std::make_unique<TListNode>();
    Holder->Items.Append(new TItemRefNode(Item));
    // An item without implication form gives Impl = Text, which stays absent.
    const std::string Impl = kUniversalPrefix + (Item->Impl ? *Item->Impl : Item->Text);
    Dest.Append(new TGeneralization(0, 0, 0, 1, 0, Item->Level, std::move(Holder),
                                    kUniversalPrefix + Item->Text, Impl));
  }
}
