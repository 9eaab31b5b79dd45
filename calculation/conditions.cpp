#include "conditions.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bit_words.h"
#include "generalization_facts.h"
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

// Which candidate texts each dropped model makes true: the texts of the
// searched generalisations' plain components get one bit each, and a model's
// bits are read from its truth list on its first visit. A generalisation is
// then true in a model when one of its parts' bits is set, with no walk of
// the truth list and no text comparison per visit.
class TDroppedTruth {
 public:
  void Reset(std::size_t Models) {
    RowOf_.assign(Models, kNoRow);
    Bits_.clear();
  }
  // The text class of a component's item, made when its text is new.
  int AddItem(const TFormulaItem* Item);
  bool AnyTrue(std::size_t Model, const TModelRecord& M, const int* Classes, std::size_t Count);

 private:
  // Class of an item of a truth list; -1 when its text is no component's.
  int FindItem(const TFormulaItem* Item);
  void Fill(std::size_t Model, const TModelRecord& M);

  static constexpr int kNotLookedUp = -2;
  std::unordered_map<std::string_view, int> ByText_;
  TItemSlots Classes_{kNotLookedUp};  // per item, its text's class
  static constexpr std::uint32_t kNoRow = UINT32_MAX;
  std::size_t Words_ = 1;
  std::vector<std::uint32_t> RowOf_;  // per model, its row of bits once read
  std::vector<std::uint64_t> Bits_;
};

int TDroppedTruth::AddItem(const TFormulaItem* Item) {
  int& C = Classes_[Item];
  if (C < 0) {
    C = ByText_.try_emplace(Item->Text, static_cast<int>(ByText_.size())).first->second;
    Words_ = WordsFor(ByText_.size());
  }
  return C;
}

int TDroppedTruth::FindItem(const TFormulaItem* Item) {
  int& C = Classes_[Item];
  if (C == kNotLookedUp) {
    auto It = ByText_.find(Item->Text);
    C = It == ByText_.end() ? -1 : It->second;
  }
  return C;
}

void TDroppedTruth::Fill(std::size_t Model, const TModelRecord& M) {
  const std::size_t Row = Bits_.size() / Words_;
  Bits_.resize(Bits_.size() + Words_, 0);
  for (TNode* Ref : M.Gen->Items) {
    const int C = FindItem(As<TItemRefNode>(Ref)->Ref);
    if (C >= 0) SetBit(&Bits_[Row * Words_], static_cast<std::uint32_t>(C));
  }
  RowOf_[Model] = static_cast<std::uint32_t>(Row);
}

bool TDroppedTruth::AnyTrue(std::size_t Model, const TModelRecord& M, const int* Classes,
                            std::size_t Count) {
  if (RowOf_[Model] == kNoRow) Fill(Model, M);
  const std::uint64_t* Row = &Bits_[static_cast<std::size_t>(RowOf_[Model]) * Words_];
  for (std::size_t I = 0; I < Count; ++I) {
    if (TestBit(Row, static_cast<std::uint32_t>(Classes[I]))) return true;
  }
  return false;
}

// The abnormalities true in each dropped model as bits by abnormality
// number, read from the model's list on first use, so that "is A true in M"
// is a bit test instead of a walk of the list. An abnormality is found by
// identity: a number is owned by the first record met with it, and a model
// whose list holds another record of that number (or a number out of range)
// is answered by the walk.
class TDroppedAbnormalities {
 public:
  void Reset(std::size_t Models) {
    RowOf_.assign(Models, kNoRow);
    Rows_.clear();
    Bits_.clear();
  }
  bool Contains(std::size_t Model, const TModelRecord& M, const TNode* A);
  bool Intersects(std::size_t Model, const TModelRecord& M, const TNodeList& Refs);

 private:
  struct TRow {
    std::size_t Start;
    std::size_t Words;
    bool Walk;  // answered by walking the list
  };
  static constexpr std::uint32_t kNoRow = UINT32_MAX;
  static constexpr std::int64_t kMaxNumber = std::int64_t{1} << 24;
  // A's number when A owns it, else -1.
  std::int64_t OwnedNumber(const TNode* A);
  const TRow& RowOf(std::size_t Model, const TModelRecord& M);

  std::vector<const TNode*> Owner_;
  std::vector<std::uint32_t> RowOf_;
  std::vector<TRow> Rows_;
  std::vector<std::uint64_t> Bits_;
};

