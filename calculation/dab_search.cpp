#include "dab_search.h"

#include <algorithm>
#include <memory>

#include "abnormality_ids.h"
#include "dab_trie_index.h"
#include "dab_trie_plan.h"
#include "minimal_transversals.h"
#include "refresh_throttle.h"

namespace {

bool TakesPart(const TModelRecord* M) { return M->Flag != 0 && M->Selected != 0; }

TModelRecord* NextSelectedModel(const TNodeList& Models, TNode* From) {
  for (TNode* n = From; n; n = Models.Next(n))
    if (TakesPart(As<TModelRecord>(n))) return As<TModelRecord>(n);
  return nullptr;
}

// Level comparisons of the search are unsigned: a negative level counts as
// above every bound.
bool LevelWithin(std::int32_t Level, std::int32_t Bound) {
  return static_cast<std::uint32_t>(Level) <= static_cast<std::uint32_t>(Bound);
}

// The id of the lowest set bit of word W.
std::uint32_t BitId(std::size_t W, std::uint64_t Bits) {
  return static_cast<std::uint32_t>(W * 64 + static_cast<std::size_t>(__builtin_ctzll(Bits)));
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
        ids_(RegisterAbnormalities(Models)), words_(std::max<std::size_t>(ids_.WordCount(), 1)),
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
      if (TakesPart(m)) ids.AddRefs(m->Abn->Items);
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
    st_.ProgressDone += 1;
    ctx_.Steps.ShowStep(35);
    const std::int64_t keptDone = st_.ProgressDone;
    const std::int64_t keptTotal = st_.ProgressTotal;
    st_.ProgressTotal = st_.ProgressItem != 0 ? st_.ProgressItem : 1;
    st_.ProgressDone = 0;
    ProcessModelForDabs(m);
    st_.ProgressDone = keptDone;
    st_.ProgressTotal = keptTotal;
    m = NextSelectedModel(models_, models_.Next(m));
  }
}

