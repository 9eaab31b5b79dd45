// The Dab search against a plain rendering of its incremental algorithm: every
// extension tested by walking all roots along the current path's PathLinks.
// Both run on the same random models; the finished tries (shape, order,
// PathLinks), the progress codes and the counters must agree. The search
// gets its Dabs from a direct search and lays them into the trie model by
// model: the clock-driven codes 351 and 352 then come at other moments than
// in the plain rendering, and a stop leaves part of the finished trie.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

#include "dab_search.h"
#include "refresh_throttle.h"
#include "selection_test_support.h"

namespace {

bool TakesPart(const TModelRecord* M) { return M->Flag != 0 && M->Selected != 0; }

TModelRecord* NextSelected(const TNodeList& Models, TNode* From) {
  for (TNode* n = From; n; n = Models.Next(n))
    if (TakesPart(As<TModelRecord>(n))) return As<TModelRecord>(n);
  return nullptr;
}

class PlainDabSearch {
 public:
  PlainDabSearch(CalculationContext& Ctx, TNodeList& Dabs) : ctx_(Ctx), st_(Ctx.State), dabs_(Dabs) {}

  void Run(const TNodeList& Models, std::int32_t Bound, std::int64_t& StepDabCount,
           std::int64_t LevelModelCount, std::int64_t AllModels) {
    st_.ProgressTotal = ctx_.Options.cbAllexil || ctx_.Options.cbIL ? AllModels : LevelModelCount;
    if (st_.ProgressTotal == 0) st_.ProgressTotal = 1;
    ctx_.Steps.ShowStep(330);
    dabs_.Clear();
    TModelRecord* m = NextSelected(Models, Models.First());
    st_.ProgressItem = 0;
    if (m) {
      for (TNode* r : m->Abn->Items) {
        auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
        if (static_cast<std::uint32_t>(a->Level) > static_cast<std::uint32_t>(Bound) ||
            st_.StopFlag)
          break;
        st_.ProgressItem += 1;
        ctx_.Steps.ShowStep(350);
        auto* group = new TModelNode(1, a->Level);
        group->Children.Append(new TDabTreeNode(a));
        dabs_.Append(group);
      }
      m = NextSelected(Models, Models.Next(m));
    }
    st_.ProgressTotal = LevelModelCount != 0 ? LevelModelCount : 1;
    st_.ProgressDone = 1;
    while (m && !st_.StopFlag) {
      st_.ProgressDone += 1;
      ctx_.Steps.ShowStep(35);
      const std::int64_t done = st_.ProgressDone, total = st_.ProgressTotal;
      st_.ProgressTotal = st_.ProgressItem != 0 ? st_.ProgressItem : 1;
      st_.ProgressDone = 0;
      ProcessModel(m);
      st_.ProgressDone = done;
      st_.ProgressTotal = total;
      m = NextSelected(Models, Models.Next(m));
    }
    ctx_.Steps.ShowStep(40);
    st_.ProgressTotal = st_.ProgressItem >= 1 ? st_.ProgressItem : 1;
    StepDabCount += st_.ProgressTotal;
  }

 private:
  void ProcessModel(TModelRecord* M) {
    model_ = M;
    TNode* g = dabs_.First();
    while (g && !st_.StopFlag) {
      auto* group = As<TModelNode>(g);
      TNode* r = group->Children.First();
      while (r && !st_.StopFlag) {
        root_ = As<TDabTreeNode>(r);
        if (ProcessNode(root_)) r = group->Children.Next(r);
        else group->Children.DeleteAndNext(r);
      }
      if (group->Children.Empty()) dabs_.DeleteAndNext(g);
      else g = dabs_.Next(g);
    }
  }

  bool TrueInModel(const TNode* A) const {
    for (TNode* r : model_->Abn->Items)
      if (As<TRefNode>(r)->Ref == A) return true;
    return false;
  }