std::int64_t TDroppedAbnormalities::OwnedNumber(const TNode* A) {
  if (!A) return -1;
  const std::int64_t N = static_cast<const TNamedValues*>(A)->Number;
  if (N < 0 || N >= kMaxNumber) return -1;
  const auto U = static_cast<std::size_t>(N);
  if (U >= Owner_.size()) Owner_.resize(U + 1, nullptr);
  if (!Owner_[U]) Owner_[U] = A;
  return Owner_[U] == A ? N : -1;
}

const TDroppedAbnormalities::TRow& TDroppedAbnormalities::RowOf(std::size_t Model,
                                                                const TModelRecord& M) {
  if (RowOf_[Model] != kNoRow) return Rows_[RowOf_[Model]];
  TRow Row{Bits_.size(), 0, false};
  std::int64_t Max = -1;
  for (TNode* Ref : M.Abn->Items) {
    const std::int64_t N = OwnedNumber(As<TRefNode>(Ref)->Ref);
    if (N < 0) Row.Walk = true;
    Max = std::max(Max, N);
  }
  if (!Row.Walk) {
    Row.Words = WordsFor(static_cast<std::size_t>(Max + 1));
    Bits_.resize(Bits_.size() + Row.Words, 0);
    for (TNode* Ref : M.Abn->Items) {
      SetBit(&Bits_[Row.Start], static_cast<std::uint32_t>(OwnedNumber(As<TRefNode>(Ref)->Ref)));
    }
  }
  RowOf_[Model] = static_cast<std::uint32_t>(Rows_.size());
  Rows_.push_back(Row);
  return Rows_.back();
}

bool TDroppedAbnormalities::Contains(std::size_t Model, const TModelRecord& M, const TNode* A) {
  const TRow& Row = RowOf(Model, M);
  const std::int64_t N = Row.Walk ? -1 : OwnedNumber(A);
  if (N < 0) return A && ContainsRef(A, M.Abn->Items);
  const auto U = static_cast<std::size_t>(N);
  return U < Row.Words * 64 && TestBit(&Bits_[Row.Start], static_cast<std::uint32_t>(U));
}

bool TDroppedAbnormalities::Intersects(std::size_t Model, const TModelRecord& M,
                                       const TNodeList& Refs) {
  for (TNode* Ref : Refs) {
    if (Contains(Model, M, As<TRefNode>(Ref)->Ref)) return true;
  }
  return false;
}

// The working set of one search: the current generalisation, model and group,
// the depth reached and the models whose own abnormality of G explained them.
class TConditionSearch {
 public:
  TConditionSearch(CalculationContext& Context, TNodeList& Models, TNodeList& Generalizations,
                   const TNodeList* ChoiceSets)
      : Context_(Context), Models_(Models), Generalizations_(Generalizations),
        ChoiceSets_(ChoiceSets) {}

  // One walk of the list: the generalisations to search and to mark, with
  // their parts' texts. False when the list holds a stop placeholder.
  bool Collect();
  void Run();

 private:
  // True when G got its condition; false when a model could not be explained
  // or a stop interrupted the walk (Interrupted_ then tells).
  bool SearchFor(std::size_t Row);
  void Record(TGeneralization& G, TNodeList& Saved);
  bool ExtendCondition(TRefListNode& Group);
  bool ReferenceInModel(const TNodeList& Components, bool Add);
  bool SameKeyInModel(const TNamedValues* A) const;
  void UseModel() { ModelsUsed_.push_back(M_); }

  CalculationContext& Context_;
  TNodeList& Models_;
  TNodeList& Generalizations_;
  const TNodeList* ChoiceSets_;  // null without choice sets
  // Derivable without condition, in list order: all of them (marked when
  // never explained) and those not derivable from a part (searched), with
  // the text classes of the searched ones' plain components.
  std::vector<TGeneralization*> Unfinished_;
  std::vector<TGeneralization*> Open_;
  std::vector<std::size_t> PartStart_;
  std::vector<int> PartClasses_;
  TDroppedTruth Truth_;
  TDroppedAbnormalities Abnormal_;
  std::vector<TModelRecord*> Dropped_;
  TGeneralization* G_ = nullptr;
  TModelRecord* M_ = nullptr;
  std::size_t MIndex_ = 0;  // M_'s place among the dropped models
  TRefListNode* Group_ = nullptr;
  std::int64_t Depth_ = 1;
  std::vector<TModelRecord*> ModelsUsed_;
  bool Interrupted_ = false;  // a stop cut the current model walk
};

