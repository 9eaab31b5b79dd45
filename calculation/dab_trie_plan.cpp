#include "dab_trie_plan.h"

#include <algorithm>
#include <numeric>

#include "abnormality_ids.h"

namespace {

std::size_t WordsFor(std::size_t Bits) { return std::max<std::size_t>((Bits + 63) / 64, 1); }

// The chain of one minimal Dab, found over bitsets of the models holding
// each abnormality.
class ChainFinder {
 public:
  struct Link {
    std::uint32_t Id;
    std::uint32_t Model;  // where the search adds it
  };

  explicit ChainFinder(const DabSearchModels& Models)
      : models_(Models), n_(static_cast<std::uint32_t>(Models.Lists.size())), nw_(WordsFor(n_)) {
    occurs_.assign(Models.Abn.size() * nw_, 0);
    for (std::uint32_t k = 0; k < n_; ++k)
      for (std::uint32_t id : Models.Lists[k]) SetBit(&occurs_[id * nw_], k);
    once_.assign(nw_, 0);
    twice_.assign(nw_, 0);
  }

  std::uint32_t ModelCount() const { return n_; }
  const std::uint64_t* Occurs(std::uint32_t Id) const { return &occurs_[Id * nw_]; }

  // The first model that none of the abnormalities with these bits meets;
  // the number of models when all are met.
  std::uint32_t FirstUnmet(const std::uint64_t* Met) const {
    for (std::size_t w = 0; w < nw_; ++w)
      if (~Met[w]) {
        const auto k = static_cast<std::uint32_t>(w * 64 + __builtin_ctzll(~Met[w]));
        return std::min(k, n_);
      }
    return n_;
  }

  // The chain leading to Dab (ids), or false when none does.
  bool Find(const std::uint32_t* Dab, std::size_t Size) {
    chain_.clear();
    met_.assign(nw_, 0);
    dab_ = Dab;
    size_ = Size;
    return Grow();
  }
  const std::vector<Link>& Chain() const { return chain_; }

 private:
  bool Grow();
  bool MinimalUpTo(std::uint32_t Model);

  const DabSearchModels& models_;
  const std::uint32_t n_;
  const std::size_t nw_;
  std::vector<std::uint64_t> occurs_;  // per abnormality id: the models holding it
  std::vector<std::uint64_t> met_;     // per depth: the models the chain so far meets
  std::vector<std::uint64_t> once_, twice_;
  std::vector<Link> chain_;
  const std::uint32_t* dab_ = nullptr;
  std::size_t size_ = 0;
};

// The chain so far meets the models before the first one it misses, e; a node
// is added there for an abnormality of the Dab in model e such that the chain
// stays a minimal Dab of the models up to e. Usually one abnormality
// qualifies; when more do, only one of the branches reaches the whole Dab.
bool ChainFinder::Grow() {
  const std::size_t d = chain_.size();
  const std::uint32_t e = FirstUnmet(&met_[d * nw_]);
  if (e == n_) return d == size_;
  if (met_.size() < (d + 2) * nw_) met_.resize((d + 2) * nw_);
  for (std::size_t i = 0; i < size_; ++i) {
    const std::uint32_t id = dab_[i];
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

std::uint32_t PlaceIn(const std::vector<std::uint32_t>& List, std::uint32_t Id) {
  return static_cast<std::uint32_t>(std::find(List.begin(), List.end(), Id) - List.begin());
}

}  // namespace

DabTriePlan MakeDabTriePlan(const DabSearchModels& Models, const TransversalList& Dabs,
                            IPlanProgress& Progress) {
  ChainFinder finder(Models);
  // Every chain with the places of its abnormalities in the models that add
  // them: the search's order of the Dabs is the order of these places.
  std::vector<ChainFinder::Link> links;
  std::vector<std::uint32_t> places;
  std::vector<std::size_t> starts{0};
  const std::size_t count = Dabs.Size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 1024 == 1023 && !Progress.Continue(i, count)) break;
    const std::size_t from = Dabs.Starts[i];
    if (!finder.Find(&Dabs.Elements[from], Dabs.Starts[i + 1] - from)) continue;
    for (const ChainFinder::Link& l : finder.Chain()) {
      links.push_back(l);
      places.push_back(PlaceIn(Models.Lists[l.Model], l.Id));
    }
    starts.push_back(links.size());
  }
  const std::size_t chains = starts.size() - 1;
  std::vector<std::size_t> order(chains);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(places.begin() + static_cast<std::ptrdiff_t>(starts[a]),
                                        places.begin() + static_cast<std::ptrdiff_t>(starts[a + 1]),
                                        places.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                                        places.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]));
  });

  DabTriePlan plan;
  plan.DabCount = chains;
  std::vector<std::uint32_t> path;
  std::vector<bool> rootUsed(Models.Lists.empty() ? 0 : Models.Lists[0].size(), false);
  std::size_t previous = chains;
  for (std::size_t c : order) {
    // Equal places along equal paths are equal abnormalities: the shared
    // beginning of two neighbouring chains is one path of the trie.
    std::size_t shared = 0;
    if (previous != chains)
      while (shared < starts[c + 1] - starts[c] && shared < starts[previous + 1] - starts[previous] &&
             places[starts[c] + shared] == places[starts[previous] + shared])
        ++shared;
    path.resize(shared);
    for (std::size_t at = starts[c] + shared; at < starts[c + 1]; ++at) {
      const ChainFinder::Link& l = links[at];
      const bool root = path.empty();
      plan.Nodes.push_back(DabTriePlan::Node{Models.Abn[l.Id], root ? DabTriePlan::kNone : path.back(),
                                             l.Model, root ? places[at] : DabTriePlan::kNone});
      if (root) rootUsed[places[at]] = true;
      path.push_back(static_cast<std::uint32_t>(plan.Nodes.size() - 1));
    }
    previous = c;
  }
  for (std::uint32_t p = 0; p < rootUsed.size(); ++p) {
    if (rootUsed[p]) continue;
    plan.DeadRoots.emplace_back(p, finder.FirstUnmet(finder.Occurs(Models.Lists[0][p])));
  }
  return plan;
}

DabSearchMemo::Key DabSearchMemo::KeyOf(const DabSearchModels& Models) {
  Key k;
  for (const std::vector<std::uint32_t>& list : Models.Lists) {
    for (std::uint32_t id : list) k.push_back(Models.Abn[id]);
    k.push_back(nullptr);
  }
  return k;
}

std::shared_ptr<const DabTriePlan> DabSearchMemo::Find(const Key& K) {
  for (const Entry& e : entries_)
    if (e.K == K) {
      ++reused_;
      return e.Plan;
    }
  return nullptr;
}

void DabSearchMemo::Keep(Key K, std::shared_ptr<const DabTriePlan> Plan) {
  entries_.push_front(Entry{std::move(K), std::move(Plan)});
  if (entries_.size() > kKept) entries_.pop_back();
}