  void ShowWhenClockMoved(std::int32_t Code) {
    if (RefreshDue(st_, ctx_.Clock)) ctx_.Steps.ShowStep(Code);
  }

  bool ProcessNode(TDabTreeNode* D) {
    if (TrueInModel(D->Ref)) {
      st_.ProgressDone += 1;
      ShowWhenClockMoved(351);
      return true;
    }
    if (D->Children.Empty()) {
      st_.ProgressItem -= 1;
      for (TNode* r : model_->Abn->Items) {
        if (st_.StopFlag) break;
        auto* c = new TDabTreeNode(As<TNamedValues>(As<TRefNode>(r)->Ref));
        D->PathLink = c;
        leaf_ = D;
        if (IsMinimalExtension()) {
          D->Children.Append(c);
          st_.ProgressItem += 1;
          ShowWhenClockMoved(352);
        } else {
          delete c;
        }
        D->PathLink = nullptr;
      }
      st_.ProgressDone += 1;
      ShowWhenClockMoved(351);
      return !D->Children.Empty();
    }
    D->PathLink = D->Children.First();
    while (D->PathLink && !st_.StopFlag) {
      TNode* c = D->PathLink;
      if (ProcessNode(As<TDabTreeNode>(c))) {
        D->PathLink = D->Children.Next(c);
      } else {
        D->Children.DeleteAndNext(c);
        D->PathLink = c;
      }
    }
    return !D->Children.Empty();
  }

  bool IsMinimalExtension() {
    found_ = false;
    for (TNode* g : dabs_)
      for (TNode* r : As<TModelNode>(g)->Children)
        if (!found_) PathSubsumes(As<TDabTreeNode>(r));
    return !found_;
  }

  void PathSubsumes(TDabTreeNode* N) {
    if (N == leaf_ || !OnCurrentPath(N)) return;
    if (N->Children.Empty()) {
      found_ = true;
      return;
    }
    for (TNode* c : N->Children) PathSubsumes(As<TDabTreeNode>(c));
  }

  bool OnCurrentPath(const TDabTreeNode* N) const {
    for (const TNode* p = root_; p; p = As<TDabTreeNode>(const_cast<TNode*>(p))->PathLink)
      if (As<TDabTreeNode>(const_cast<TNode*>(p))->Ref == N->Ref) return true;
    return false;
  }

