#include "dab_search_walk.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "abnormality_ids.h"
#include "bit_words.h"
#include "dab_trie_index.h"
#include "level_bound.h"
#include "refresh_throttle.h"

namespace {

TModelRecord* NextSelectedModel(const TNodeList& Models, TNode* From) {
  for (TNode* n = From; n; n = Models.Next(n))
    if (TakesPartInDabSearch(As<TModelRecord>(n))) return As<TModelRecord>(n);
  return nullptr;
}

// The working set of one search. The trie and the models' lists are the
// record; the trie index mirrors the trie's shape, and bitsets answer the hot
// questions (is this abnormality true in the current model, does it lie on the
// current path) in one test each.
class DabSearchWork {
 public:
  DabSearchWork(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                std::int32_t Bound)
      : ctx_(Ctx), st_(Ctx.State), models_(Models), dabs_(Dabs), bound_(Bound),
        ids_(RegisterAbnormalities(Models)), words_(WordsFor(ids_.BitCount())),
        index_(words_) {
    inModel_.assign(words_, 0);
    onPath_.assign(words_, 0);
    refused_.assign(words_, 0);
  }

  void Run(std::int64_t LevelModelCount);

 private:
  static AbnormalityIds RegisterAbnormalities(const TNodeList& Models) {
    AbnormalityIds ids;
    for (TNode* n : Models) {
      const auto* m = As<TModelRecord>(n);
      if (TakesPartInDabSearch(m)) ids.AddRefs(m->Abn->Items);
    }
    return ids;
  }
  void CopyAbnormalitiesFromFirstModel(TModelRecord* M);
  void ProcessModelForDabs(TModelRecord* M);
  void ProcessGroups();
  bool ProcessDabNode(std::uint32_t D);
  void ExtendLeaf(std::uint32_t D);
  void ScanPathRegion(std::uint32_t D);
  void ScanRegionNode(std::uint32_t I);
  bool OtherLeafOnPath(std::uint32_t I) const;
  bool PathSubsumes(std::uint32_t I) const;
  bool IsMinimalExtension(std::uint32_t Extension) const {
    return !withinPath_ && !TestBit(refused_.data(), Extension);
  }
  void MarkModel(bool On);
  void ShowWhenClockMoved(std::int32_t Code) {
    if (RefreshDue(st_, ctx_.Clock)) ctx_.Steps.ShowStep(Code);
  }

