#include "model_selection.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "abnormality_ids.h"
#include "bit_words.h"
#include "level_bound.h"
#include "list_algorithms.h"
#include "refresh_throttle.h"
#include "result_lists.h"

namespace {

bool TakesPart(const TModelRecord* M) { return M->Flag != 0 && M->Selected != 0; }

TNamedValues* Abnormality(TNode* Ref) { return As<TNamedValues>(As<TRefNode>(Ref)->Ref); }

void ShowWhenClockMoved(CalculationContext& Ctx, std::int32_t Code) {
  if (RefreshDue(Ctx.State, Ctx.Clock)) Ctx.Steps.ShowStep(Code);
}

// ---------------------------------------------------------------------------
// The unreliable set.

class UnreliableCollection {
 public:
  // PathBound: a path whose highest level lies above it adds nothing.
  UnreliableCollection(CalculationContext& Ctx, TNodeList& U, bool FullDabs,
                       std::int64_t PathBound)
      : ctx_(Ctx), u_(U), fullDabs_(FullDabs), pathBound_(PathBound) {
    inU_.AddRefs(U);
  }

  void WalkGroup(TModelNode* Group) {
    for (TNode* r : Group->Children) {
      if (ctx_.State.StopFlag) break;
      root_ = As<TDabTreeNode>(r);
      WalkDabTree(root_, 0);
    }
  }

 private:
  void WalkDabTree(TDabTreeNode* D, std::int64_t MaxLevel);
  void CollectPathAbnormalities(TDabTreeNode* N);

  CalculationContext& ctx_;
  TNodeList& u_;
  const bool fullDabs_;
  const std::int64_t pathBound_;
  AbnormalityIds inU_;
  TDabTreeNode* root_ = nullptr;
  std::int64_t maxLevel_ = 0;  // the highest level of the path being collected
};

void UnreliableCollection::WalkDabTree(TDabTreeNode* D, std::int64_t MaxLevel) {
  // A stopped or uncalculated step's marker is no Dab.
  if (IsPlaceholderRecord(D->Ref)) return;
  MaxLevel = std::max<std::int64_t>(MaxLevel, D->Ref->Level);
  if (D->Children.Empty()) {
    ctx_.State.ProgressDone += 1;
    ShowWhenClockMoved(ctx_, 34);
    maxLevel_ = MaxLevel;
    CollectPathAbnormalities(root_);
    return;
  }
  for (TNode* c : D->Children) {
    if (ctx_.State.StopFlag) break;
    D->PathLink = c;
    WalkDabTree(As<TDabTreeNode>(c), MaxLevel);
  }
}

// Walks the path from N along PathLink; the leaf ends it.
void UnreliableCollection::CollectPathAbnormalities(TDabTreeNode* N) {
  if (maxLevel_ > pathBound_) return;
  for (TDabTreeNode* n = N; n;) {
    TNamedValues* a = n->Ref;
    if ((fullDabs_ || a->Level == maxLevel_) && !inU_.Contains(a)) {
      u_.Append(new TRefNode(a));
      inU_.Add(a);
    }
    n = n->Children.Empty() ? nullptr : As<TDabTreeNode>(n->PathLink);
  }
}

// ---------------------------------------------------------------------------
// Minimally abnormal models and choice sets.

struct SequenceHash {
  std::size_t operator()(const std::vector<const TNode*>& V) const {
    std::size_t h = V.size();
    for (const TNode* p : V)
      h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return h;
  }
};

struct WordsHash {
  std::size_t operator()(const std::vector<std::uint64_t>& V) const {
    std::size_t h = V.size();
    for (std::uint64_t w : V) h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h;
  }
};

bool IsPlaceholderSet(const TChoiceSet* S) {
  if (S->Number == 0) return true;
  for (TNode* m : S->Members)
    if (IsPlaceholderRecord(Abnormality(m))) return true;
  return false;
}

class MinimalModelSearch {
 public:
  MinimalModelSearch(CalculationContext& Ctx, TNodeList& Models, TNodeList& ChoiceSets,
                     std::int64_t& ModelCount, std::int64_t& SetCount,
                     const ProperSubsetRule& Rule)
      : ctx_(Ctx), st_(Ctx.State), models_(Models), sets_(ChoiceSets),
        modelCount_(ModelCount), setCount_(SetCount), bound_(Ctx.State.LevelBound),
        rule_(Rule) {
    for (TNode* n : Models) {
      const auto* m = As<TModelRecord>(n);
      if (m->Flag != 0) ids_.AddRefs(m->Abn->Items);
    }
    words_ = WordsFor(ids_.BitCount());
    scratch_.assign(words_, 0);
    for (TNode* s : ChoiceSets) IndexSet(As<TChoiceSet>(s));
  }

