#include "partners.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "syntax.h"

namespace {

bool Qualifies(const TGeneralization& G) { return G.Derivable != 0 && G.Impl.has_value(); }

// Left and right operand of the implication form without its universal prefix.
std::pair<std::string, std::string> Sides(const TGeneralization& G) {
  const std::string Imp = Slice(*G.Impl, 5, Length(*G.Impl));
  return {LeftOperand(Imp), RightOperand(Imp)};
}

std::string PairKey(const std::string& Left, const std::string& Right) {
  // The separator byte occurs in no formula text.
  return Left + '\n' + Right;
}

bool HasOneComponent(const TGeneralization& G) {
  return G.Components && !G.Components->Items.Empty() && G.Components->Items.AtMostOne();
}

}  // namespace

// Every candidate H is keyed once by its (left, right) sides, keeping the
// first in list order; G then finds the first earlier H with the converse
// sides by one lookup instead of a walk over the list before it.
void PairMirrorGeneralizations(TNodeList& Generalizations) {
  std::vector<TGeneralization*> Rows;
  std::unordered_map<std::string, std::size_t> FirstWithSides;
  std::vector<std::pair<std::string, std::string>> RowSides;
  for (TNode* Node : Generalizations) {
    auto* G = As<TGeneralization>(Node);
    const std::size_t Row = Rows.size();
    Rows.push_back(G);
    RowSides.emplace_back();
    if (!Qualifies(*G)) continue;
    RowSides.back() = Sides(*G);
    FirstWithSides.emplace(PairKey(RowSides.back().first, RowSides.back().second), Row);
  }
  for (std::size_t Row = 0; Row < Rows.size(); ++Row) {
    TGeneralization& G = *Rows[Row];
    if (!Qualifies(G) || G.Partner || !HasOneComponent(G)) continue;
    const auto& [Left, Right] = RowSides[Row];
    auto It = FirstWithSides.find(PairKey(Right, Left));
    if (It != FirstWithSides.end() && It->second < Row) G.Partner = Rows[It->second];
  }
}

void JoinReferenceTexts(const TNodeList& List, std::string& S) {
  S.clear();
  for (TNode* Node : List) {
    S += As<TStringNode>(As<TRefNode>(Node)->Ref)->Text;
    if (Node != List.Last) S += ',';
  }
}
