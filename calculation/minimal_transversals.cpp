#include "minimal_transversals.h"

#include <algorithm>
#include <numeric>

#include "bit_words.h"

namespace {

// The members as bitsets over the elements, without repeats and without the
// members that contain another one: the transversals of the family are
// those of its inclusion-minimal members.
std::vector<std::uint64_t> MinimalMembers(const IdLists& Members,
                                          std::size_t ElementWords) {
  const std::size_t m = Members.Size();
  std::vector<std::uint64_t> bits(m * ElementWords, 0);
  std::vector<std::uint32_t> sizes(m, 0);
  for (std::size_t i = 0; i < m; ++i) {
    std::uint64_t* b = &bits[i * ElementWords];
    for (std::uint32_t e : Members[i]) SetBit(b, e);
    for (std::size_t w = 0; w < ElementWords; ++w) sizes[i] += BitCount(b[w]);
  }
  std::vector<std::size_t> order(m);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sizes[a] < sizes[b]; });
  std::vector<std::uint64_t> kept;
  for (std::size_t i : order) {
    const std::uint64_t* b = &bits[i * ElementWords];
    bool covered = false;
    for (std::size_t k = 0; k < kept.size() && !covered; k += ElementWords)
      covered = BitsSubset(&kept[k], b, ElementWords);
    if (!covered) kept.insert(kept.end(), b, b + ElementWords);
  }
  return kept;
}

class TransversalSearch {
 public:
  TransversalSearch(const IdLists& Members, std::uint32_t K,
                    ITransversalProgress& Progress)
      : progress_(Progress) {
    const std::size_t elementWords = WordsFor(K);
    const std::vector<std::uint64_t> minimal = MinimalMembers(Members, elementWords);
    memberCount_ = minimal.size() / elementWords;
    mw_ = WordsFor(memberCount_);
    GroupTwins(minimal, elementWords, K);
    kw_ = WordsFor(classes_.size());
    members_.assign(memberCount_ * kw_, 0);
    for (std::uint32_t c = 0; c < classes_.size(); ++c)
      for (std::size_t w = 0; w < mw_; ++w)
        for (std::uint64_t bits = occurs_[c * mw_ + w]; bits; bits &= bits - 1)
          SetBit(&members_[LowestBit(w, bits) * kw_], c);
    allowed_.assign(kw_, 0);
    for (std::uint32_t c = 0; c < classes_.size(); ++c) SetBit(allowed_.data(), c);
  }

  TransversalList Run() {
    Level(0).assign(mw_, 0);
    for (std::size_t f = 0; f < memberCount_; ++f) SetBit(Level(0).data(), static_cast<std::uint32_t>(f));
    Visit(0);
    out_.Complete = !ended_;
    return std::move(out_);
  }

 private:
  // Depth d holds the unmet members of the partial set and, for each of its
  // d elements, the members that element alone meets ("critical" members).
  std::vector<std::uint64_t>& Level(std::size_t D) {
    if (levels_.size() <= D) levels_.resize(D + 1);
    if (levels_[D].size() < (D + 1) * mw_) levels_[D].resize((D + 1) * mw_);
    return levels_[D];
  }
  const std::uint64_t* Occurs(std::uint32_t E) const { return &occurs_[E * mw_]; }

  void GroupTwins(const std::vector<std::uint64_t>& Minimal, std::size_t ElementWords,
                  std::uint32_t K);
  void Visit(std::size_t D);
  void Emit();
  bool Extend(std::size_t D, std::uint32_t E);
  std::size_t FewestAllowed(const std::uint64_t* Unmet) const;
  void Report();

  static constexpr std::uint64_t kReportEvery = 1024;

  ITransversalProgress& progress_;
  std::size_t memberCount_ = 0;
  std::size_t mw_ = 1;
  // Elements that lie in the same members are twins: a minimal transversal
  // holds at most one of them, and any one will do. The search runs over the
  // classes of twins; each transversal of classes stands for every choice of
  // one element per class.
  std::vector<std::vector<std::uint32_t>> classes_;  // ascending elements
  std::vector<std::uint64_t> occurs_;   // per class: the members holding it
  std::size_t kw_ = 1;
  std::vector<std::uint64_t> members_;  // per minimal member: its classes
  std::vector<std::uint64_t> allowed_;  // classes a branch may still add
  std::vector<std::vector<std::uint64_t>> levels_;
  std::vector<std::uint32_t> partial_;
  // Per depth: the branch being taken and the number of branches, for the
  // fraction of the tree behind the search.
  std::vector<std::pair<std::size_t, std::size_t>> branch_;
  std::vector<std::vector<std::uint32_t>> choices_;
  std::uint64_t visits_ = 0;
  bool ended_ = false;
  TransversalList out_;
};