  void MinimalModelsPhase();
  void DroppedModelLinksPhase();

 private:
  // Code 351 counts the place of the model in the list: Done from 0, Total
  // the list's length.
  void CountModelsWalked() {
    st_.ProgressDone = 0;
    st_.ProgressTotal = std::max<std::int64_t>(CountNodes(models_), 1);
  }
  TModelRecord* NextSelectedModel(TNode* From);
  bool AllSelectedRegular() const;
  bool IsRegular(const TModelRecord* M) const;
  bool NumbersFollowLevels() const;
  bool CanBeProperSubset(const TModelRecord* M) const;
  void DecideDistinctParts();
  bool HasProperSubsetAmongSelected(const TModelRecord* M) const;
  void MarkPart(const TModelRecord* M, std::uint64_t* Bits) const;
  void RecordMinimalModel(TModelRecord* M);
  TChoiceSet* ChoiceSetFor(const std::vector<const TNode*>& Members);
  void IndexSet(TChoiceSet* S);
  void MarkBits(const TNodeList& Abn, std::uint64_t* Bits, bool On) const;

  CalculationContext& ctx_;
  TCalculationState& st_;
  TNodeList& models_;
  TNodeList& sets_;
  std::int64_t& modelCount_;
  std::int64_t& setCount_;
  const std::int32_t bound_;
  const ProperSubsetRule& rule_;
  AbnormalityIds ids_;
  std::size_t words_ = 1;
  std::vector<std::uint64_t> scratch_;
  std::unordered_map<std::vector<const TNode*>, TChoiceSet*, SequenceHash> setIndex_;

