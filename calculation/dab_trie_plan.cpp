#include "dab_trie_plan.h"

#include <algorithm>
#include <numeric>

#include "bit_words.h"

namespace {

// The plan reports its progress once per this many Dabs whose chains are
// found, and once per this many trie nodes placed.
constexpr std::size_t kChainsPerReport = 1024;
constexpr std::size_t kNodesPerReport = 4096;
// Item I (from 0) ends a run of Every items.
bool ReportDue(std::size_t I, std::size_t Every) { return I % Every == Every - 1; }

// The chain of one minimal Dab, found over bitsets of the models (those that
// matter) holding each abnormality.
class ChainFinder {
 public:
  struct Link {
    std::uint32_t Id;
    std::uint32_t Model;  // where the search adds it, among the models that matter
  };

  explicit ChainFinder(const DabSearchModels& Models)
      : n_(static_cast<std::uint32_t>(Models.Lists.Size())), nw_(WordsFor(n_)) {
    occurs_.assign(Models.Abn.size() * nw_, 0);
    for (std::uint32_t k = 0; k < n_; ++k)
      for (std::uint32_t id : Models.Lists[k]) SetBit(&occurs_[id * nw_], k);
    once_.assign(nw_, 0);
    twice_.assign(nw_, 0);
  }

  const std::uint64_t* Occurs(std::uint32_t Id) const { return &occurs_[Id * nw_]; }

  // The first model that none of the abnormalities with these bits meets;
  // the number of models when all are met.
  std::uint32_t FirstUnmet(const std::uint64_t* Met) const {
    for (std::size_t w = 0; w < nw_; ++w)
      if (~Met[w]) {
        const std::uint32_t k = LowestBit(w, ~Met[w]);
        return std::min(k, n_);
      }
    return n_;
  }

  // The chain leading to Dab (ids), or false when none does.
  bool Find(std::span<const std::uint32_t> Dab) {
    chain_.clear();
    met_.assign(nw_, 0);
    dab_ = Dab;
    return Grow();
  }
  const std::vector<Link>& Chain() const { return chain_; }

 private:
  bool Grow();
  bool MinimalUpTo(std::uint32_t Model);

  const std::uint32_t n_;
  const std::size_t nw_;
  std::vector<std::uint64_t> occurs_;  // per abnormality id: the models holding it
  std::vector<std::uint64_t> met_;     // per depth: the models the chain so far meets
  std::vector<std::uint64_t> once_, twice_;
  std::vector<Link> chain_;
  std::span<const std::uint32_t> dab_;
};

// The chain so far meets the models before the first one it misses, e; a node
// is added there for an abnormality of the Dab in model e such that the chain
// stays a minimal Dab of the models up to e. Usually one abnormality
// qualifies; when more do, only one of the branches reaches the whole Dab.
bool ChainFinder::Grow() {
  const std::size_t d = chain_.size();
  const std::uint32_t e = FirstUnmet(&met_[d * nw_]);
  if (e == n_) return d == dab_.size();
  if (met_.size() < (d + 2) * nw_) met_.resize((d + 2) * nw_);
  for (const std::uint32_t id : dab_) {
    if (!TestBit(Occurs(id), e)) continue;
    chain_.push_back(Link{id, e});
    if (MinimalUpTo(e)) {
      for (std::size_t w = 0; w < nw_; ++w)
        met_[(d + 1) * nw_ + w] = met_[d * nw_ + w] | Occurs(id)[w];
      if (Grow()) return true;
    }
    chain_.pop_back();
  }
  return false;
}

// Every abnormality of the chain is the only one of the chain in some model
// up to Model.
bool ChainFinder::MinimalUpTo(std::uint32_t Model) {
  const std::size_t words = Model / 64 + 1;
  std::fill(once_.begin(), once_.begin() + static_cast<std::ptrdiff_t>(words), 0);
  std::fill(twice_.begin(), twice_.begin() + static_cast<std::ptrdiff_t>(words), 0);
  for (const Link& l : chain_) {
    const std::uint64_t* o = Occurs(l.Id);
    for (std::size_t w = 0; w < words; ++w) {
      twice_[w] |= once_[w] & o[w];
      once_[w] = (once_[w] | o[w]) & ~twice_[w];
    }
  }
  const std::uint64_t last = Model % 64 == 63 ? ~0ull : (1ull << (Model % 64 + 1)) - 1;
  for (const Link& l : chain_) {
    const std::uint64_t* o = Occurs(l.Id);
    std::uint64_t alone = 0;
    for (std::size_t w = 0; w + 1 < words; ++w) alone |= o[w] & once_[w];
    alone |= o[words - 1] & once_[words - 1] & last;
    if (!alone) return false;
  }
  return true;
}

// The chains of the Dabs, then the trie they make in the search's order.
class PlanBuilder {
 public:
  PlanBuilder(const DabSearchModels& Models, IPlanProgress& Progress)
      : models_(Models), progress_(Progress), finder_(Models), placeRows_(Models.Lists.Size()) {}

  DabTriePlan Make(const TransversalList& Dabs);

 private:
  std::size_t Length(std::size_t C) const { return starts_[C + 1] - starts_[C]; }
  std::uint32_t PlaceAt(std::size_t C, std::size_t Depth) const { return places_[starts_[C] + Depth]; }
  std::uint32_t PlaceIn(std::uint32_t Model, std::uint32_t Id);
  void Arrange(std::size_t Lo, std::size_t Hi, std::size_t Depth, std::uint32_t Parent);