void TransversalSearch::GroupTwins(const std::vector<std::uint64_t>& Minimal,
                                   std::size_t ElementWords, std::uint32_t K) {
  std::vector<std::uint64_t> columns(static_cast<std::size_t>(K) * mw_, 0);
  for (std::size_t f = 0; f < memberCount_; ++f)
    for (std::size_t w = 0; w < ElementWords; ++w)
      for (std::uint64_t bits = Minimal[f * ElementWords + w]; bits; bits &= bits - 1) {
        const std::size_t e = LowestBit(w, bits);
        SetBit(&columns[e * mw_], static_cast<std::uint32_t>(f));
      }
  std::vector<std::uint32_t> order;
  for (std::uint32_t e = 0; e < K; ++e)
    if (AnyBit(&columns[e * mw_], mw_)) order.push_back(e);
  const auto column = [&](std::uint32_t e) { return columns.begin() + static_cast<std::ptrdiff_t>(e * mw_); };
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::lexicographical_compare(column(a), column(a) + static_cast<std::ptrdiff_t>(mw_),
                                        column(b), column(b) + static_cast<std::ptrdiff_t>(mw_));
  });
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || !std::equal(column(order[i]), column(order[i]) + static_cast<std::ptrdiff_t>(mw_),
                              column(order[i - 1]))) {
      classes_.emplace_back();
      occurs_.insert(occurs_.end(), column(order[i]), column(order[i]) + static_cast<std::ptrdiff_t>(mw_));
    }
    classes_.back().push_back(order[i]);
  }
}

// Every choice of one element from each class of the partial set.
void TransversalSearch::Emit() {
  std::vector<std::size_t> pick(partial_.size(), 0);
  std::vector<std::uint32_t> t(partial_.size());
  for (;;) {
    for (std::size_t i = 0; i < partial_.size(); ++i) t[i] = classes_[partial_[i]][pick[i]];
    std::sort(t.begin(), t.end());
    out_.Sets.Ids.insert(out_.Sets.Ids.end(), t.begin(), t.end());
    out_.Sets.EndList();
    std::size_t i = 0;
    while (i < pick.size() && ++pick[i] == classes_[partial_[i]].size()) pick[i++] = 0;
    if (i == pick.size()) return;
  }
}

void TransversalSearch::Report() {
  double fraction = 0.0, scale = 1.0;
  for (const auto& [at, of] : branch_) {
    fraction += scale * static_cast<double>(at) / static_cast<double>(of);
    scale /= static_cast<double>(of);
  }
  if (!progress_.ContinueSearch(fraction, out_.Sets.Size())) ended_ = true;
}

std::size_t TransversalSearch::FewestAllowed(const std::uint64_t* Unmet) const {
  std::size_t best = memberCount_;
  std::uint32_t bestCount = 0xFFFFFFFFu;
  for (std::size_t w = 0; w < mw_; ++w)
    for (std::uint64_t bits = Unmet[w]; bits; bits &= bits - 1) {
      const std::size_t f = LowestBit(w, bits);
      const std::uint64_t* m = &members_[f * kw_];
      std::uint32_t count = 0;
      for (std::size_t k = 0; k < kw_; ++k) count += BitCount(m[k] & allowed_[k]);
      if (count < bestCount) {
        bestCount = count;
        best = f;
        if (count <= 1) return best;
      }
    }
  return best;
}

void TransversalSearch::Visit(std::size_t D) {
  if (++visits_ % kReportEvery == 0) Report();
  if (ended_) return;
  const std::uint64_t* unmet = Level(D).data();
  if (!AnyBit(unmet, mw_)) {
    Emit();
    return;
  }
  const std::size_t f = FewestAllowed(unmet);
  // Deeper visits may grow choices_: its entries are reached by index.
  if (choices_.size() <= D) choices_.resize(D + 1);
  choices_[D].clear();
  for (std::size_t w = 0; w < kw_; ++w) {
    std::uint64_t bits = members_[f * kw_ + w] & allowed_[w];
    allowed_[w] &= ~bits;
    for (; bits; bits &= bits - 1)
      choices_[D].push_back(LowestBit(w, bits));
  }
  // Branch i adds choice i and may add the choices before it deeper down,
  // never those after it: each transversal falls in the branch of its last
  // choice.
  const std::size_t count = choices_[D].size();
  branch_.emplace_back(0, count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t e = choices_[D][i];
    branch_.back().first = i;
    if (!ended_ && Extend(D, e)) {
      partial_.push_back(e);
      Visit(D + 1);
      partial_.pop_back();
    }
    SetBit(allowed_.data(), e);
  }
  branch_.pop_back();
}

// Depth D + 1 for the partial set with E added; false when an element of the
// partial set would no longer meet any member alone.
bool TransversalSearch::Extend(std::size_t D, std::uint32_t E) {
  std::vector<std::uint64_t>& next = Level(D + 1);
  const std::uint64_t* here = Level(D).data();
  const std::uint64_t* occurs = Occurs(E);
  for (std::size_t j = 1; j <= D; ++j) {
    std::uint64_t any = 0;
    for (std::size_t w = 0; w < mw_; ++w) {
      const std::uint64_t c = here[j * mw_ + w] & ~occurs[w];
      next[j * mw_ + w] = c;
      any |= c;
    }
    if (!any) return false;
  }
  for (std::size_t w = 0; w < mw_; ++w) {
    next[w] = here[w] & ~occurs[w];
    next[(D + 1) * mw_ + w] = here[w] & occurs[w];
  }
  return true;
}

}  // namespace

TransversalList MinimalTransversals(const IdLists& Members,
                                    std::uint32_t K, ITransversalProgress& Progress) {
  for (std::size_t i = 0; i < Members.Size(); ++i)
    if (Members[i].empty()) {
      TransversalList none;
      none.Complete = true;
      return none;
    }
  return TransversalSearch(Members, K, Progress).Run();
}