  // The fast decision: every selected model's part is a bitset; equal parts
  // share one decision.
  bool fast_ = false;
  std::unordered_map<const TModelRecord*, std::uint32_t> partOf_;
  std::vector<bool> partMinimal_;
};

TModelRecord* MinimalModelSearch::NextSelectedModel(TNode* From) {
  for (TNode* n = From; n; n = models_.Next(n)) {
    st_.ProgressDone += 1;
    if (TakesPart(As<TModelRecord>(n))) return As<TModelRecord>(n);
    st_.ProgressItem += 1;
  }
  return nullptr;
}

// A part that the list walk and set inclusion judge alike: numbers strictly
// ascending, one node per number, and every level within the bound (or the
// entries within the bound first, as the rule allows).
bool MinimalModelSearch::IsRegular(const TModelRecord* M) const {
  if (!rule_.InclusionOfWholeParts && !rule_.InclusionWithinBound) return false;
  std::int64_t last = -1;
  bool above = false;
  for (TNode* r : M->Abn->Items) {
    const TNamedValues* a = Abnormality(r);
    if (a->Number <= last) return false;
    last = a->Number;
    if (LevelWithinBound(a->Level, bound_)) {
      if (above) return false;
    } else if (rule_.InclusionOfWholeParts) {
      return false;
    } else {
      above = true;
    }
  }
  return true;
}

// The abnormal part: the leading entries within the bound (of the bound's
// level only, when the rule says so).
void MinimalModelSearch::MarkPart(const TModelRecord* M, std::uint64_t* Bits) const {
  for (TNode* r : M->Abn->Items) {
    const std::int32_t level = Abnormality(r)->Level;
    if (!LevelWithinBound(level, bound_)) break;
    if (rule_.PartsOfBoundLevel && level != bound_) continue;
    SetBit(Bits, ids_.Of(As<TRefNode>(r)->Ref));
  }
}

// Whether the abnormality numbers of the selected models rise with their
// levels, so that a walk from M's first entry of the bound's level meets
// any entry of N below that level at once.
bool MinimalModelSearch::NumbersFollowLevels() const {
  std::vector<bool> seen(ids_.BitCount(), false);
  std::vector<std::uint32_t> levels(ids_.BitCount(), 0);
  for (TNode* n : models_) {
    const auto* m = As<TModelRecord>(n);
    if (!TakesPart(m)) continue;
    for (TNode* r : m->Abn->Items) {
      const std::uint32_t id = ids_.Of(As<TRefNode>(r)->Ref);
      seen[id] = true;
      levels[id] = static_cast<std::uint32_t>(Abnormality(r)->Level);
    }
  }
  std::uint32_t last = 0;
  for (std::size_t id = 0; id < seen.size(); ++id) {
    if (!seen[id]) continue;
    if (levels[id] < last) return false;
    last = levels[id];
  }
  return true;
}

// Parts of the bound's level only: a model with an entry below that level
// is a proper subset of no part.
bool MinimalModelSearch::CanBeProperSubset(const TModelRecord* M) const {
  if (!rule_.PartsOfBoundLevel) return true;
  for (TNode* r : M->Abn->Items)
    if (static_cast<std::uint32_t>(Abnormality(r)->Level) < static_cast<std::uint32_t>(bound_))
      return false;
  return true;
}

bool MinimalModelSearch::AllSelectedRegular() const {
  if (!ids_.UsesNumbers()) return false;
  for (TNode* n : models_) {
    const auto* m = As<TModelRecord>(n);
    if (TakesPart(m) && !IsRegular(m)) return false;
  }
  return !rule_.PartsOfBoundLevel || NumbersFollowLevels();
}

void MinimalModelSearch::MarkBits(const TNodeList& Abn, std::uint64_t* Bits, bool On) const {
  for (TNode* r : Abn) {
    const std::uint32_t id = ids_.Of(As<TRefNode>(r)->Ref);
    if (On) SetBit(Bits, id);
    else ClearBit(Bits, id);
  }
}

// A part is minimal when no other selected part is a proper subset of it
// (with an extra outside the ignored set). The relation is transitive, so a
// model dropped on the way always has a minimal part below its own, and
// judging against the parts selected at the start gives the walk's answer.
void MinimalModelSearch::DecideDistinctParts() {
  std::unordered_map<std::vector<std::uint64_t>, std::uint32_t, WordsHash> partIds;
  std::vector<std::vector<std::uint64_t>> parts;
  std::vector<std::size_t> sizes;
  std::vector<bool> below;  // some model with this part can be a proper subset
  for (TNode* n : models_) {
    const auto* m = As<TModelRecord>(n);
    if (!TakesPart(m)) continue;
    std::vector<std::uint64_t> bits(words_, 0);
    MarkPart(m, bits.data());
    auto [it, added] = partIds.try_emplace(bits, static_cast<std::uint32_t>(parts.size()));
    if (added) {
      std::size_t size = 0;
      for (std::uint64_t w : bits) size += static_cast<std::size_t>(std::popcount(w));
      parts.push_back(std::move(bits));
      sizes.push_back(size);
      below.push_back(false);
    }
    if (CanBeProperSubset(m)) below[it->second] = true;
    partOf_.emplace(m, it->second);
  }
  std::vector<std::uint64_t> ignored(words_, 0);
  if (rule_.Ignored)
    for (TNode* r : *rule_.Ignored)
      if (const std::uint32_t id = ids_.Of(As<TRefNode>(r)->Ref); id != AbnormalityIds::kNone)
        SetBit(ignored.data(), id);
  // q is a proper subset of p with an extra that counts.
  auto drops = [&](std::uint32_t q, std::uint32_t p) {
    if (!below[q] || !BitsSubset(parts[q].data(), parts[p].data(), words_)) return false;
    for (std::size_t w = 0; w < words_; ++w)
      if (parts[p][w] & ~parts[q][w] & ~ignored[w]) return true;
    return false;
  };
  std::vector<std::uint32_t> bySize(parts.size());
  for (std::uint32_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
  std::stable_sort(bySize.begin(), bySize.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return sizes[x] < sizes[y]; });
  partMinimal_.assign(parts.size(), true);
  for (std::uint32_t p = 0; p < parts.size(); ++p) {
    for (std::uint32_t q : bySize) {
      if (sizes[q] >= sizes[p]) break;
      if (drops(q, p)) {
        partMinimal_[p] = false;
        break;
      }
    }
  }
}

}  // namespace

// The list walk over two parts in ascending number: N is a proper subset of
// M when N runs out while M still has an entry within the bound, or M showed
// an abnormality that N lacks.
bool ProperSubsetByWalk(const TModelRecord& N, const TModelRecord& M, std::int32_t Bound) {
  const TNodeList& ma = M.Abn->Items;
  const TNodeList& nb = N.Abn->Items;
  TNode* a = ma.First();
  TNode* b = nb.First();
  bool extra = false;
  while (a && b && Abnormality(b)->Number >= Abnormality(a)->Number &&
         LevelWithinBound(Abnormality(a)->Level, Bound)) {
    if (As<TRefNode>(a)->Ref == As<TRefNode>(b)->Ref) {
      a = ma.Next(a);
      b = nb.Next(b);
    } else {
      extra = true;
      a = ma.Next(a);
    }
  }
  if (b) return false;
  return (a && LevelWithinBound(Abnormality(a)->Level, Bound)) || extra;
}