  const DabSearchModels& models_;
  IPlanProgress& progress_;
  ChainFinder finder_;
  // Every chain with the places of its abnormalities in the models that add
  // them: the search's order of the Dabs is the order of these places.
  std::vector<ChainFinder::Link> links_;
  std::vector<std::uint32_t> places_;
  std::vector<std::size_t> starts_{0};
  std::vector<std::vector<std::uint32_t>> placeRows_;  // per model, by id, made when needed
  std::vector<std::size_t> order_;
  DabTriePlan plan_;
  bool ended_ = false;
};

std::uint32_t PlanBuilder::PlaceIn(std::uint32_t Model, std::uint32_t Id) {
  std::vector<std::uint32_t>& row = placeRows_[Model];
  if (row.empty()) {
    row.assign(models_.Abn.size(), DabTriePlan::kNone);
    const std::span<const std::uint32_t> list = models_.Lists[Model];
    for (std::uint32_t p = 0; p < list.size(); ++p) row[list[p]] = p;
  }
  return row[Id];
}

DabTriePlan PlanBuilder::Make(const TransversalList& Dabs) {
  const std::size_t count = Dabs.Sets.Size();
  // A chain holds its Dab's abnormalities: the sizes are known (and large
  // plans would otherwise spend their time growing these).
  links_.reserve(Dabs.Sets.Ids.size());
  places_.reserve(Dabs.Sets.Ids.size());
  starts_.reserve(count + 1);
  for (std::size_t i = 0; i < count && !ended_; ++i) {
    if (ReportDue(i, kChainsPerReport) && !progress_.ContinuePlan(count)) ended_ = true;
    if (!finder_.Find(Dabs.Sets[i])) continue;
    for (const ChainFinder::Link& l : finder_.Chain()) {
      links_.push_back(l);
      places_.push_back(PlaceIn(l.Model, l.Id));
    }
    starts_.push_back(links_.size());
  }
  const std::size_t chains = starts_.size() - 1;
  plan_.DabCount = chains;
  plan_.Nodes.reserve(links_.size());
  order_.resize(chains);
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  Arrange(0, chains, 0, DabTriePlan::kNone);
  if (ended_) return std::move(plan_);

  std::vector<bool> rootUsed(models_.Lists.Size() == 0 ? 0 : models_.Lists[0].size(), false);
  for (const DabTriePlan::Node& n : plan_.Nodes)
    if (n.Parent == DabTriePlan::kNone) rootUsed[n.RootAt] = true;
  for (std::uint32_t p = 0; p < rootUsed.size(); ++p)
    if (!rootUsed[p])
      plan_.DeadRoots.emplace_back(
          p, models_.At[finder_.FirstUnmet(finder_.Occurs(models_.Lists[0][p]))]);
  return std::move(plan_);
}

// The chains order_[Lo, Hi) share their first Depth places, which are one
// path of the trie (equal places along equal paths are equal abnormalities),
// ending in Parent. Their next places, in order, are Parent's children; a
// chain that ends here ends at one of them.
void PlanBuilder::Arrange(std::size_t Lo, std::size_t Hi, std::size_t Depth,
                          std::uint32_t Parent) {
  const auto first = order_.begin() + static_cast<std::ptrdiff_t>(Lo);
  const auto last = order_.begin() + static_cast<std::ptrdiff_t>(Hi);
  std::sort(first, last, [&](std::size_t A, std::size_t B) {
    const std::uint32_t a = PlaceAt(A, Depth), b = PlaceAt(B, Depth);
    return a != b ? a < b : Length(A) < Length(B);
  });
  for (std::size_t g = Lo; g < Hi && !ended_;) {
    const std::size_t c = order_[g];
    const std::uint32_t place = PlaceAt(c, Depth);
    std::size_t h = g + 1;
    while (h < Hi && PlaceAt(order_[h], Depth) == place) ++h;
    const ChainFinder::Link& l = links_[starts_[c] + Depth];
    const bool root = Parent == DabTriePlan::kNone;
    plan_.Nodes.push_back(DabTriePlan::Node{models_.Abn[l.Id], Parent, models_.At[l.Model],
                                            root ? place : DabTriePlan::kNone});
    const auto node = static_cast<std::uint32_t>(plan_.Nodes.size() - 1);
    if (ReportDue(node, kNodesPerReport) && !progress_.ContinuePlan(plan_.DabCount)) ended_ = true;
    std::size_t deeper = g;
    while (deeper < h && Length(order_[deeper]) == Depth + 1) ++deeper;
    if (deeper < h) Arrange(deeper, h, Depth + 1, node);
    g = h;
  }
}

}  // namespace

DabTriePlan MakeDabTriePlan(const DabSearchModels& Models, const TransversalList& Dabs,
                            IPlanProgress& Progress) {
  return PlanBuilder(Models, Progress).Make(Dabs);
}

DabSearchMemo::Key DabSearchMemo::KeyOf(const DabSearchModels& Models) {
  Key k{Models.Count, Models.At, Models.Lists.Starts, {}};
  k.Abn.reserve(Models.Lists.Ids.size());
  for (std::uint32_t id : Models.Lists.Ids) k.Abn.push_back(Models.Abn[id]);
  return k;
}

std::shared_ptr<const DabTriePlan> DabSearchMemo::Find(const Key& K) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->K == K) {
      ++reused_;
      // The latest used stays longest.
      Entry e = std::move(*it);
      entries_.erase(it);
      entries_.push_front(std::move(e));
      return entries_.front().Plan;
    }
  return nullptr;
}

void DabSearchMemo::Keep(Key K, std::shared_ptr<const DabTriePlan> Plan) {
  entries_.push_front(Entry{std::move(K), std::move(Plan)});
  if (entries_.size() > kKept) entries_.pop_back();
}
