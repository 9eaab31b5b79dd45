#include "dab_search.h"

#include <memory>

#include "abnormality_ids.h"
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

// The working set of one search. The trie and the models' lists are the
// record; two bitsets answer the hot questions (is this abnormality true in
// the current model, does it lie on the current path) in one test each.
class DabSearchWork {
 public:
  DabSearchWork(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                std::int32_t Bound)
      : ctx_(Ctx), st_(Ctx.State), models_(Models), dabs_(Dabs), bound_(Bound) {
    for (TNode* n : Models) {
      const auto* m = As<TModelRecord>(n);
      if (TakesPart(m)) ids_.AddRefs(m->Abn->Items);
    }
    words_ = ids_.WordCount();
    inModel_.assign(words_ ? words_ : 1, 0);
    onPath_.assign(words_ ? words_ : 1, 0);
    refused_.assign(words_ ? words_ : 1, 0);
  }

  void Run(std::int64_t LevelModelCount);

 private:
  void CopyAbnormalitiesFromFirstModel(TModelRecord* M);
  void ProcessModelForDabs(TModelRecord* M);
  bool ProcessDabNode(TDabTreeNode* D);
  void ExtendLeaf(TDabTreeNode* D);
  void ScanPathRegion(const TDabTreeNode* D);
  void ScanRegionNode(const TDabTreeNode* N, const TDabTreeNode* D);
  bool IsMinimalExtension(std::uint32_t Extension) const {
    return !withinPath_ && !TestBit(refused_.data(), Extension);
  }
  bool PathSubsumes(const TDabTreeNode* N, const TDabTreeNode* D) const;
  bool AbnormalityOnCurrentPath(const TDabTreeNode* N) const {
    return TestBit(onPath_.data(), ids_.Of(N->Ref));
  }
  bool TrueInCurrentModel(const TDabTreeNode* D) const {
    return TestBit(inModel_.data(), ids_.Of(D->Ref));
  }
  void MarkModel(const TModelRecord* M, bool On);
  void ShowWhenClockMoved(std::int32_t Code) {
    if (RefreshDue(st_, ctx_.Clock)) ctx_.Steps.ShowStep(Code);
  }

  CalculationContext& ctx_;
  TCalculationState& st_;
  const TNodeList& models_;
  TNodeList& dabs_;
  const std::int32_t bound_;
  AbnormalityIds ids_;
  std::size_t words_ = 0;
  std::vector<std::uint64_t> inModel_;
  std::vector<std::uint64_t> onPath_;
  // What the minimality test answers for the leaf being extended: another
  // complete path lies within the leaf's own path (every extension refused),
  // or the extensions by these abnormalities contain a complete path.
  bool withinPath_ = false;
  std::vector<std::uint64_t> refused_;
  std::vector<std::uint32_t> refusedIds_;
  const TModelRecord* model_ = nullptr;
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
  for (TNode* r : M->Abn->Items) {
    auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
    if (!LevelWithin(a->Level, bound_) || st_.StopFlag) break;
    st_.ProgressItem += 1;
    ctx_.Steps.ShowStep(350);
    auto group = std::make_unique<TModelNode>(1, a->Level);
    group->Children.Append(new TDabTreeNode(a));
    dabs_.Append(group.release());
  }
}

void DabSearchWork::MarkModel(const TModelRecord* M, bool On) {
  for (TNode* r : M->Abn->Items) {
    const std::uint32_t id = ids_.Of(As<TRefNode>(r)->Ref);
    if (On) SetBit(inModel_.data(), id);
    else ClearBit(inModel_.data(), id);
  }
}

void DabSearchWork::ProcessModelForDabs(TModelRecord* M) {
  model_ = M;
  MarkModel(M, true);
  TNode* g = dabs_.First();
  while (g && !st_.StopFlag) {
    auto* group = As<TModelNode>(g);
    TNode* r = group->Children.First();
    while (r && !st_.StopFlag) {
      if (ProcessDabNode(As<TDabTreeNode>(r))) r = group->Children.Next(r);
      else group->Children.DeleteAndNext(r);
    }
    if (group->Children.Empty()) dabs_.DeleteAndNext(g);
    else g = dabs_.Next(g);
  }
  MarkModel(M, false);
  model_ = nullptr;
}