  CalculationContext& ctx_;
  TCalculationState& st_;
  const TNodeList& models_;
  TNodeList& dabs_;
  const std::int32_t bound_;
  const AbnormalityIds ids_;
  const std::size_t words_;
  DabTrieIndex index_;
  std::vector<TModelNode*> groups_;  // by root slot of the index's top
  std::vector<std::uint64_t> inModel_;
  std::vector<std::uint64_t> onPath_;
  // The current model's abnormalities and their ids, in list order.
  std::vector<TNamedValues*> modelAbn_;
  std::vector<std::uint32_t> modelIds_;
  // What the minimality test answers for the leaf being extended: another
  // complete path lies within the leaf's own path (every extension refused),
  // or the extensions by these abnormalities contain a complete path.
  bool withinPath_ = false;
  std::vector<std::uint64_t> refused_;
  std::uint32_t leaf_ = DabTrieIndex::kNone;
  std::uint32_t leafParent_ = DabTrieIndex::kNone;  // its parent's inner record
  std::uint32_t pathBits_ = 0;  // the path's ids folded as in the index's slots
  // The children a leaf gets, gathered for the index.
  std::vector<std::uint32_t> newIds_;
  std::vector<TDabTreeNode*> newNodes_;
};

void DabSearchWork::Run(std::int64_t LevelModelCount) {
  dabs_.Clear();
  TModelRecord* m = NextSelectedModel(models_, models_.First());
  st_.ProgressItem = 0;
  if (m) {
    CopyAbnormalitiesFromFirstModel(m);
    m = NextSelectedModel(models_, models_.Next(m));
  }
  // The further models count against the level's model count.
  st_.ProgressTotal = LevelModelCount != 0 ? LevelModelCount : 1;
  st_.ProgressDone = 1;
  while (m && !st_.StopFlag) {
    InFurtherModel(ctx_, [&] { ProcessModelForDabs(m); });
    m = NextSelectedModel(models_, models_.Next(m));
  }
}

void DabSearchWork::CopyAbnormalitiesFromFirstModel(TModelRecord* M) {
  newIds_.clear();
  newNodes_.clear();
  for (TNode* r : M->Abn->Items) {
    auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
    if (!LevelWithinBound(a->Level, bound_) || st_.StopFlag) break;
    st_.ProgressItem += 1;
    ctx_.Steps.ShowStep(350);
    auto group = std::make_unique<TModelNode>(1, a->Level);
    auto* root = new TDabTreeNode(a);
    group->Children.Append(root);
    groups_.push_back(group.get());
    dabs_.Append(group.release());
    newIds_.push_back(ids_.Of(a));
    newNodes_.push_back(root);
  }
  index_.AddChildren(DabTrieIndex::kTop, newIds_, newNodes_);
}

void DabSearchWork::MarkModel(bool On) {
  for (std::uint32_t id : modelIds_) {
    if (On) SetBit(inModel_.data(), id);
    else ClearBit(inModel_.data(), id);
  }
}

void DabSearchWork::ProcessModelForDabs(TModelRecord* M) {
  modelAbn_.clear();
  modelIds_.clear();
  for (TNode* r : M->Abn->Items) {
    auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
    modelAbn_.push_back(a);
    modelIds_.push_back(ids_.Of(a));
  }
  MarkModel(true);
  if (index_.InnerOf(DabTrieIndex::kTop) != DabTrieIndex::kNone) ProcessGroups();
  MarkModel(false);
}

void DabSearchWork::ProcessGroups() {
  // Every group holds one root, so the groups walk with the roots' slots.
  const std::uint32_t top = index_.InnerOf(DabTrieIndex::kTop);
  const std::uint32_t first = index_.FirstSlot(top);
  const std::uint32_t end = index_.EndSlot(top);
  for (std::uint32_t s = first; s < end && !st_.StopFlag; ++s) {
    const std::uint32_t root = index_.At(s).Node;
    if (root == DabTrieIndex::kNone) continue;
    TModelNode* group = groups_[s - first];
    if (!ProcessDabNode(root)) {
      TNode* r = index_.Real(root);
      group->Children.DeleteAndNext(r);
      index_.RemoveChild(DabTrieIndex::kTop, s);
    }
    if (group->Children.Empty()) dabs_.Delete(group);
  }
}

bool DabSearchWork::ProcessDabNode(std::uint32_t D) {
  const std::uint32_t id = index_.Id(D);
  if (TestBit(inModel_.data(), id)) {
    st_.ProgressDone += 1;
    ShowWhenClockMoved(351);
    return true;
  }
  TDabTreeNode* real = index_.Real(D);
  SetBit(onPath_.data(), id);
  const std::uint32_t inner = index_.InnerOf(D);
  if (inner == DabTrieIndex::kNone) {
    ExtendLeaf(D);
  } else {
    // PathLink walks the children; after a stop it stays on the child the
    // walk would have taken next. The index's slots hold the same children
    // in the same order, removed ones marked.
    const std::uint32_t end = index_.EndSlot(inner);
    std::uint32_t s = index_.FirstSlot(inner);
    for (; s < end && !st_.StopFlag; ++s) {
      const DabTrieIndex::Slot& k = index_.At(s);
      if (k.Node == DabTrieIndex::kNone) continue;
      TNode* c = k.Real;
      real->PathLink = c;
      if (TestBit(inModel_.data(), k.Id)) {
        // The child's paths hold in the model (ProcessDabNode's first case).
        st_.ProgressDone += 1;
        ShowWhenClockMoved(351);
      } else if (!ProcessDabNode(k.Node)) {
        real->Children.DeleteAndNext(c);
        index_.RemoveChild(D, s);
      }
    }
    while (s < end && index_.At(s).Node == DabTrieIndex::kNone) ++s;
    real->PathLink = s < end ? index_.At(s).Real : nullptr;
  }
  ClearBit(onPath_.data(), id);
  return !real->Children.Empty();
}

// No abnormality of D's path is true in the model: the path gives way to its
// extensions by the model's abnormalities that contain no other complete path.
void DabSearchWork::ExtendLeaf(std::uint32_t D) {
  st_.ProgressItem -= 1;
  ScanPathRegion(D);
  TDabTreeNode* real = index_.Real(D);
  newIds_.clear();
  newNodes_.clear();
  for (std::size_t i = 0; i < modelAbn_.size(); ++i) {
    if (st_.StopFlag) break;
    if (IsMinimalExtension(modelIds_[i])) {
      auto* c = new TDabTreeNode(modelAbn_[i]);
      real->Children.Append(c);
      newIds_.push_back(modelIds_[i]);
      newNodes_.push_back(c);
      st_.ProgressItem += 1;
      ShowWhenClockMoved(352);
    }
    real->PathLink = nullptr;
  }
  std::fill(refused_.begin(), refused_.end(), 0);
  index_.AddChildren(D, newIds_, newNodes_);
  st_.ProgressDone += 1;
  ShowWhenClockMoved(351);
}

// The minimality test of every extension of D at once. An extended path is
// D's path plus one abnormality a of the model, and a complete path within it
// either lies within D's path or passes through a node of a. So one walk over
// the region of the trie within D's path finds the first kind, and at its
// border each node of a model abnormality a is searched with a added to the
// path: the answers of the per-extension walk from every root, at the cost of
// one. Only the trie below D changes while D is extended, and D is never
// compared.
void DabSearchWork::ScanPathRegion(std::uint32_t D) {
  withinPath_ = false;
  leaf_ = D;
  leafParent_ = index_.ParentInner(D);
  pathBits_ = 0;
  for (std::size_t w = 0; w < words_; ++w)
    for (std::uint64_t bits = onPath_[w]; bits; bits &= bits - 1)
      pathBits_ |= DabTrieIndex::FoldBit(LowestBit(w, bits));
  ScanRegionNode(index_.InnerOf(DabTrieIndex::kTop));
}

// I is the inner record of a node whose path lies within D's path.
void DabSearchWork::ScanRegionNode(std::uint32_t I) {
  const std::uint64_t* leaves = index_.LeafIds(I);
  const std::uint64_t* inner = index_.InnerIds(I);
  const std::uint64_t* path = onPath_.data();
  const std::uint64_t* model = inModel_.data();
  std::uint64_t* refused = refused_.data();
  std::uint64_t leafOnPath = 0, innerOnPath = 0, innerInModel = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    leafOnPath |= leaves[w] & path[w];
    innerOnPath |= inner[w] & path[w];
    // D's path is false in the model, so no extension is on it yet.
    refused[w] |= leaves[w] & model[w];
    innerInModel |= inner[w] & model[w] & ~refused[w];
  }
  if (leafOnPath && OtherLeafOnPath(I)) {
    withinPath_ = true;
    return;
  }
  if (!innerOnPath && !innerInModel) return;
  if (index_.Ranked(I)) {
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = inner[w] & path[w]; bits; bits &= bits - 1) {
        ScanRegionNode(index_.ChildWithId(I, LowestBit(w, bits)).Inner);
        if (withinPath_) return;
      }
    }
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = inner[w] & model[w] & ~refused[w]; bits; bits &= bits - 1) {
        const std::uint32_t id = LowestBit(w, bits);
        const DabTrieIndex::Slot& k = index_.ChildWithId(I, id);
        if ((k.KidBits & pathBits_) && PathSubsumes(k.Inner)) SetBit(refused, id);
      }
    }
    return;
  }
  for (std::uint32_t s = index_.FirstSlot(I); s < index_.EndSlot(I); ++s) {
    const DabTrieIndex::Slot& k = index_.At(s);
    if (k.Inner == DabTrieIndex::kNone) continue;
    if (TestBit(path, k.Id)) {
      ScanRegionNode(k.Inner);
      if (withinPath_) return;
    } else if (TestBit(model, k.Id) && !TestBit(refused, k.Id)) {
      // An abnormality appears once on a path, so below its node the
      // extended path is D's path.
      if ((k.KidBits & pathBits_) && PathSubsumes(k.Inner)) SetBit(refused, k.Id);
    }
  }
}

