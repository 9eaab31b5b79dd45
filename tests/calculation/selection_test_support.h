// A small world of abnormalities and model records for the Dab search and
// selection tests, a step log that can answer Stop at a chosen code, and
// brute-force definitions of the results over plain sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calculation_context.h"
#include "headless_services.h"
#include "nodes.h"
#include "under_sanitizer.h"

// Records every code; sets the stop flag at the n-th time a code is shown.
class StepLog final : public IStepReporter {
 public:
  explicit StepLog(TCalculationState& State) : State_(State) {}
  void ShowStep(std::int32_t Code) override {
    Codes.push_back(Code);
    if (Code == StopCode && ++seen_ == StopAt) State_.StopFlag = true;
  }
  std::int64_t CountOf(std::int32_t Code) const {
    return std::count(Codes.begin(), Codes.end(), Code);
  }
  std::vector<std::int32_t> Codes;
  std::int32_t StopCode = -1;
  std::int64_t StopAt = 0;

 private:
  TCalculationState& State_;
  std::int64_t seen_ = 0;
};

// A clock that moves on by a whole refresh interval at every reading, so that
// every throttled code is shown (or, frozen, none after the first).
class TickingClock final : public IClock {
 public:
  double TimeOfDay() override {
    if (!Frozen) now_ += 2e-6;
    if (now_ >= 1.0) now_ -= 1.0;
    return now_;
  }
  double MonotonicSeconds() override { return now_ * 86400.0; }
  bool Frozen = false;

 private:
  double now_ = 0.25;
};

struct TestContext {
  TCalculationState State;
  TickingClock Clock;
  RecordingMessageBox Messages;
  StepLog Steps{State};
  CalculationContext Ctx{State, TCalculationOptions{}, Clock, Messages, Steps};
};

using Part = std::vector<int>;  // abnormality ids, ascending

// Abnormalities with ids 0..K-1 and model records over them. Id i has Number
// NumberOf(i) and the given level; lists of a model hold ids in ascending order.
class AbnWorld {
 public:
  explicit AbnWorld(std::vector<std::int32_t> Levels, bool SharedNumbers = false) {
    for (std::size_t i = 0; i < Levels.size(); ++i) {
      const std::int64_t number =
          SharedNumbers ? static_cast<std::int64_t>(i / 2 + 1) : static_cast<std::int64_t>(i + 1);
      abn_.push_back(std::make_unique<TNamedValues>("!A" + std::to_string(i), Levels[i], number));
    }
  }
  AbnWorld(const AbnWorld&) = delete;

  TNamedValues* A(int Id) const { return abn_[static_cast<std::size_t>(Id)].get(); }
  int IdOf(const TNode* P) const {
    for (std::size_t i = 0; i < abn_.size(); ++i)
      if (abn_[i].get() == P) return static_cast<int>(i);
    return -1;
  }
  int Size() const { return static_cast<int>(abn_.size()); }

  TModelRecord* AddModel(const Part& Ids, std::uint8_t Selected = 1) {
    auto abn = std::make_unique<TListNode>();
    for (int id : Ids) abn->Items.Append(new TRefNode(A(id)));
    auto gen = std::make_unique<TListNode>();
    auto count = std::make_unique<std::int64_t>(static_cast<std::int64_t>(Ids.size()));
    auto* m = new TModelRecord(1, modelNo_++,
                               abn.get(), gen.get(), count.get());
    m->Selected = Selected;
    Models.Append(m);
    holders_.push_back(std::move(abn));
    holders_.push_back(std::move(gen));
    counts_.push_back(std::move(count));
    return m;
  }
  std::vector<TModelRecord*> ModelVector() const {
    std::vector<TModelRecord*> v;
    for (TNode* n : Models) v.push_back(As<TModelRecord>(n));
    return v;
  }
  Part PartOf(const TNodeList& Refs) const {
    Part p;
    for (TNode* r : Refs) p.push_back(IdOf(As<TRefNode>(r)->Ref));
    return p;
  }

  // Declared last so that the records go before the holders they point at.
 private:
  std::vector<std::unique_ptr<TNamedValues>> abn_;
  std::vector<std::unique_ptr<TListNode>> holders_;
  std::vector<std::unique_ptr<std::int64_t>> counts_;
  std::int64_t modelNo_ = 0;

 public:
  TNodeList Models;
};

// ---------------------------------------------------------------------------
// Brute force over plain sets (ids < 31).

inline std::uint32_t Mask(const Part& P) {
  std::uint32_t m = 0;
  for (int id : P) m |= 1u << id;
  return m;
}
inline Part FromMask(std::uint32_t M) {
  Part p;
  for (int i = 0; i < 32; ++i)
    if (M >> i & 1u) p.push_back(i);
  return p;
}

// The minimal hitting sets of Parts; none when a part is empty, none for no parts.
inline std::set<std::uint32_t> MinimalTransversals(const std::vector<Part>& Parts, int K) {
  std::set<std::uint32_t> out;
  if (Parts.empty()) return out;
  std::vector<std::uint32_t> masks;
  for (const Part& p : Parts) masks.push_back(Mask(p));
  std::vector<std::uint32_t> hitting;
  for (std::uint32_t t = 0; t < (1u << K); ++t) {
    bool all = true;
    for (std::uint32_t m : masks)
      if (!(m & t)) { all = false; break; }
    if (all) hitting.push_back(t);
  }
  for (std::uint32_t t : hitting) {
    bool minimal = true;
    for (std::uint32_t s : hitting)
      if (s != t && (s & t) == s) { minimal = false; break; }
    if (minimal) out.insert(t);
  }
  return out;
}

// Indices of the parts that have no proper subset among the parts.
inline std::vector<bool> MinimalParts(const std::vector<Part>& Parts) {
  std::vector<bool> minimal(Parts.size(), true);
  for (std::size_t i = 0; i < Parts.size(); ++i)
    for (std::size_t j = 0; j < Parts.size(); ++j) {
      const std::uint32_t a = Mask(Parts[i]), b = Mask(Parts[j]);
      if ((b & a) == b && b != a) minimal[i] = false;
    }
  return minimal;
}

inline Part RandomPart(std::mt19937& Rng, int K, int MaxSize) {
  std::vector<int> ids(static_cast<std::size_t>(K));
  for (int i = 0; i < K; ++i) ids[static_cast<std::size_t>(i)] = i;
  std::shuffle(ids.begin(), ids.end(), Rng);
  const int n = std::uniform_int_distribution<int>(0, std::min(K, MaxSize))(Rng);
  Part p(ids.begin(), ids.begin() + n);
  std::sort(p.begin(), p.end());
  return p;
}

// Non-decreasing levels 1..MaxLevel over K ids.
inline std::vector<std::int32_t> RandomLevels(std::mt19937& Rng, int K, int MaxLevel) {
  std::vector<std::int32_t> levels;
  for (int i = 0; i < K; ++i)
    levels.push_back(std::uniform_int_distribution<std::int32_t>(1, MaxLevel)(Rng));
  std::sort(levels.begin(), levels.end());
  return levels;
}
