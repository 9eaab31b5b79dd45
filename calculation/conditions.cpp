#include "conditions.h"

#include <vector>

#include "list_algorithms.h"
#include "refresh_throttle.h"
#include "stop_traces.h"

namespace {

constexpr std::int32_t kCodeSearchingConditions = 511;

const TFormulaItem* ItemOf(const TNodeList& Components) {
  return As<TItemRefNode>(Components.First())->Ref;
}
const TNodeList& PartsOf(TNode* GenRef) { return As<TGenRefNode>(GenRef)->Ref->Components->Items; }

bool Explains(const TModelRecord* M) { return M->Flag != 0 && M->Selected != 0; }

// The working set of one search: the current generalisation, model and group,
// the depth reached and the models whose own abnormality of G explained them.
class TConditionSearch {
 public:
  TConditionSearch(CalculationContext& Context, TNodeList& Models, TNodeList& Generalizations,
                   const TNodeList* ChoiceSets)
      : Context_(Context), Models_(Models), Generalizations_(Generalizations),
        ChoiceSets_(ChoiceSets) {}

  void Run();

 private:
  // True when G got its condition; false when a model could not be explained
  // or a stop interrupted the walk (Interrupted_ then tells).
  bool SearchFor(TGeneralization& G);
  void Record(TGeneralization& G, TNodeList& Saved);
  bool CandidateTrueInModel(const TNodeList& Components) const;
  bool ExtendCondition(TRefListNode& Group);
  bool ReferenceInModel(const TNodeList& Components, bool Add);
  bool SameKeyInModel(const TNamedValues* A) const;
  void UseModel() { ModelsUsed_.push_back(M_); }