void DabSearchWork::CopyAbnormalitiesFromFirstModel(TModelRecord* M) {
  newIds_.clear();
  newNodes_.clear();
  for (TNode* r : M->Abn->Items) {
    auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
    if (!LevelWithin(a->Level, bound_) || st_.StopFlag) break;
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
      pathBits_ |= DabTrieIndex::FoldBit(BitId(w, bits));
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
        ScanRegionNode(index_.ChildWithId(I, BitId(w, bits)).Inner);
        if (withinPath_) return;
      }
    }
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = inner[w] & model[w] & ~refused[w]; bits; bits &= bits - 1) {
        const std::uint32_t id = BitId(w, bits);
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
        const DabTrieIndex::Slot& k = index_.ChildWithId(I, BitId(w, bits));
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

// The selected models in order, their abnormalities as dense ids (the first
// model's up to the first one above the bound); false when a list names an
// abnormality twice, which only the model-by-model walk takes as it comes.
bool CollectSearchModels(const TNodeList& Models, std::int32_t Bound, DabSearchModels& Out) {
  AbnormalityIds ids;
  std::vector<const TModelRecord*> selected;
  for (TNode* n : Models) {
    const auto* m = As<TModelRecord>(n);
    if (!TakesPart(m)) continue;
    selected.push_back(m);
    ids.AddRefs(m->Abn->Items);
  }
  Out.Abn.assign(std::max<std::size_t>(ids.BitCount(), 1), nullptr);
  std::vector<std::uint64_t> seen(std::max<std::size_t>(ids.WordCount(), 1), 0);
  for (const TModelRecord* m : selected) {
    std::vector<std::uint32_t>& list = Out.Lists.emplace_back();
    for (TNode* r : m->Abn->Items) {
      auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
      if (Out.Lists.size() == 1 && !LevelWithin(a->Level, Bound)) break;
      const std::uint32_t id = ids.Of(a);
      if (TestBit(seen.data(), id)) return false;
      SetBit(seen.data(), id);
      Out.Abn[id] = a;
      list.push_back(id);
    }
    for (std::uint32_t id : list) ClearBit(seen.data(), id);
  }
  return true;
}

// The search when every selected model lists each abnormality once. The
// minimal Dabs are the minimal transversals of the models (the first one cut
// at the bound); they are found directly, their chains through the models
// give the trie of the model-by-model walk (dab_trie_plan.h), and the trie is
// laid model by model with that walk's step codes, leaving out the paths that
// die on the way. The same input in one calculation reuses the plan.
class PlannedDabSearch final : ITransversalProgress, IPlanProgress {
 public:
  PlannedDabSearch(CalculationContext& Ctx, DabSearchModels Models, TNodeList& Dabs,
                   DabSearchMemo* Memo)
      : ctx_(Ctx), st_(Ctx.State), models_(std::move(Models)), dabs_(Dabs), memo_(Memo) {}

  void Run(std::int64_t LevelModelCount);

 private:
  static constexpr std::int64_t kPerMille = 1000;

  void CopyAbnormalitiesFromFirstModel();
  std::shared_ptr<const DabTriePlan> FindPlan();
  void PrepareLaying();
  void LayModel(std::uint32_t K);
  void LayNode(std::uint32_t I);
  void RemoveRoot(std::uint32_t At);
  bool Continue(double Fraction, std::size_t Found) override;
  bool Continue(std::size_t Placed, std::size_t Of) override;
  bool ShowWhenClockMoved(std::int32_t Code) {
    if (RefreshDue(st_, ctx_.Clock)) ctx_.Steps.ShowStep(Code);
    return !st_.StopFlag;
  }

  CalculationContext& ctx_;
  TCalculationState& st_;
  const DabSearchModels models_;
  TNodeList& dabs_;
  DabSearchMemo* memo_;
  std::vector<TModelNode*> groups_;  // by place in the first model
  std::shared_ptr<const DabTriePlan> plan_;
  std::vector<TDabTreeNode*> real_;  // by plan node, once laid
  // Plan nodes and falsified roots by the model that lays them.
  std::vector<std::uint32_t> nodesAt_, nodeStarts_, rootsAt_, rootStarts_;
};

void PlannedDabSearch::Run(std::int64_t LevelModelCount) {
  dabs_.Clear();
  st_.ProgressItem = 0;
  if (!models_.Lists.empty()) CopyAbnormalitiesFromFirstModel();
  st_.ProgressTotal = LevelModelCount != 0 ? LevelModelCount : 1;
  st_.ProgressDone = 1;
  const auto n = static_cast<std::uint32_t>(models_.Lists.size());
  if (n < 2 || st_.StopFlag) return;
  // A stop while the Dabs are searched leaves the first model's groups, as a
  // stop right after them does.
  plan_ = FindPlan();
  if (!plan_) return;
  PrepareLaying();
  for (std::uint32_t k = 1; k < n && !st_.StopFlag; ++k) {
    st_.ProgressDone += 1;
    ctx_.Steps.ShowStep(35);
    const std::int64_t keptDone = st_.ProgressDone;
    const std::int64_t keptTotal = st_.ProgressTotal;
    st_.ProgressTotal = st_.ProgressItem != 0 ? st_.ProgressItem : 1;
    st_.ProgressDone = 0;
    if (!st_.StopFlag) LayModel(k);
    st_.ProgressDone = keptDone;
    st_.ProgressTotal = keptTotal;
  }
}

void PlannedDabSearch::CopyAbnormalitiesFromFirstModel() {
  for (std::uint32_t id : models_.Lists[0]) {
    if (st_.StopFlag) break;
    TNamedValues* a = models_.Abn[id];
    st_.ProgressItem += 1;
    ctx_.Steps.ShowStep(350);
    auto group = std::make_unique<TModelNode>(1, a->Level);
    group->Children.Append(new TDabTreeNode(a));
    groups_.push_back(group.get());
    dabs_.Append(group.release());
  }
}

// The plan of an earlier search with the same input, or a new one; null after
// a stop. While the Dabs are searched the progress shows the part of the
// search behind it (per mille) and the Dabs found so far.
std::shared_ptr<const DabTriePlan> PlannedDabSearch::FindPlan() {
  DabSearchMemo::Key key;
  if (memo_) {
    key = DabSearchMemo::KeyOf(models_);
    if (auto plan = memo_->Find(key)) return plan;
  }
  const std::int64_t keptDone = st_.ProgressDone, keptTotal = st_.ProgressTotal,
                     keptItem = st_.ProgressItem;
  st_.ProgressDone = 0;
  st_.ProgressTotal = kPerMille;
  std::shared_ptr<const DabTriePlan> plan;
  const TransversalList dabs = MinimalTransversals(
      models_.Lists, static_cast<std::uint32_t>(models_.Abn.size()), *this);
  if (!st_.StopFlag) plan = std::make_shared<const DabTriePlan>(MakeDabTriePlan(models_, dabs, *this));
  st_.ProgressDone = keptDone;
  st_.ProgressTotal = keptTotal;
  st_.ProgressItem = keptItem;
  if (st_.StopFlag) return nullptr;
  if (memo_) memo_->Keep(std::move(key), plan);
  return plan;
}

bool PlannedDabSearch::Continue(double Fraction, std::size_t Found) {
  st_.ProgressDone = static_cast<std::int64_t>(Fraction * static_cast<double>(kPerMille));
  st_.ProgressItem = static_cast<std::int64_t>(Found);
  return ShowWhenClockMoved(351);
}

// While the Dabs are placed in the trie's order the search is all but done.
bool PlannedDabSearch::Continue(std::size_t, std::size_t Of) {
  st_.ProgressDone = kPerMille - 1;
  st_.ProgressItem = static_cast<std::int64_t>(Of);
  return ShowWhenClockMoved(351);
}

void PlannedDabSearch::PrepareLaying() {
  const std::size_t n = models_.Lists.size();
  const std::vector<DabTriePlan::Node>& nodes = plan_->Nodes;
  real_.assign(nodes.size(), nullptr);
  nodeStarts_.assign(n + 2, 0);
  rootStarts_.assign(n + 2, 0);
  for (const DabTriePlan::Node& d : nodes) ++nodeStarts_[d.Model + 1];
  for (const auto& [at, model] : plan_->DeadRoots) ++rootStarts_[model + 1];
  for (std::size_t k = 1; k < n + 2; ++k) {
    nodeStarts_[k] += nodeStarts_[k - 1];
    rootStarts_[k] += rootStarts_[k - 1];
  }
  nodesAt_.resize(nodes.size());
  rootsAt_.resize(plan_->DeadRoots.size());
  std::vector<std::uint32_t> fillNodes(nodeStarts_), fillRoots(rootStarts_);
  for (std::uint32_t i = 0; i < nodes.size(); ++i) {
    nodesAt_[fillNodes[nodes[i].Model]++] = i;
    if (nodes[i].Parent == DabTriePlan::kNone)
      real_[i] = As<TDabTreeNode>(groups_[nodes[i].RootAt]->Children.First());
  }
  for (std::uint32_t r = 0; r < plan_->DeadRoots.size(); ++r)
    rootsAt_[fillRoots[plan_->DeadRoots[r].second]++] = plan_->DeadRoots[r].first;
}

// Model K: the leaves it falsifies get their children that lead to Dabs, in
// the model's order; a root with none goes with its group.
void PlannedDabSearch::LayModel(std::uint32_t K) {
  for (std::uint32_t s = nodeStarts_[K]; s < nodeStarts_[K + 1]; ++s) {
    LayNode(nodesAt_[s]);
    if (!ShowWhenClockMoved(352)) return;
  }
  for (std::uint32_t s = rootStarts_[K]; s < rootStarts_[K + 1]; ++s) {
    RemoveRoot(rootsAt_[s]);
    if (!ShowWhenClockMoved(351)) return;
  }
}

void PlannedDabSearch::LayNode(std::uint32_t I) {
  const DabTriePlan::Node& d = plan_->Nodes[I];
  TDabTreeNode* parent = real_[d.Parent];
  if (parent->Children.Empty()) {
    // A leaf gives way to its extensions.
    st_.ProgressItem -= 1;
    st_.ProgressDone += 1;
  }
  real_[I] = new TDabTreeNode(d.Abn);
  parent->Children.Append(real_[I]);
  st_.ProgressItem += 1;
}

void PlannedDabSearch::RemoveRoot(std::uint32_t At) {
  dabs_.Delete(groups_[At]);
  groups_[At] = nullptr;
  st_.ProgressItem -= 1;
  st_.ProgressDone += 1;
}

void CollectPaths(const TDabTreeNode* N, std::vector<TNamedValues*>& Path,
                  std::vector<std::vector<TNamedValues*>>& Out) {
  Path.push_back(N->Ref);
  if (N->Children.Empty()) Out.push_back(Path);
  for (TNode* c : N->Children) CollectPaths(As<TDabTreeNode>(c), Path, Out);
  Path.pop_back();
}

}  // namespace