namespace {

bool MinimalModelSearch::HasProperSubsetAmongSelected(const TModelRecord* M) const {
  if (fast_) return !partMinimal_[partOf_.at(M)];
  for (TNode* n : models_) {
    if (st_.StopFlag) break;
    const auto* other = As<TModelRecord>(n);
    if (other == M || !TakesPart(other)) continue;
    if (rule_.Walk(*other, *M, bound_)) return true;
  }
  return false;
}

void MinimalModelSearch::IndexSet(TChoiceSet* S) {
  if (IsPlaceholderSet(S)) return;
  std::vector<const TNode*> members;
  for (TNode* m : S->Members) members.push_back(As<TRefNode>(m)->Ref);
  setIndex_.try_emplace(std::move(members), S);  // the first equal set wins
}

TChoiceSet* MinimalModelSearch::ChoiceSetFor(const std::vector<const TNode*>& Members) {
  auto it = setIndex_.find(Members);
  if (it != setIndex_.end()) return it->second;
  auto set = std::make_unique<TChoiceSet>(setCount_ + 1);
  for (const TNode* a : Members) set->Members.Append(new TRefNode(const_cast<TNode*>(a)));
  TChoiceSet* s = set.get();
  sets_.Append(set.release());
  setCount_ += 1;
  setIndex_.emplace(Members, s);
  return s;
}

void MinimalModelSearch::RecordMinimalModel(TModelRecord* M) {
  M->SetLinks.Clear();
  std::vector<const TNode*> members;
  for (TNode* r : M->Abn->Items) {
    if (!LevelWithinBound(Abnormality(r)->Level, bound_)) break;
    members.push_back(As<TRefNode>(r)->Ref);
  }
  if (members.empty()) return;  // an empty part is recorded as no set
  M->SetLinks.Append(new TSetRefNode(ChoiceSetFor(members)));
}

void MinimalModelSearch::MinimalModelsPhase() {
  ctx_.Steps.ShowStep(171);
  setCount_ = 0;
  st_.ProgressItem = 1;
  CountModelsWalked();
  fast_ = AllSelectedRegular();
  if (fast_) DecideDistinctParts();
  TModelRecord* m = NextSelectedModel(models_.First());
  while (m && !st_.StopFlag) {
    ShowWhenClockMoved(ctx_, 351);
    // A stop that arrives with the refresh leaves this model undecided: it
    // must not pass for minimal with a set of its own unchecked.
    if (st_.StopFlag) break;
    if (HasProperSubsetAmongSelected(m)) {
      m->Selected = 0;
      modelCount_ -= 1;
    } else {
      RecordMinimalModel(m);
    }
    m = NextSelectedModel(models_.Next(m));
  }
}

void MinimalModelSearch::DroppedModelLinksPhase() {
  ctx_.Steps.ShowStep(173);
  st_.ProgressItem = 1;
  CountModelsWalked();
  // Each real set as a bitset; a member that no model has makes the set a
  // subset of no model.
  struct SetBits {
    TChoiceSet* Set;
    std::vector<std::uint64_t> Bits;
    bool Reachable;
  };
  std::vector<SetBits> sets;
  auto makeSets = [&] {
    for (TNode* s : sets_) {
      auto* set = As<TChoiceSet>(s);
      if (IsPlaceholderSet(set)) continue;
      SetBits sb{set, std::vector<std::uint64_t>(words_, 0), true};
      for (TNode* r : set->Members) {
        const std::uint32_t id = ids_.Of(As<TRefNode>(r)->Ref);
        if (id == AbnormalityIds::kNone) sb.Reachable = false;
        else SetBit(sb.Bits.data(), id);
      }
      sets.push_back(std::move(sb));
    }
  };
  // Made at the first dropped model: where every model stays minimal (many
  // sets, no links to add) they would cost more than the whole phase.
  bool setsMade = false;
  for (TNode* n : models_) {
    if (st_.StopFlag) break;
    st_.ProgressDone += 1;
    auto* m = As<TModelRecord>(n);
    if (m->Flag == 0) continue;
    ShowWhenClockMoved(ctx_, 351);
    if (m->Selected != 0) continue;
    if (!setsMade) {
      makeSets();
      setsMade = true;
    }
    MarkBits(m->Abn->Items, scratch_.data(), true);
    for (const SetBits& sb : sets)
      if (sb.Reachable && BitsSubset(sb.Bits.data(), scratch_.data(), words_))
        m->SetLinks.Append(new TSetRefNode(sb.Set));
    MarkBits(m->Abn->Items, scratch_.data(), false);
  }
  st_.ProgressTotal = setCount_ != 0 ? setCount_ : 1;
}

}  // namespace