bool TConditionSearch::Collect() {
  std::vector<TFormulaItem*> Items;
  for (TNode* N : Generalizations_) {
    auto* G = As<TGeneralization>(N);
    if (!G->Components) {
      if (G->Text == kStoppedText) return false;
      continue;
    }
    if (G->Derivable != 1 || G->Step != 0) continue;
    Unfinished_.push_back(G);
    if (G->FromPart != 0) continue;
    Open_.push_back(G);
    PartStart_.push_back(PartClasses_.size());
    Items.clear();
    PlainItemsOf(*G, Items);
    for (const TFormulaItem* Item : Items) PartClasses_.push_back(Truth_.AddItem(Item));
  }
  PartStart_.push_back(PartClasses_.size());
  return true;
}

void TConditionSearch::Run() {
  TCalculationState& State = Context_.State;
  TNode* Node = Models_.First();
  while (Node && Explains(As<TModelRecord>(Node))) Node = Models_.Next(Node);
  while (Node && As<TModelRecord>(Node)->Flag != 0) {
    Dropped_.push_back(As<TModelRecord>(Node));
    Node = Models_.Next(Node);
  }
  Truth_.Reset(Dropped_.size());
  Abnormal_.Reset(Dropped_.size());
  State.ProgressTotal = Dropped_.empty() ? 1 : static_cast<std::int64_t>(Dropped_.size());
  State.ProgressItem = 1;
  bool Decided = true;
  while (Decided && !State.StopFlag) {
    State.ProgressItemTotal = 0;
    Decided = false;
    for (std::size_t Row = 0; Row < Open_.size(); ++Row) {
      if (State.StopFlag) break;
      const TGeneralization* G = Open_[Row];
      if (G->Derivable != 1 || G->FromPart != 0 || G->Step != 0) continue;
      ++State.ProgressItemTotal;
      State.ProgressDone = 0;
      if (SearchFor(Row)) Decided = true;
    }
    ++State.ProgressItem;
  }
  // Ended on a stop: what was not searched to its end is not "never found".
  if (State.StopFlag) return;
  for (TGeneralization* G : Unfinished_) {
    if (G->Derivable != 1 || G->Step != 0) continue;
    G->Step = kNoConditionStep;
    G->Conditions.Clear();
    G->Depth = kNoConditionStep;
  }
}

bool TConditionSearch::SearchFor(std::size_t Row) {
  TCalculationState& State = Context_.State;
  TGeneralization& G = *Open_[Row];
  const int* Parts = &PartClasses_[PartStart_[Row]];
  const std::size_t PartCount = PartStart_[Row + 1] - PartStart_[Row];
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
    MIndex_ = I;
    ++State.ProgressDone;
    if (Truth_.AnyTrue(I, *M_, Parts, PartCount)) continue;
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

bool TConditionSearch::SameKeyInModel(const TNamedValues* A) const {
  if (!Group_ || !Group_->Ref) return false;
  for (TNode* Member : As<TChoiceSet>(Group_->Ref)->Members) {
    if (As<TNamedValues>(As<TRefNode>(Member)->Ref)->Number == A->Number) return true;
  }
  return false;
}

bool TConditionSearch::ReferenceInModel(const TNodeList& Components, bool Add) {
  if (Components.AtMostOne()) {
    TNamedValues* Own = ItemOf(Components)->Own;
    if (!Abnormal_.Contains(MIndex_, *M_, Own) || SameKeyInModel(Own)) return false;
    if (Add) AddRefIfAbsent(Own, Group_->Items);
    return true;
  }
  for (TNode* C : Components) {
    if (ReferenceInModel(PartsOf(C), Add)) return true;
  }
  return false;
}

bool TConditionSearch::ExtendCondition(TRefListNode& Group) {
  Group_ = &Group;
  const TNodeList& Components = G_->Components->Items;
  if (Abnormal_.Intersects(MIndex_, *M_, Group.Items)) {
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
  const TNodeList* Sets = WithSets && !ChoiceSets.Empty() ? &ChoiceSets : nullptr;
  TConditionSearch Search(Context, Models, Generalizations, Sets);
  if (!Search.Collect() || (WithSets && HoldsStoppedSet(ChoiceSets))) {
    Context.State.StopFlag = true;
    return;
  }
  Search.Run();
}
