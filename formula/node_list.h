// The circular singly linked ring that holds every collection of the system.
// `Last` points at the last node and `Last->Next` is the first; the list owns
// its nodes and disposes them through their virtual destructor.
#pragma once

#include <string>

struct TNode {
  TNode* Next = nullptr;
  TNode() = default;
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;
  virtual ~TNode() = default;
};

struct TStringNode : TNode {
  std::string Text;
  explicit TStringNode(std::string S) : Text(std::move(S)) {}
};

// The node whose Next is Node, found by walking the ring from Node.
TNode* NodePrev(TNode* Node);

class TNodeList {
 public:
  TNode* Last = nullptr;

  TNodeList() = default;
  TNodeList(const TNodeList&) = delete;
  TNodeList& operator=(const TNodeList&) = delete;
  // Handing a finished ring to another variable moves it; the source is left empty.
  TNodeList(TNodeList&& other) noexcept : Last(other.Last) { other.Last = nullptr; }
  TNodeList& operator=(TNodeList&& other) noexcept;
  ~TNodeList() { Clear(); }

  bool Empty() const { return Last == nullptr; }
  bool AtMostOne() const { return First() == Last; }
  TNode* First() const { return Last ? Last->Next : nullptr; }
  TNode* Next(const TNode* Node) const { return Node == Last ? nullptr : Node->Next; }
  TNode* Prev(TNode* Node) const;

  void Insert(TNode* Node);
  void Append(TNode* Node);
  void InsertAfter(TNode* Node, TNode* After);
  // Unlinks Node without disposing it; returns false (and changes nothing)
  // when Node is not in the list.
  bool Remove(TNode* Node);
  // Disposes Node only when it was in the list.
  void Delete(TNode* Node);
  void DeleteAndNext(TNode*& Cursor);
  // Does nothing on an empty list.
  void DeleteLast();
  void Clear();

  void GetFirst(TNode*& Cursor) const { Cursor = First(); }
  void GetLast(TNode*& Cursor) const { Cursor = Last; }
  void GoNext(TNode*& Cursor) const { Cursor = Next(Cursor); }
  void GoPrev(TNode*& Cursor) const { Cursor = Prev(Cursor); }
  void StepRaw(TNode*& Cursor) const { Cursor = Cursor->Next; }

  // Forward iteration from the first to the last node. The current node may
  // not be removed while iterating; use DeleteAndNext for that.
  class iterator {
   public:
    iterator(const TNodeList* L, TNode* N) : list_(L), node_(N) {}
    TNode* operator*() const { return node_; }
    iterator& operator++() { node_ = list_->Next(node_); return *this; }
    bool operator!=(const iterator& o) const { return node_ != o.node_; }
    bool operator==(const iterator& o) const { return node_ == o.node_; }
   private:
    const TNodeList* list_;
    TNode* node_;
  };
  iterator begin() const { return {this, First()}; }
  iterator end() const { return {this, nullptr}; }
};