bool IsPlaceholderRecord(const TNamedValues* A) {
  return A->Text == kTextStoppedByUser || A->Text == kTextNotCalculated;
}

void CollectUnreliableAbnormalities(CalculationContext& Ctx, const TNodeList& Dabs,
                                    TNodeList& U, bool FullDabs, std::int64_t Bound,
                                    bool PathsWithinBound) {
  Ctx.State.ProgressDone = 0;
  UnreliableCollection work(Ctx, U, FullDabs, PathsWithinBound ? Bound : INT64_MAX);
  for (TNode* g : Dabs) {
    auto* group = As<TModelNode>(g);
    if (group->N > Bound || Ctx.State.StopFlag) break;
    work.WalkGroup(group);
  }
}

void SelectReliableModels(CalculationContext& Ctx, TNodeList& Models, const TNodeList& U,
                          bool /*FirstStep*/, std::int64_t /*Bound*/,
                          std::int64_t& ReliableCount) {
  TCalculationState& st = Ctx.State;
  ReliableCount = 0;
  AbnormalityIds inU;
  inU.AddRefs(U);
  // Code 341 counts the models this walk tests.
  st.ProgressDone = 0;
  st.ProgressTotal = 0;
  for (TNode* n : Models) st.ProgressTotal += TakesPart(As<TModelRecord>(n)) ? 1 : 0;
  if (st.ProgressTotal == 0) st.ProgressTotal = 1;
  for (TNode* n : Models) {
    if (st.StopFlag) break;
    auto* m = As<TModelRecord>(n);
    if (!TakesPart(m)) continue;
    ShowWhenClockMoved(Ctx, 341);
    st.ProgressDone += 1;
    const TNamedValues* outside = nullptr;
    for (TNode* r : m->Abn->Items) {
      if (!inU.Contains(As<TRefNode>(r)->Ref)) {
        outside = Abnormality(r);
        break;
      }
    }
    if (outside && outside->Level <= st.LevelBound) m->Selected = 0;
    else ReliableCount += 1;
  }
}

void SelectNormalModels(CalculationContext& Ctx, TNodeList& Models, std::int64_t& ModelCount) {
  const TCalculationState& st = Ctx.State;
  for (TNode* n : Models) {
    auto* m = As<TModelRecord>(n);
    if (!TakesPart(m)) continue;
    bool keep;
    if (Ctx.Options.cbfulldab) {
      keep = *m->Count == 0;
    } else {
      keep = true;
      for (TNode* r : m->Abn->Items)
        if (static_cast<std::uint32_t>(Abnormality(r)->Level) >=
            static_cast<std::uint32_t>(st.LevelBound)) {
          keep = false;
          break;
        }
    }
    m->Selected = keep ? 1 : 0;
    if (!keep) ModelCount -= 1;
  }
}

void FindMinimalAbnormalModels(CalculationContext& Ctx, TNodeList& Models,
                               TNodeList& ChoiceSets, const TNodeList& /*U*/,
                               std::int64_t& ModelCount, bool /*FullDabs*/,
                               std::int64_t& SetCount) {
  static const ProperSubsetRule rule{ProperSubsetByWalk, false, true};
  FindMinimalAbnormalModelsBy(Ctx, Models, ChoiceSets, ModelCount, SetCount, rule);
}

void FindMinimalAbnormalModelsBy(CalculationContext& Ctx, TNodeList& Models,
                                 TNodeList& ChoiceSets, std::int64_t& ModelCount,
                                 std::int64_t& SetCount, const ProperSubsetRule& Rule) {
  MinimalModelSearch work(Ctx, Models, ChoiceSets, ModelCount, SetCount, Rule);
  work.MinimalModelsPhase();
  work.DroppedModelLinksPhase();
}
