#include "planned_dab_search.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "abnormality_ids.h"
#include "bit_words.h"
#include "level_bound.h"
#include "minimal_transversals.h"
#include "refresh_throttle.h"

namespace {

// A model takes part in a search when its Flag and Selected are both set.
bool TakesPartInDabSearch(const TModelRecord* M) { return M->Flag != 0 && M->Selected != 0; }

}  // namespace

void CollectSearchModels(const TNodeList& Models, std::int32_t Bound, DabSearchModels& Out) {
  AbnormalityIds ids;
  std::vector<const TModelRecord*> selected;
  for (TNode* n : Models) {
    const auto* m = As<TModelRecord>(n);
    if (!TakesPartInDabSearch(m)) continue;
    selected.push_back(m);
    ids.AddRefs(m->Abn->Items);
  }
  Out.Count = static_cast<std::uint32_t>(selected.size());
  Out.Abn.assign(std::max<std::size_t>(ids.BitCount(), 1), nullptr);
  const std::size_t words = WordsFor(ids.BitCount());
  std::vector<std::uint64_t> here(words, 0);
  std::vector<std::uint64_t> kept;  // the abnormalities of the models that matter
  IdLists& lists = Out.Lists;
  for (std::uint32_t k = 0; k < Out.Count; ++k) {
    std::fill(here.begin(), here.end(), 0);
    const std::size_t from = lists.Ids.size();
    for (TNode* r : selected[k]->Abn->Items) {
      auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
      if (k == 0 && !LevelWithinBound(a->Level, Bound)) break;
      const std::uint32_t id = ids.Of(a);
      if (TestBit(here.data(), id)) continue;
      SetBit(here.data(), id);
      Out.Abn[id] = a;
      lists.Ids.push_back(id);
    }
    bool covers = false;
    for (std::size_t at = 0; at < kept.size() && !covers; at += words)
      covers = BitsSubset(&kept[at], here.data(), words);
    if (covers) {
      lists.Ids.resize(from);
      continue;
    }
    lists.EndList();
    Out.At.push_back(k);
    kept.insert(kept.end(), here.begin(), here.end());
  }
}

namespace {

// One search: the first model's groups, the plan (the memo's or a new one),
// then the laying, model by model.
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
  void LayFurtherModel(std::uint32_t K);
  void LayModel(std::uint32_t K);
  void LayNode(std::uint32_t I);
  void RemoveRoot(std::uint32_t At);
  bool ContinueSearch(double Fraction, std::size_t Found) override;
  bool ContinuePlan(std::size_t DabCount) override;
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
  if (models_.Count != 0) CopyAbnormalitiesFromFirstModel();
  st_.ProgressTotal = LevelModelCount != 0 ? LevelModelCount : 1;
  st_.ProgressDone = 1;
  const std::uint32_t n = models_.Count;
  if (n < 2 || st_.StopFlag) return;
  // A stop while the Dabs are searched leaves the first model's groups, as a
  // stop right after them does.
  plan_ = FindPlan();
  if (!plan_) return;
  PrepareLaying();
  for (std::uint32_t k = 1; k < n && !st_.StopFlag; ++k) LayFurtherModel(k);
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

bool PlannedDabSearch::ContinueSearch(double Fraction, std::size_t Found) {
  st_.ProgressDone = static_cast<std::int64_t>(Fraction * static_cast<double>(kPerMille));
  st_.ProgressItem = static_cast<std::int64_t>(Found);
  return ShowWhenClockMoved(351);
}

// While the Dabs are placed in the trie's order the search is all but done.
bool PlannedDabSearch::ContinuePlan(std::size_t DabCount) {
  st_.ProgressDone = kPerMille - 1;
  st_.ProgressItem = static_cast<std::int64_t>(DabCount);
  return ShowWhenClockMoved(351);
}

void PlannedDabSearch::PrepareLaying() {
  const std::size_t n = models_.Count;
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

// One further model: code 35 with the model counted, then the model laid
// with its own counters (Total the Dabs so far, Done from 0), after which
// the model counters come back.
void PlannedDabSearch::LayFurtherModel(std::uint32_t K) {
  st_.ProgressDone += 1;
  ctx_.Steps.ShowStep(35);
  const std::int64_t keptDone = st_.ProgressDone, keptTotal = st_.ProgressTotal;
  st_.ProgressTotal = st_.ProgressItem != 0 ? st_.ProgressItem : 1;
  st_.ProgressDone = 0;
  if (!st_.StopFlag) LayModel(K);
  st_.ProgressDone = keptDone;
  st_.ProgressTotal = keptTotal;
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

}  // namespace

void LayPlannedDabs(CalculationContext& Ctx, DabSearchModels Models, TNodeList& Dabs,
                    DabSearchMemo* Memo, std::int64_t LevelModelCount) {
  PlannedDabSearch(Ctx, std::move(Models), Dabs, Memo).Run(LevelModelCount);
}