void SearchDabsInModels(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                        std::int32_t Bound, std::int64_t& StepDabCount,
                        const TNumberNode& LevelModelCount, std::int64_t AllModels,
                        DabSearchMemo* Memo) {
  TCalculationState& st = Ctx.State;
  const bool allModels = Ctx.Options.cbAllexil || Ctx.Options.cbIL;
  st.ProgressTotal = allModels ? AllModels : LevelModelCount.Value;
  if (st.ProgressTotal == 0) st.ProgressTotal = 1;
  Ctx.Steps.ShowStep(330);

  DabSearchModels models;
  if (CollectSearchModels(Models, Bound, models)) {
    PlannedDabSearch(Ctx, std::move(models), Dabs, Memo).Run(LevelModelCount.Value);
  } else {
    DabSearchWork work(Ctx, Models, Dabs, Bound);
    work.Run(LevelModelCount.Value);
  }

  Ctx.Steps.ShowStep(40);
  st.ProgressTotal = st.ProgressItem >= 1 ? st.ProgressItem : 1;
  StepDabCount += st.ProgressTotal;
}

std::vector<std::vector<TNamedValues*>> DabPathsInOrder(const TNodeList& Dabs) {
  std::vector<std::vector<TNamedValues*>> out;
  std::vector<TNamedValues*> path;
  for (TNode* g : Dabs)
    for (TNode* r : As<TModelNode>(g)->Children) CollectPaths(As<TDabTreeNode>(r), path, out);
  return out;
}
