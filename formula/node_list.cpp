/*
 * Keeps nodes in a circular singly linked ring reached through Last, whose Next is the first node;
 * an empty list has Last null. Insert links at the front, while Append and InsertAfter at the tail
 * move Last. Remove and NodePrev find a predecessor by walking the ring. Delete, DeleteAndNext and
 * Clear dispose what they unlink.
 */
#include "node_list.h"

TNode* NodePrev(TNode* Node) {
  TNode* q = Node;
  while (q->Next != Node) q = q->Next;
  return q;
}

TNodeList& TNodeList::operator=(TNodeList&& other) noexcept {
  if (this != &other) {
    Clear();
    Last = other.Last;
    other.Last = nullptr;
  }
  return *this;
}

TNode* TNodeList::Prev(TNode* Node) const {
  if (Node == First()) return nullptr;
  return NodePrev(Node);
}

void TNodeList::Insert(TNode* Node) {
  if (!Last) {
    Last = Node;
    Node->Next = Node;
  } else {
    Node->Next = Last->Next;
    Last->Next = Node;
  }
}

void TNodeList::Append(TNode* Node) {
  Insert(Node);
  Last = Node;
}

void TNodeList::InsertAfter(TNode* Node, TNode* After) {
  Node->Next = After->Next;
  After->Next = Node;
  if (After == Last) Last = Node;
}

bool TNodeList::Remove(TNode* Node) {
  if (!Last || !Node) return false;
  TNode* q = Last;
  while (q->Next != Node && q->Next != Last) q = q->Next;
  if (q->Next != Node) return false;
  q->Next = Node->Next;
  // In a one-node ring q is Node itself, so the list becomes empty.
  if (Node == Last) Last = (q == Node) ? nullptr : q;
  return true;
}

void TNodeList::Delete(TNode* Node) {
  if (Remove(Node)) delete Node;
}

void TNodeList::DeleteAndNext(TNode*& Cursor) {
  // Read before Delete frees Cursor; at Last it is null, which ends a walk.
  TNode* following = Next(Cursor);
  Delete(Cursor);
  Cursor = following;
}

void TNodeList::DeleteLast() {
  if (Last) Delete(Last);
}

void TNodeList::Clear() {
  while (Last) {
    TNode* first = Last->Next;
    if (first == Last) {
      Last = nullptr;
    } else {
      Last->Next = first->Next;
    }
    delete first;
  }
}