// Record I has a leaf child on the path: whether it is another than D. A
// sibling of D is on D's path only by D's own abnormality, an abnormality
// appearing once on a path.
bool DabSearchWork::OtherLeafOnPath(std::uint32_t I) const {
  return I != leafParent_ || index_.HasOtherLeafChild(I, index_.Id(leaf_), leaf_);
}

// Whether a complete path through the inner node of record I lies within D's
// path (the node's own abnormality granted).
bool DabSearchWork::PathSubsumes(std::uint32_t I) const {
  const std::uint64_t* leaves = index_.LeafIds(I);
  const std::uint64_t* inner = index_.InnerIds(I);
  const std::uint64_t* path = onPath_.data();
  std::uint64_t innerOnPath = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    if (leaves[w] & path[w]) return true;
    innerOnPath |= inner[w] & path[w];
  }
  if (!innerOnPath) return false;
  if (index_.Ranked(I)) {
    for (std::size_t w = 0; w < words_; ++w)
      for (std::uint64_t bits = inner[w] & path[w]; bits; bits &= bits - 1) {
        const DabTrieIndex::Slot& k = index_.ChildWithId(I, LowestBit(w, bits));
        if ((k.KidBits & pathBits_) && PathSubsumes(k.Inner)) return true;
      }
    return false;
  }
  for (std::uint32_t s = index_.FirstSlot(I); s < index_.EndSlot(I); ++s) {
    const DabTrieIndex::Slot& k = index_.At(s);
    if (k.Inner != DabTrieIndex::kNone && TestBit(path, k.Id) && (k.KidBits & pathBits_) &&
        PathSubsumes(k.Inner))
      return true;
  }
  return false;
}

}  // namespace

void WalkDabsModelByModel(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                          std::int32_t Bound, std::int64_t LevelModelCount) {
  DabSearchWork(Ctx, Models, Dabs, Bound).Run(LevelModelCount);
}
