// The node kinds that every collection of a calculation is made of. A kind's
// constructor sets every field; its destructor releases exactly what the node
// owns and never what it only refers to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "node_list.h"

// Holder: records refer to holders by pointer so that several can share one.
struct TListNode : TNode {
  TNodeList Items;
};

// An abnormality "!"+A, or one of the two marker records.
struct TNamedValues : TStringNode {
  std::int32_t Level;   // number of disjuncts of the abnormal formula
  std::int64_t Number;  // running number, from 1 in creation order
  TNamedValues(std::string S, std::int32_t Level, std::int64_t Number)
      : TStringNode(std::move(S)), Level(Level), Number(Number) {}
};

struct TRefNode : TNode {
  TNode* Ref;
  explicit TRefNode(TNode* P = nullptr) : Ref(P) {}
};

struct TChoiceSet;
struct TFormulaItem;
struct TGeneralization;

struct TSetRefNode : TNode {
  TChoiceSet* Ref;
  explicit TSetRefNode(TChoiceSet* P) : Ref(P) {}
};

struct TItemRefNode : TNode {
  TFormulaItem* Ref;
  explicit TItemRefNode(TFormulaItem* P) : Ref(P) {}
};

struct TGenRefNode : TNode {
  TGeneralization* Ref;
  explicit TGenRefNode(TGeneralization* P) : Ref(P) {}
};

// One condition group: the choice set it belongs to (nil for an empty-made
// group) and references to its abnormalities.
struct TRefListNode : TNode {
  TNode* Ref;
  TNodeList Items;
  explicit TRefListNode(TNode* P = nullptr) : Ref(P) {}
};

// A node of a Dab trie; a root-to-leaf path is one Dab.
struct TDabTreeNode : TNode {
  TNamedValues* Ref;
  TNodeList Children;
  TNode* PathLink = nullptr;  // scratch link of the Dab search
  explicit TDabTreeNode(TNamedValues* P) : Ref(P) {}
};

struct TChoiceSet : TNode {
  std::int64_t Number;  // 1-based within its step; 0 for a stop placeholder
  TNodeList Members;    // TRefNode to abnormality nodes
  explicit TChoiceSet(std::int64_t Number) : Number(Number) {}
};

// A model of the data, a Dab group or a condition record.
struct TModelNode : TNode {
  std::uint8_t Flag;
  TNodeList Children;
  std::int64_t N;
  TModelNode(std::uint8_t Flag, std::int64_t N) : Flag(Flag), N(N) {}
};

// One model with its truth lists as the strategies work on it. `Abn`, `Gen`
// and the count block are shared with the record's copies and owned by
// whoever built them; `Own` and `SetLinks` belong to the record.
struct TModelRecord : TModelNode {
  TListNode* Abn;
  TListNode* Gen;
  std::unique_ptr<TListNode> Own;
  std::int64_t* Count;
  TNodeList SetLinks;
  std::uint8_t Selected = 1;
  TModelRecord(std::uint8_t Flag, std::int64_t N, TListNode* Abn, TListNode* Gen,
               std::int64_t* Count)
      : TModelNode(Flag, N), Abn(Abn), Gen(Gen), Own(std::make_unique<TListNode>()),
        Count(Count) {}
};

struct TValueNode : TNode {
  std::int32_t Value;
  explicit TValueNode(std::int32_t Value) : Value(Value) {}
};

struct TNumberNode : TNode {
  std::int64_t Value;
  explicit TNumberNode(std::int64_t Value) : Value(Value) {}
};

// A count kept in a block of its own, read and increased through the pointer.
struct TCountNode : TNode {
  std::unique_ptr<std::int64_t> Count;
  explicit TCountNode(std::int64_t N) : Count(std::make_unique<std::int64_t>(N)) {}
};

// Implication form of a candidate matrix: the negated disjuncts form the
// antecedent, the others the consequent; absent when either side is empty.
std::optional<std::string> MakeImplicationForm(const std::string& Text);

// A candidate generalisation's matrix, a formula over the variable x.
struct TFormulaItem : TNode {
  std::string Text;
  std::int64_t Level;      // number of disjuncts of Text
  std::int64_t Index = 0;  // 1-based position in the candidate list
  TNamedValues* Own = nullptr;  // the item's own abnormality
  std::optional<std::string> Impl;
  TFormulaItem(std::string S, std::int64_t Level, bool MakeImpl)
      : Text(std::move(S)), Level(Level),
        Impl(MakeImpl ? MakeImplicationForm(Text) : std::nullopt) {}
};

// The universal prefix "(", 0x22, "x", ")" of every generalisation text.
inline const std::string kUniversalPrefix = std::string("(\x22x)");

// A generalisation or a disjunction of generalisations. Level stands beside
// the two flags so that the record has no padding: a calculation keeps
// millions of them.
struct TGeneralization : TNode {
  std::uint8_t Derivable;
  std::uint8_t FromPart;
  std::int32_t Level;
  TNodeList Conditions;
  std::int64_t DabNumber;
  std::int32_t Step;
  std::int32_t Depth;
  std::unique_ptr<TListNode> Components;
  std::string Text;
  std::optional<std::string> Impl;  // absent when it would equal Text
  TGeneralization* Partner = nullptr;

  // Depth, Step and Level are given wide and stored as their low 32 bits.
  TGeneralization(std::uint8_t Derivable, std::uint8_t FromPart, std::int64_t DabNumber,
                  std::int64_t Depth, std::int64_t Step, std::int64_t Level,
                  std::unique_ptr<TListNode> Components, std::string Text,
                  const std::string& Impl);

  // The implication form when present, the text otherwise.
  const std::string& ImplOrText() const { return Impl ? *Impl : Text; }
};

// Static downcast of a node to the kind its list is known to hold.
template <class T>
T* As(TNode* Node) {
  return static_cast<T*>(Node);
}