bool DabSearchWork::ProcessDabNode(TDabTreeNode* D) {
  if (TrueInCurrentModel(D)) {
    st_.ProgressDone += 1;
    ShowWhenClockMoved(351);
    return true;
  }
  const std::uint32_t id = ids_.Of(D->Ref);
  SetBit(onPath_.data(), id);
  if (D->Children.Empty()) {
    ExtendLeaf(D);
  } else {
    // PathLink walks the children; after a stop it stays on the child the
    // walk would have taken next.
    D->PathLink = D->Children.First();
    while (D->PathLink && !st_.StopFlag) {
      TNode* c = D->PathLink;
      if (ProcessDabNode(As<TDabTreeNode>(c))) {
        D->PathLink = D->Children.Next(c);
      } else {
        D->Children.DeleteAndNext(c);
        D->PathLink = c;
      }
    }
  }
  ClearBit(onPath_.data(), id);
  return !D->Children.Empty();
}

// No abnormality of D's path is true in the model: the path gives way to its
// extensions by the model's abnormalities that contain no other complete path.
void DabSearchWork::ExtendLeaf(TDabTreeNode* D) {
  st_.ProgressItem -= 1;
  ScanPathRegion(D);
  for (TNode* r : model_->Abn->Items) {
    if (st_.StopFlag) break;
    auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
    if (IsMinimalExtension(ids_.Of(a))) {
      D->Children.Append(new TDabTreeNode(a));
      st_.ProgressItem += 1;
      ShowWhenClockMoved(352);
    }
    D->PathLink = nullptr;
  }
  for (std::uint32_t id : refusedIds_) ClearBit(refused_.data(), id);
  refusedIds_.clear();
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
void DabSearchWork::ScanPathRegion(const TDabTreeNode* D) {
  withinPath_ = false;
  for (TNode* g : dabs_) {
    for (TNode* r : As<TModelNode>(g)->Children) {
      ScanRegionNode(As<TDabTreeNode>(r), D);
      if (withinPath_) return;
    }
  }
}

void DabSearchWork::ScanRegionNode(const TDabTreeNode* N, const TDabTreeNode* D) {
  if (N == D) return;
  const std::uint32_t id = ids_.Of(N->Ref);
  if (TestBit(onPath_.data(), id)) {
    if (N->Children.Empty()) {
      withinPath_ = true;
      return;
    }
    for (TNode* c : N->Children) {
      ScanRegionNode(As<TDabTreeNode>(c), D);
      if (withinPath_) return;
    }
  } else if (TestBit(inModel_.data(), id) && !TestBit(refused_.data(), id)) {
    // D's path is false in the model, so the extension is not on it yet.
    SetBit(onPath_.data(), id);
    if (PathSubsumes(N, D)) {
      SetBit(refused_.data(), id);
      refusedIds_.push_back(id);
    }
    ClearBit(onPath_.data(), id);
  }
}

// Whether a complete path through N lies within the extended path. D's own
// path, and the extensions already made below it, are not compared.
bool DabSearchWork::PathSubsumes(const TDabTreeNode* N, const TDabTreeNode* D) const {
  if (N == D || !AbnormalityOnCurrentPath(N)) return false;
  if (N->Children.Empty()) return true;
  for (TNode* c : N->Children)
    if (PathSubsumes(As<TDabTreeNode>(c), D)) return true;
  return false;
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
                        const TNumberNode& LevelModelCount, std::int64_t AllModels) {
  TCalculationState& st = Ctx.State;
  const bool allModels = Ctx.Options.cbAllexil || Ctx.Options.cbIL;
  st.ProgressTotal = allModels ? AllModels : LevelModelCount.Value;
  if (st.ProgressTotal == 0) st.ProgressTotal = 1;
  Ctx.Steps.ShowStep(330);

  DabSearchWork work(Ctx, Models, Dabs, Bound);
  work.Run(LevelModelCount.Value);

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
