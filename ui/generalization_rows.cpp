/*
 * Computes the generalisation grid's rows from the result lists without widgets. PlanKorvexRows
 * emits fixed rows for no models or a stopped model search, else ShowGeneralizations writes the
 * models label and walks the chosen level's generalisations, filtering them with
 * GeneralizationShown into a TKorvexRowPlan. The plan keeps only pointers into the results with a
 * running number and a kind, and Row builds each row's texts on demand through ConditionCell and
 * EquivalenceRow, so the results must outlive the plan. ListKorvexRows materialises all planned
 * rows, then the extra rows.
 */
#include "generalization_rows.h"

#include <algorithm>

#include "dab_rows.h"
#include "refresh_throttle.h"

namespace {

constexpr char kDisjunction = '\xDA';
constexpr char kImplication = '\xC9';
constexpr char kEquivalence = '\xBA';
const std::string kExistentialPrefix = "($x)";
constexpr const char* kErrorInCondition = "ERROR IN CONDITION";
constexpr const char* kNoCondition = "Error 442 - no condition found";

const TNodeList* ComponentsOf(const TGeneralization& G) {
  return G.Components ? &G.Components->Items : nullptr;
}

bool AtMostOneComponent(const TGeneralization& G) {
  const TNodeList* parts = ComponentsOf(G);
  return !parts || parts->AtMostOne();
}

// The candidate item of a plain generalisation's one component, or null.
const TFormulaItem* ItemOf(const TNodeList& Parts) {
  auto* ref = dynamic_cast<TItemRefNode*>(Parts.First());
  return ref ? ref->Ref : nullptr;
}

// The component generalisation a reference of a disjunction points to, or null.
const TGeneralization* ComponentOf(TNode* Node) {
  auto* ref = dynamic_cast<TGenRefNode*>(Node);
  return ref ? ref->Ref : nullptr;
}

// A single component adds its item's Own text, separated by ';' unless C is empty or just opened a
// brace: "{" then A then B gives "{A;B". Several components recurse into each referenced
// generalisation.
void AppendConditionNames(const TNodeList* Parts, std::string& C) {
  if (!Parts || Parts->Empty()) return;
  if (Parts->AtMostOne()) {
    const TFormulaItem* item = ItemOf(*Parts);
    if (!item || !item->Own) return;
    if (!C.empty() && C.back() != '{') C += ';';
    C += item->Own->Text;
    return;
  }
  for (TNode* Part : *Parts)
    if (const TGeneralization* g = ComponentOf(Part)) AppendConditionNames(ComponentsOf(*g), C);
}

// Anything that is not a named node, or has empty text, shows as the condition error text.
std::string TextOfRef(TNode* Ref) {
  auto* named = dynamic_cast<TStringNode*>(Ref);
  return named && !named->Text.empty() ? named->Text : kErrorInCondition;
}

// One condition group's content; a group without items stands for G's own
// condition unless own conditions are hidden.
void AppendGroup(const TGeneralization& G, TNode* Entry, bool OwnConditionsHidden,
                 std::string& C) {
  auto* group = dynamic_cast<TRefListNode*>(Entry);
  if (!group) {
    C += kErrorInCondition;
    return;
  }
  if (group->Items.Empty()) {
    if (!OwnConditionsHidden) AppendOwnCondition(G, C);
    return;
  }
  for (TNode* Item : group->Items) {
    if (Item != group->Items.First()) C += ';';
    C += TextOfRef(As<TRefNode>(Item)->Ref);
  }
}

// The groups of one side of an equivalence: its own condition, or its refs
// merged into Work.
void MergeSide(const TGeneralization& G, TNode* Entry, std::string& C, TNodeList& Work) {
  // Unlike AppendGroup, an entry that is not a group adds nothing here.
  auto* group = dynamic_cast<TRefListNode*>(Entry);
  if (!group) return;
  if (group->Items.Empty())
    AppendOwnCondition(G, C);
  else
    MergeRefLists(group->Items, Work);
}

// Used for the larger Step and Depth: a negative value counts as larger than any non-negative one,
// so -1 and 5 give -1.
std::uint32_t Unsigned(std::int32_t N) { return static_cast<std::uint32_t>(N); }

std::string ModelCountText(const TNodeList& Counts, std::int32_t Level) {
  TNode* node = LevelElement(Counts, Level);
  if (!node) return "ERROR, level too high";
  const std::int64_t value = As<TNumberNode>(node)->Value;
  // A level's count of 0 shows as a warning instead of a number.
  return value == 0 ? "NO MODELS LEFT!" : std::to_string(value);
}

void ShowGeneralizations(const ResultLists& Results, const TKorvexView& View,
                         TKorvexWork& Work, TKorvexFill& Fill) {
  const bool rel = View.Reliability;
  Fill.ModelsLabel = std::string(rel ? "Rel. models: " : "M.A. models: ") +
                     ModelCountText(rel ? Results.RelModelCounts : Results.MAModelCounts,
                                    View.Level) +
                     " / " + std::to_string(Results.ModelCount);
  Fill.LabelWritten = true;
  const TNodeList& lists = rel ? Results.RelGeneralizationLists : Results.MAGeneralizationLists;
  // A reliability view without lists keeps its label but gets no rows, not even the level error
  // rows.
  if (rel && lists.Empty()) return;
  TNode* holder = LevelElement(lists, View.Level);
  if (!holder) {
    // Two rows that differ only in the not-derivable flag.
    Work.AddRow({"0", "LEVEL TOO HIGH", "ERROR 003", "0", true, true, 1, 1, 1});
    Work.AddRow({"0", "LEVEL TOO HIGH", "ERROR 003", "0", false, true, 1, 1, 1});
    return;
  }
  const TNodeList& generalizations = As<TListNode>(holder)->Items;
  TCalculationState& state = Work.State;
  state.LastRefreshTime = Work.Clock.TimeOfDay();
  // One item per generalisation of the level, shown or not, so the count
  // never passes its total. The total takes a walk of its own, made only
  // when a refresh is due: a walk that ends before finds it by itself.
  std::int64_t total = 0;
  // A placeholder total of 1 until a refresh needs the real one.
  state.ProgressTotal = 1;
  state.ProgressDone = 0;
  Work.ShowCheckBar(true);
  Fill.Plan = std::make_unique<TKorvexRowPlan>(View.OwnConditionsHidden);
  std::int64_t running = 1;
  for (TNode* Node : generalizations) {
    if (RefreshDue(state, Work.Clock)) {
      // The list is counted only once, at the first due refresh; a walk that never refreshes is
      // never counted.
      if (total == 0) state.ProgressTotal = total = AtLeastOne(CountNodes(generalizations));
      Work.Showing();
      // A stop can only arrive while Showing handles input.
      if (state.StopFlag) break;
    } else {
      ++state.ProgressDone;
    }
    const auto& g = *As<TGeneralization>(Node);
    // running advances for hidden generalisations too, so a row's number is its place in the
    // level: with the third hidden, the fourth shows as 4.
    if (GeneralizationShown(g, View)) Fill.Plan->Add(g, running, View.Implications);
    ++running;
  }
  // Without a refresh the items counted become the total, at least 1.
  if (total == 0) state.ProgressTotal = AtLeastOne(state.ProgressDone);
  Work.ShowCheckBar(false);
}

}  // namespace