  CalculationContext& Context_;
  TNodeList& Models_;
  TNodeList& Generalizations_;
  const TNodeList* ChoiceSets_;  // null without choice sets
  std::vector<TModelRecord*> Dropped_;
  TGeneralization* G_ = nullptr;
  TModelRecord* M_ = nullptr;
  TRefListNode* Group_ = nullptr;
  std::int64_t Depth_ = 1;
  std::vector<TModelRecord*> ModelsUsed_;
  bool Interrupted_ = false;  // a stop cut the current model walk
};

void TConditionSearch::Run() {
  TCalculationState& State = Context_.State;
  TNode* Node = Models_.First();
  while (Node && Explains(As<TModelRecord>(Node))) Node = Models_.Next(Node);
  while (Node && As<TModelRecord>(Node)->Flag != 0) {
    Dropped_.push_back(As<TModelRecord>(Node));
    Node = Models_.Next(Node);
  }
  State.ProgressTotal = Dropped_.empty() ? 1 : static_cast<std::int64_t>(Dropped_.size());
  State.ProgressItem = 1;
  bool Decided = true;
  while (Decided && !State.StopFlag) {
    State.ProgressItemTotal = 0;
    Decided = false;
    for (TNode* N : Generalizations_) {
      if (State.StopFlag) break;
      auto* G = As<TGeneralization>(N);
      // Stop placeholders have no components and are never searched.
      if (!G->Components || G->Derivable != 1 || G->FromPart != 0 || G->Step != 0) continue;
      ++State.ProgressItemTotal;
      State.ProgressDone = 0;
      if (SearchFor(*G)) Decided = true;
    }
    ++State.ProgressItem;
  }
  // Ended on a stop: what was not searched to its end is not "never found".
  if (State.StopFlag) return;
  for (TNode* N : Generalizations_) {
    auto* G = As<TGeneralization>(N);
    if (!G->Components || G->Derivable != 1 || G->Step != 0) continue;
    G->Step = kNoConditionStep;
    G->Conditions.Clear();
    G->Depth = kNoConditionStep;
  }
}

bool TConditionSearch::SearchFor(TGeneralization& G) {
  TCalculationState& State = Context_.State;
  G_ = &G;
  Interrupted_ = false;
  TNodeList Saved(std::move(G.Conditions));
  if (ChoiceSets_) {
    for (TNode* Set : *ChoiceSets_) G.Conditions.Append(new TRefListNode(Set));
  } else {
    G.Conditions.Append(new TRefListNode());
  }
  Depth_ = 1;
  ModelsUsed_.clear();
  bool Ok = true;
  for (std::size_t I = 0; I < Dropped_.size() && Ok; ++I) {
    if (State.StopFlag) {
      Interrupted_ = true;
      break;
    }
    if (RefreshDue(State, Context_.Clock)) Context_.Steps.ShowStep(kCodeSearchingConditions);
    M_ = Dropped_[I];
    ++State.ProgressDone;
    if (CandidateTrueInModel(G.Components->Items)) continue;
    if (!ChoiceSets_) {
      Ok = ExtendCondition(*As<TRefListNode>(G.Conditions.First()));
      continue;
    }
    for (TNode* Link : M_->SetLinks) {
      if (!Ok) break;
      TChoiceSet* Set = As<TSetRefNode>(Link)->Ref;
      TRefListNode* Group = nullptr;
      for (TNode* C : G.Conditions) {
        if (As<TRefListNode>(C)->Ref == Set) {
          Group = As<TRefListNode>(C);
          break;
        }
      }
      if (!Group) continue;
      Ok = ExtendCondition(*Group);
      if (!Ok) G.DabNumber = Set->Number;
    }
  }
  if (Ok && !Interrupted_) {
    Record(G, Saved);
    return true;
  }
  G.Conditions = std::move(Saved);
  return false;
}

void TConditionSearch::Record(TGeneralization& G, TNodeList& Saved) {
  G.Step = Context_.State.LevelBound - Context_.State.ActiveLevel + 1;
  G.Depth = static_cast<std::int32_t>(static_cast<std::uint32_t>(Depth_));
  TNodeList OwnAbn;
  FlattenReferences(G.Components->Items, OwnAbn);
  for (TModelRecord* M : ModelsUsed_) {
    if (!M->Own->Items.Empty()) continue;
    auto* Record = new TModelNode(0, Depth_);
    M->Own->Items.Append(Record);
    CopyConditionGroups(G.Conditions, Record->Children);
    FillEmptyGroups(Record->Children, OwnAbn);
  }
  for (TNode* Link : Saved) {
    TGeneralization& V = *As<TGenRefNode>(Link)->Ref;
    V.Conditions.Clear();
    CopyConditionGroups(G.Conditions, V.Conditions);
    FillEmptyGroups(V.Conditions, OwnAbn);
    V.Step = G.Step;
    V.Depth = G.Depth;
  }
  Saved.Clear();
}

bool TConditionSearch::CandidateTrueInModel(const TNodeList& Components) const {
  if (Components.AtMostOne()) {
    const std::string& Text = ItemOf(Components)->Text;
    for (TNode* Ref : M_->Gen->Items) {
      if (As<TItemRefNode>(Ref)->Ref->Text == Text) return true;
    }
    return false;
  }
  for (TNode* C : Components) {
    if (CandidateTrueInModel(PartsOf(C))) return true;
  }
  return false;
}

bool TConditionSearch::SameKeyInModel(const TNamedValues* A) const {
  if (!Group_ || !Group_->Ref) return false;
  for (TNode* Member : As<TChoiceSet>(Group_->Ref)->Members) {
    if (As<TNamedValues>(As<TRefNode>(Member)->Ref)->Number == A->Number) return true;
  }
  return false;
}

bool TConditionSearch::ReferenceInModel(const TNodeList& Components, bool Add) {
  if (Components.AtMostOne()) {
    const TNamedValues* Own = ItemOf(Components)->Own;
    for (TNode* Ref : M_->Abn->Items) {
      auto* A = As<TNamedValues>(As<TRefNode>(Ref)->Ref);
      if (A != Own || SameKeyInModel(A)) continue;
      if (Add) AddRefIfAbsent(A, Group_->Items);
      return true;
    }
    return false;
  }
  for (TNode* C : Components) {
    if (ReferenceInModel(PartsOf(C), Add)) return true;
  }
  return false;
}

bool TConditionSearch::ExtendCondition(TRefListNode& Group) {
  Group_ = &Group;
  const TNodeList& Components = G_->Components->Items;
  if (RefListsIntersect(Group.Items, M_->Abn->Items)) {
    if (ReferenceInModel(Components, false)) UseModel();
    return true;
  }
  if (ReferenceInModel(Components, true)) {
    UseModel();
    return true;
  }
  if (Group.Ref) {
    const TNodeList& Members = As<TChoiceSet>(Group.Ref)->Members;
    for (TNode* Ref : M_->Abn->Items) {
      TNode* A = As<TRefNode>(Ref)->Ref;
      if (ContainsRef(A, Members)) continue;
      Group.Items.Append(new TRefNode(A));
      ++Depth_;
      return true;
    }
    return false;
  }
  if (M_->Own->Items.Empty()) return false;
  auto* H = As<TModelNode>(M_->Own->Items.First());
  Depth_ += H->N;
  for (TNode* C : H->Children) {
    if (As<TRefListNode>(C)->Ref == nullptr) {
      MergeRefLists(As<TRefListNode>(C)->Items, Group.Items);
      return true;
    }
  }
  return false;
}

}  // namespace

void FlattenReferences(const TNodeList& Components, TNodeList& Dest) {
  if (Components.AtMostOne()) {
    if (!Components.Empty()) AddRefIfAbsent(ItemOf(Components)->Own, Dest);
    return;
  }
  for (TNode* C : Components) FlattenReferences(PartsOf(C), Dest);
}

void SearchConditionsForGeneralizations(CalculationContext& Context, TNodeList& Models,
                                        TNodeList& Generalizations, const TNodeList& ChoiceSets,
                                        bool WithSets) {
  if (HoldsStoppedGeneralization(Generalizations) || (WithSets && HoldsStoppedSet(ChoiceSets))) {
    Context.State.StopFlag = true;
    return;
  }
  const TNodeList* Sets = WithSets && !ChoiceSets.Empty() ? &ChoiceSets : nullptr;
  TConditionSearch(Context, Models, Generalizations, Sets).Run();
}
