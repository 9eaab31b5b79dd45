#include "partners.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "syntax.h"

namespace {

bool Qualifies(const TGeneralization& G) { return G.Derivable != 0 && G.Impl.has_value(); }

using TSides = std::pair<std::string_view, std::string_view>;

// Left and right operand of the implication form without its universal
// prefix, as views into the form.
TSides Sides(const TGeneralization& G) { return OperandViews(SliceView(*G.Impl, 5, Length(*G.Impl))); }

struct TSidesHash {
  std::size_t operator()(const TSides& S) const {
    const std::size_t A = std::hash<std::string_view>()(S.first);
    return A ^ (std::hash<std::string_view>()(S.second) + 0x9E3779B97F4A7C15ull + (A << 6) + (A >> 2));
  }
};

bool HasOneComponent(const TGeneralization& G) {
  return G.Components && !G.Components->Items.Empty() && G.Components->Items.AtMostOne();
}

}  // namespace

// The generalisations that look for a partner are few (plain ones); the sides
// they look for are keyed first, and one walk of the list finds the first
// generalisation with each of them. G then takes it when it stands before G.
// No text is copied: sides are views into the implication forms.
void PairMirrorGeneralizations(TNodeList& Generalizations) {
  constexpr std::size_t kNone = SIZE_MAX;
  struct TWant {
    TGeneralization* G;
    std::size_t Row;
    TSides Converse;
  };
  std::vector<TWant> Wants;
  std::unordered_map<TSides, std::size_t, TSidesHash> FirstWithSides;
  std::vector<TGeneralization*> Rows;
  for (TNode* Node : Generalizations) {
    auto* G = As<TGeneralization>(Node);
    Rows.push_back(G);
    if (!Qualifies(*G) || G->Partner || !HasOneComponent(*G)) continue;
    const auto [Left, Right] = Sides(*G);
    Wants.push_back({G, Rows.size() - 1, {Right, Left}});
    FirstWithSides.emplace(Wants.back().Converse, kNone);
  }
  std::size_t Open = FirstWithSides.size();
  for (std::size_t Row = 0; Row < Rows.size() && Open > 0; ++Row) {
    if (!Qualifies(*Rows[Row])) continue;
    auto It = FirstWithSides.find(Sides(*Rows[Row]));
    if (It == FirstWithSides.end() || It->second != kNone) continue;
    It->second = Row;
    --Open;
  }
  for (const TWant& W : Wants) {
    const std::size_t H = FirstWithSides.at(W.Converse);
    if (H < W.Row) W.G->Partner = Rows[H];
  }
}

void JoinReferenceTexts(const TNodeList& List, std::string& S) {
  S.clear();
  for (TNode* Node : List) {
    S += As<TStringNode>(As<TRefNode>(Node)->Ref)->Text;
    if (Node != List.Last) S += ',';
  }
}