// All three tests must pass; with both derivability boxes cleared nothing is shown.
bool GeneralizationShown(const TGeneralization& G, const TKorvexView& View) {
  return (View.Disjunctions || AtMostOneComponent(G)) &&
         ((View.Derivable && G.Derivable) || (View.NotDerivable && !G.Derivable)) &&
         (View.FromPart || !G.FromPart);
}

// Groups in braces joined by commas, items by ';': "{A;B},{C}". No condition groups give an empty
// string.
std::string ConditionText(const TGeneralization& G, bool OwnConditionsHidden) {
  std::string c;
  for (TNode* Entry : G.Conditions) {
    if (Entry != G.Conditions.First()) c += ',';
    c += '{';
    AppendGroup(G, Entry, OwnConditionsHidden, c);
    c += '}';
  }
  return c;
}

std::string ConditionCell(const TGeneralization& G, bool OwnConditionsHidden) {
  std::string c = ConditionText(G, OwnConditionsHidden);
  if (!c.empty()) return c;
  // A not-derivable generalisation without conditions keeps its not-calculated or stopped text,
  // else shows its existence condition.
  if (!G.Derivable) {
    if (G.Text == kTextNotCalculated || G.Text == kTextStoppedByUser) return G.Text;
    BuildExistenceCondition(G, c);
    return c;
  }
  return G.Text == kTextStoppedByUser ? std::string() : std::string(kNoCondition);
}

void AppendOwnCondition(const TGeneralization& G, std::string& C) {
  AppendConditionNames(ComponentsOf(G), C);
}

// One component gives kExistentialPrefix with the item's text; several give each component's
// condition in turn, kDisjunction between them.
void BuildExistenceCondition(const TGeneralization& G, std::string& C) {
  const TNodeList* parts = ComponentsOf(G);
  if (!parts || parts->Empty()) return;
  if (parts->AtMostOne()) {
    if (const TFormulaItem* item = ItemOf(*parts)) C += kExistentialPrefix + item->Text;
    return;
  }
  for (TNode* Part : *parts) {
    if (Part != parts->First()) C += kDisjunction;
    if (const TGeneralization* g = ComponentOf(Part)) BuildExistenceCondition(*g, C);
  }
}