  CalculationContext& ctx_;
  TCalculationState& st_;
  TNodeList& dabs_;
  TModelRecord* model_ = nullptr;
  TDabTreeNode* root_ = nullptr;
  TDabTreeNode* leaf_ = nullptr;
  bool found_ = false;
};

// The trie written out: ids, child order, and where each PathLink points.
void WriteNode(const AbnWorld& W, const TDabTreeNode* N, std::string& Out) {
  Out += std::to_string(W.IdOf(N->Ref));
  if (N->PathLink) {
    int at = 0, found = -1;
    for (TNode* c : N->Children) {
      if (c == N->PathLink) found = at;
      ++at;
    }
    Out += '@';
    Out += found >= 0 ? std::to_string(found) : std::string("?");
  }
  if (N->Children.Empty()) return;
  Out += "(";
  for (TNode* c : N->Children) {
    WriteNode(W, As<TDabTreeNode>(c), Out);
    Out += " ";
  }
  Out += ")";
}

std::string WriteDabs(const AbnWorld& W, const TNodeList& Dabs) {
  std::string out;
  for (TNode* g : Dabs) {
    auto* group = As<TModelNode>(g);
    out += '[';
    out += std::to_string(group->Flag);
    out += ',';
    out += std::to_string(group->N);
    out += ':';
    for (TNode* r : group->Children) WriteNode(W, As<TDabTreeNode>(r), out);
    out += "]";
  }
  return out;
}

struct Outcome {
  std::string Trie;
  std::vector<std::vector<int>> Paths;  // in Dab numbering
  std::vector<std::int32_t> Codes;
  std::int64_t StepDabCount, Item, Done, Total;
  bool Stopped;
};

bool Throttled(std::int32_t Code) { return Code == 351 || Code == 352; }

std::vector<std::int32_t> WithoutThrottled(const std::vector<std::int32_t>& Codes) {
  std::vector<std::int32_t> out;
  for (std::int32_t c : Codes)
    if (!Throttled(c)) out.push_back(c);
  return out;
}

struct SearchSetup {
  std::int32_t Bound;
  std::int64_t LevelModelCount, AllModels;
  bool AllExIL;
  std::int32_t StopCode;
  std::int64_t StopAt;
};

template <class Search>
Outcome RunOne(const AbnWorld& W, const SearchSetup& S, Search Run) {
  TestContext t;
  t.Ctx.Options.cbAllexil = S.AllExIL;
  t.Steps.StopCode = S.StopCode;
  t.Steps.StopAt = S.StopAt;
  TNodeList dabs;
  std::int64_t count = 3;
  Run(t.Ctx, dabs, count);
  std::vector<std::vector<int>> paths;
  for (const std::vector<TNamedValues*>& p : DabPathsInOrder(dabs)) {
    std::vector<int> ids;
    for (const TNamedValues* a : p) ids.push_back(W.IdOf(a));
    paths.push_back(ids);
  }
  return Outcome{WriteDabs(W, dabs), paths, t.Steps.Codes, count, t.State.ProgressItem,
                 t.State.ProgressDone, t.State.ProgressTotal, t.State.StopFlag};
}

// The same trie, counters and codes but for the throttled ones.
void ExpectSame(const Outcome& A, const Outcome& B, int Round) {
  ASSERT_EQ(A.Trie, B.Trie) << "round " << Round;
  ASSERT_EQ(WithoutThrottled(A.Codes), WithoutThrottled(B.Codes)) << "round " << Round;
  ASSERT_EQ(A.StepDabCount, B.StepDabCount) << "round " << Round;
  ASSERT_EQ(A.Item, B.Item) << "round " << Round;
  ASSERT_EQ(A.Done, B.Done) << "round " << Round;
  ASSERT_EQ(A.Total, B.Total) << "round " << Round;
  ASSERT_EQ(A.Stopped, B.Stopped) << "round " << Round;
}

// The first selected model's abnormalities up to the first one above the bound.
std::set<int> FirstModelRoots(const AbnWorld& W, std::int32_t Bound) {
  std::set<int> roots;
  for (TModelRecord* m : W.ModelVector()) {
    if (!m->Flag || !m->Selected) continue;
    for (TNode* r : m->Abn->Items) {
      const auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
      if (static_cast<std::uint32_t>(a->Level) > static_cast<std::uint32_t>(Bound)) break;
      roots.insert(W.IdOf(a));
    }
    break;
  }
  return roots;
}

// A search stopped while its Dabs were searched or laid: the step codes so far
// as in the finished search, then code 40; paths that begin paths of the
// finished trie, in its order, besides groups of the first model that no model
// has falsified yet; the counters of the leaves it has.
void ExpectPartOf(const Outcome& Stopped, const Outcome& Finished, const std::set<int>& Roots,
                  int Round) {
  const std::vector<std::int32_t> codes = WithoutThrottled(Stopped.Codes);
  const std::vector<std::int32_t> all = WithoutThrottled(Finished.Codes);
  ASSERT_FALSE(codes.empty()) << "round " << Round;
  ASSERT_EQ(codes.back(), 40) << "round " << Round;
  ASSERT_LE(codes.size(), all.size()) << "round " << Round;
  ASSERT_TRUE(std::equal(codes.begin(), codes.end() - 1, all.begin())) << "round " << Round;
  std::size_t at = 0;
  for (const std::vector<int>& p : Stopped.Paths) {
    const auto begins = [&](const std::vector<int>& f) {
      return f.size() >= p.size() && std::equal(p.begin(), p.end(), f.begin());
    };
    if (p.size() == 1 && Roots.count(p[0]) &&
        std::none_of(Finished.Paths.begin(), Finished.Paths.end(), begins))
      continue;
    while (at < Finished.Paths.size() &&
           !(Finished.Paths[at].size() >= p.size() &&
             std::equal(p.begin(), p.end(), Finished.Paths[at].begin())))
      ++at;
    ASSERT_LT(at, Finished.Paths.size()) << "round " << Round;
  }
  const auto leaves = static_cast<std::int64_t>(Stopped.Paths.size());
  ASSERT_EQ(Stopped.Item, leaves) << "round " << Round;
  ASSERT_EQ(Stopped.Total, std::max<std::int64_t>(leaves, 1)) << "round " << Round;
  ASSERT_EQ(Stopped.StepDabCount, 3 + std::max<std::int64_t>(leaves, 1)) << "round " << Round;
}

// A model's list: usually ascending, sometimes shuffled, which the search
// must take as it comes.
Part ModelList(std::mt19937& Rng, int K, int MaxSize, int Round) {
  Part p = RandomPart(Rng, K, MaxSize);
  if (p.empty()) p.push_back(std::uniform_int_distribution<int>(0, K - 1)(Rng));
  if (Round % 7 == 5) std::shuffle(p.begin(), p.end(), Rng);
  return p;
}

TEST(DabSearchDifferential, AgreesWithThePlainWalkOnRandomModels) {
  std::mt19937 rng(1412202607);
  const int rounds = kUnderSanitizer ? 120 : 600;
  std::size_t mostDabs = 0;
  for (int round = 0; round < rounds; ++round) {
    const bool large = round % 4 == 0;
    const int k = std::uniform_int_distribution<int>(1, large ? 70 : 24)(rng);
    const int modelCount = std::uniform_int_distribution<int>(0, large ? 9 : 14)(rng);
    const int maxSize = std::uniform_int_distribution<int>(1, large ? 12 : 6)(rng);
    std::vector<std::int32_t> levels = RandomLevels(rng, k, 4);
    if (round % 13 == 9) levels[static_cast<std::size_t>(k / 2)] = -1;
    AbnWorld w(levels, round % 5 == 4);
    for (int i = 0; i < modelCount; ++i)
      w.AddModel(ModelList(rng, k, maxSize, round), round % 6 == 1 && i % 3 == 2 ? 0 : 1);
    SearchSetup s{std::uniform_int_distribution<std::int32_t>(1, 4)(rng),
            std::uniform_int_distribution<std::int64_t>(0, 20)(rng),
            std::uniform_int_distribution<std::int64_t>(0, 40)(rng), round % 3 == 2, -1, 0};
    if (round % 3 == 1) {
      const std::int32_t codes[] = {350, 35, 351, 352};
      s.StopCode = codes[std::uniform_int_distribution<int>(0, 3)(rng)];
      s.StopAt = std::uniform_int_distribution<std::int64_t>(1, 40)(rng);
    }
    const auto fast = [&](CalculationContext& Ctx, TNodeList& Dabs, std::int64_t& N) {
      SearchDabsInModels(Ctx, w.Models, Dabs, s.Bound, N, TNumberNode(s.LevelModelCount),
                         s.AllModels);
    };
    const auto plain = [&](CalculationContext& Ctx, TNodeList& Dabs, std::int64_t& N) {
      PlainDabSearch(Ctx, Dabs).Run(w.Models, s.Bound, N, s.LevelModelCount, s.AllModels);
    };
    SearchSetup unstopped = s;
    unstopped.StopCode = -1;
    const Outcome finished = RunOne(w, unstopped, fast);
    ExpectSame(finished, RunOne(w, unstopped, plain), round);
    if (s.StopCode != -1) {
      // Until the first model's groups are made both searches are the same.
      const Outcome stopped = RunOne(w, s, fast);
      if (s.StopCode == 350)
        ExpectSame(stopped, RunOne(w, s, plain), round);
      else if (!stopped.Stopped)
        ExpectSame(stopped, finished, round);
      else
        ExpectPartOf(stopped, finished, FirstModelRoots(w, s.Bound), round);
    }
    mostDabs = std::max<std::size_t>(mostDabs, static_cast<std::size_t>(finished.StepDabCount - 3));
  }
  // The random families reach tries of some hundreds of Dabs.
  EXPECT_GE(mostDabs, 200u);
}

// What the direct search works on, counted the plain way: the selected models
// (the first one up to its first abnormality above the bound) whose
// abnormalities hold those of no earlier model kept; of these, the
// inclusion-minimal ones; and the abnormalities that lie in different sets
// of these minimal ones.
struct SearchInput {
  std::size_t Matter = 0, Minimal = 0, Columns = 0;
};

SearchInput CountSearchInput(const AbnWorld& W, std::int32_t Bound) {
  std::vector<std::set<int>> kept;
  bool first = true;
  for (TModelRecord* m : W.ModelVector()) {
    if (!m->Flag || !m->Selected) continue;
    std::set<int> here;
    for (TNode* r : m->Abn->Items) {
      const auto* a = As<TNamedValues>(As<TRefNode>(r)->Ref);
      if (first && static_cast<std::uint32_t>(a->Level) > static_cast<std::uint32_t>(Bound)) break;
      here.insert(W.IdOf(a));
    }
    first = false;
    const auto holds = [&](const std::set<int>& k) {
      return std::includes(here.begin(), here.end(), k.begin(), k.end());
    };
    if (std::none_of(kept.begin(), kept.end(), holds)) kept.push_back(here);
  }
  std::vector<const std::set<int>*> minimal;
  for (const std::set<int>& a : kept) {
    const auto within = [&](const std::set<int>& b) {
      return b.size() < a.size() && std::includes(a.begin(), a.end(), b.begin(), b.end());
    };
    if (std::none_of(kept.begin(), kept.end(), within)) minimal.push_back(&a);
  }
  std::set<std::vector<bool>> columns;
  for (int id = 0; id < W.Size(); ++id) {
    std::vector<bool> column;
    for (const std::set<int>* m : minimal) column.push_back(m->count(id) != 0);
    if (std::find(column.begin(), column.end(), true) != column.end()) columns.insert(column);
  }
  return SearchInput{kept.size(), minimal.size(), columns.size()};
}

// Families of 72 to 200 models over 70 to 100 abnormalities, each model
// lacking three to six of them: more than 64 models matter and are minimal,
// and more than 64 abnormalities lie in different models, so the direct
// search and the chains run on bitsets of several words. The trie, codes and
// counters are those of the plain rendering, and stops at the further
// models leave parts of it.
TEST(DabSearchDifferential, AgreesOnFamiliesOfManyModels) {
  std::mt19937 rng(20260117);
  const int families = kUnderSanitizer ? 2 : 6;
  for (int family = 0; family < families; ++family) {
    const int k = std::uniform_int_distribution<int>(70, 100)(rng);
    const int modelCount = std::uniform_int_distribution<int>(72, 200)(rng);
    AbnWorld w(RandomLevels(rng, k, 3));
    for (int i = 0; i < modelCount; ++i) {
      std::vector<int> ids(static_cast<std::size_t>(k));
      std::iota(ids.begin(), ids.end(), 0);
      std::shuffle(ids.begin(), ids.end(), rng);
      Part p(ids.begin() + std::uniform_int_distribution<int>(3, 6)(rng), ids.end());
      std::sort(p.begin(), p.end());
      w.AddModel(p, i % 23 == 7 ? 0 : 1);
    }
    // At bound 2 the first model loses its abnormalities of level 3.
    const std::int32_t bound = family % 2 == 0 ? 3 : 2;
    const SearchInput input = CountSearchInput(w, bound);
    ASSERT_GT(input.Matter, 64u) << "family " << family;
    ASSERT_GT(input.Minimal, 64u) << "family " << family;
    ASSERT_GT(input.Columns, 64u) << "family " << family;
    const SearchSetup unstopped{bound, modelCount, modelCount, false, -1, 0};
    const auto fast = [&](CalculationContext& Ctx, TNodeList& Dabs, std::int64_t& N) {
      SearchDabsInModels(Ctx, w.Models, Dabs, bound, N, TNumberNode(modelCount), modelCount);
    };
    const auto plain = [&](CalculationContext& Ctx, TNodeList& Dabs, std::int64_t& N) {
      PlainDabSearch(Ctx, Dabs).Run(w.Models, bound, N, modelCount, modelCount);
    };
    const Outcome finished = RunOne(w, unstopped, fast);
    ExpectSame(finished, RunOne(w, unstopped, plain), family);
    ASSERT_GT(finished.Paths.size(), 1u) << "family " << family;
    for (const std::int64_t at : {std::int64_t{2}, std::int64_t{modelCount / 2}}) {
      SearchSetup s = unstopped;
      s.StopCode = 35;
      s.StopAt = at;
      const Outcome stopped = RunOne(w, s, fast);
      ASSERT_TRUE(stopped.Stopped) << "family " << family << " stop at " << at;
      ExpectPartOf(stopped, finished, FirstModelRoots(w, bound), family);
    }
  }
}

// Stops at the codes the direct search and the laying show (every 35 and
// 351, some forty 352 spread over the laying): sixteen models of six out of
// twenty-four abnormalities give some thousands of Dabs, enough for the
// direct search to report its progress.
TEST(DabSearchDifferential, StopsLeavePartsOfTheFinishedTrie) {
  std::mt19937 rng(20261215);
  const int families = kUnderSanitizer ? 2 : 5;
  std::int64_t searchStops = 0, stops = 0;
  for (int family = 0; family < families; ++family) {
    const int k = 24;
    AbnWorld w(RandomLevels(rng, k, 3));
    for (int i = 0; i < 16; ++i) {
      std::vector<int> ids(k);
      std::iota(ids.begin(), ids.end(), 0);
      std::shuffle(ids.begin(), ids.end(), rng);
      Part p(ids.begin(), ids.begin() + 6);
      std::sort(p.begin(), p.end());
      w.AddModel(p);
    }
    const SearchSetup unstopped{3, 16, 16, false, -1, 0};
    const auto fast = [&](CalculationContext& Ctx, TNodeList& Dabs, std::int64_t& N) {
      SearchDabsInModels(Ctx, w.Models, Dabs, 3, N, TNumberNode(16), 16);
    };
    const Outcome finished = RunOne(w, unstopped, fast);
    for (const std::int32_t code : {35, 351, 352}) {
      const std::int64_t shown = std::count(finished.Codes.begin(), finished.Codes.end(), code);
      const std::int64_t stride = code == 352 ? std::max<std::int64_t>(shown / 40, 1) : 1;
      for (std::int64_t at = 1; at <= shown; at += stride) {
        SearchSetup s = unstopped;
        s.StopCode = code;
        s.StopAt = at;
        const Outcome stopped = RunOne(w, s, fast);
        ASSERT_TRUE(stopped.Stopped) << code << " " << at;
        ExpectPartOf(stopped, finished, FirstModelRoots(w, 3), family);
        ++stops;
        // Stopped before the laying: the first model's groups stay as they are.
        if (std::count(stopped.Codes.begin(), stopped.Codes.end(), 35) == 0) {
          ++searchStops;
          ASSERT_EQ(stopped.Item, static_cast<std::int64_t>(FirstModelRoots(w, 3).size()));
        }
      }
    }
  }
  // Each family's direct search reports its progress at least once.
  EXPECT_GE(searchStops, families);
  EXPECT_GE(stops, 60 * families);
}

}  // namespace