// Pairs the condition groups of G and P by position; a side with fewer groups adds nothing to the
// later braces. Each brace holds the own conditions of either side, then both sides' refs merged.
// The trailing comma goes, and an empty result or "{}" falls back to G's own condition.
TKorvexRow EquivalenceRow(const TGeneralization& G, const TGeneralization& P,
                          const std::string& Nr, const std::string& DabOrSet) {
  std::string c;
  TNodeList work;
  TNode* g = G.Conditions.First();
  TNode* p = P.Conditions.First();
  while (g || p) {
    c += '{';
    if (g) {
      MergeSide(G, g, c, work);
      g = G.Conditions.Next(g);
    }
    if (p) {
      MergeSide(P, p, c, work);
      p = P.Conditions.Next(p);
    }
    // An own condition already written needs a separator before the merged ones.
    if (!work.Empty() && c.back() != '{') c += ';';
    for (TNode* Ref : work) {
      if (Ref != work.First()) c += ';';
      c += TextOfRef(As<TRefNode>(Ref)->Ref);
    }
    // Cleared per brace, so refs never carry into the next group.
    work.Clear();
    c += "},";
  }
  if (!c.empty()) c.pop_back();
  if (c.empty() || c == "{}") AppendOwnCondition(G, c);

  // The first four characters are dropped, then the text is split at its first implication byte;
  // without one, the whole rest is the left side and the right side is empty.
  const std::string s = G.ImplOrText().substr(std::min<std::size_t>(4, G.ImplOrText().size()));
  const std::size_t arrow = s.find(kImplication);
  const std::string left = s.substr(0, arrow);
  const std::string right = arrow == std::string::npos ? std::string() : s.substr(arrow + 1);
  return {Nr,
          kUniversalPrefix + left + kEquivalence + right,
          c,
          DabOrSet,
          false,
          G.FromPart || P.FromPart,
          static_cast<std::int32_t>(std::max(Unsigned(G.Step), Unsigned(P.Step))),
          static_cast<std::int32_t>(std::max(Unsigned(G.Depth), Unsigned(P.Depth))),
          G.Level};
}

// The own row is always planned; an implication row needs Implications and G.Impl, and an
// equivalence row also needs G.Partner, all sharing G's running number.
void TKorvexRowPlan::Add(const TGeneralization& G, std::int64_t Running, bool Implications) {
  entries_.push_back({&G, Running, Kind::Own});
  if (!Implications || !G.Impl) return;
  entries_.push_back({&G, Running, Kind::Implication});
  if (G.Partner) entries_.push_back({&G, Running, Kind::Equivalence});
}

std::string TKorvexRowPlan::Nr(std::size_t Index) const {
  return std::to_string(entries_[Index].Running);
}

TKorvexRow TKorvexRowPlan::Row(std::size_t Index) const {
  const Entry& e = entries_[Index];
  const TGeneralization& g = *e.G;
  // A DabNumber of 0 or less leaves the Dab cell empty.
  TKorvexRow row{Nr(Index),
                 g.Text,
                 ConditionCell(g, ownConditionsHidden_),
                 g.DabNumber > 0 ? std::to_string(g.DabNumber) : std::string(),
                 !g.Derivable,
                 g.FromPart != 0,
                 g.Step,
                 g.Depth,
                 g.Level};
  // An implication row differs from the own row only in its text.
  if (e.What == Kind::Implication) row.Gen = *g.Impl;
  if (e.What == Kind::Equivalence) return EquivalenceRow(g, *g.Partner, row.Nr, row.DabOrSet);
  return row;
}

TKorvexFill PlanKorvexRows(const ResultLists& Results, const TKorvexView& View,
                           TKorvexWork& Work) {
  TKorvexFill fill;
  // A ModelCount of 0 or -1 replaces the whole listing by one explanatory row.
  if (Results.ModelCount == 0)
    Work.AddRow({"0", kTextNoConsistentModels, "", "0", false, true, 1, 1, 1});
  else if (Results.ModelCount == -1)
    Work.AddRow({"0", kTextStoppedWhileSearchingModels, "", "0", false, true, 1, 1, 1});
  else
    ShowGeneralizations(Results, View, Work, fill);
  // The stop row follows whatever rows came before, including those of a walk cut short.
  if (Work.State.StopFlag) Work.AddRow({"", kTextStoppedByUser, "", "", false, false, 0, 0, 0});
  return fill;
}

TKorvexFill ListKorvexRows(const ResultLists& Results, const TKorvexView& View,
                           TKorvexWork& Work) {
  std::vector<TKorvexRow> after;
  // A copy of Work whose AddRow collects the extra rows, so they come after every planned row, as
  // in the grid fill.
  TKorvexWork planning = Work;
  planning.AddRow = [&after](const TKorvexRow& R) { after.push_back(R); };
  TKorvexFill fill = PlanKorvexRows(Results, View, planning);
  if (fill.Plan)
    for (std::size_t i = 0; i < fill.Plan->Size(); ++i) Work.AddRow(fill.Plan->Row(i));
  for (const TKorvexRow& row : after) Work.AddRow(row);
  return fill;
}
