// The Dab search, the minimal-model phases (of the shared and the HIL-
// builds) and the reliable selection on the models of a small data set: four
// predicates over four constants with the facts Pa, ~Pb, Qc and ~Qd (4096
// models, 76 abnormalities), abnormalities up to the level bound given as the
// argument.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "candidates.h"
#include "dab_search.h"
#include "hilm_model_selection.h"
#include "headless_services.h"
#include "list_algorithms.h"
#include "model_selection.h"
#include "model_truth_lists.h"

namespace {

class Quiet final : public IStepReporter {
 public:
  void ShowStep(std::int32_t) override {}
};

struct Bench {
  TCalculationState State;
  ManualClock Clock;
  RecordingMessageBox Messages;
  Quiet Steps;
  CalculationContext Ctx{State, TCalculationOptions{}, Clock, Messages, Steps};

  TNodeList Predicates, Constants, Abnormalities, Refs, Candidates;
  std::vector<std::unique_ptr<TListNode>> Holders;
  std::vector<std::unique_ptr<std::int64_t>> Counts;
  TNodeList Models;
  std::int64_t ModelCount = 0;

  explicit Bench(std::int32_t Bound) {
    for (const char* p : {"P", "Q", "R", "S"}) Predicates.Append(new TStringNode(p));
    for (const char* c : {"a", "b", "c", "d"}) Constants.Append(new TStringNode(c));
    TNodeList texts;
    CreatePossibleGeneralizations(Predicates, texts, 4, kNoNegativeSingles);
    std::int64_t number = 0;
    for (TNode* n : texts) {
      const std::string& t = As<TStringNode>(n)->Text;
      const auto level = static_cast<std::int32_t>(std::count(t.begin(), t.end(), 'x'));
      auto* a = new TNamedValues("!" + t, level, ++number);
      Abnormalities.Append(a);
      Refs.Append(new TRefNode(a));
    }
    // Bits: Pa 0, Pb 1, Qc 6, Qd 7; a fact holds when its bit reads true (0).
    for (std::int64_t m = 0; m < (1 << 16); ++m) {
      if ((m & 1) || !(m & 2) || (m & 64) || !(m & 128)) continue;
      Holders.push_back(std::make_unique<TListNode>());
      Holders.push_back(std::make_unique<TListNode>());
      Counts.push_back(std::make_unique<std::int64_t>(0));
      Models.Append(new TModelRecord(1, m, Holders[Holders.size() - 2].get(),
                                     Holders.back().get(), Counts.back().get()));
      ++ModelCount;
    }
    State.LevelBound = Bound;
    std::int64_t constantCount = 4;
    TestAbnormalitiesAndGeneralizationsInModels(Ctx, Models, ModelCount, Refs, Predicates,
                                                Constants, Candidates, constantCount, true);
  }

  void Reselect() {
    for (TNode* n : Models) {
      auto* m = As<TModelRecord>(n);
      m->Selected = 1;
      m->SetLinks.Clear();
    }
  }
};

void BM_SearchDabsInModels(benchmark::State& S) {
  Bench b(static_cast<std::int32_t>(S.range(0)));
  TNodeList dabs;
  std::int64_t found = 0;
  for (auto _ : S) {
    std::int64_t count = 0;
    SearchDabsInModels(b.Ctx, b.Models, dabs, b.State.LevelBound, count,
                       TNumberNode(b.ModelCount), b.ModelCount);
    found = count;
  }
  S.counters["models"] = static_cast<double>(b.ModelCount);
  S.counters["dabs"] = static_cast<double>(found);
}
// The same with the system clock, which every throttled progress test reads.
void BM_SearchDabsInModelsSystemClock(benchmark::State& S) {
  Bench b(static_cast<std::int32_t>(S.range(0)));
  SystemClock clock;
  CalculationContext ctx{b.State, TCalculationOptions{}, clock, b.Messages, b.Steps};
  TNodeList dabs;
  for (auto _ : S) {
    std::int64_t count = 0;
    SearchDabsInModels(ctx, b.Models, dabs, b.State.LevelBound, count, TNumberNode(b.ModelCount),
                       b.ModelCount);
  }
}
BENCHMARK(BM_SearchDabsInModelsSystemClock)->DenseRange(2, 3)->Unit(benchmark::kMillisecond);

// Bound 4 finds 1.6 million Dabs (about 100 s); left out of the routine run.
BENCHMARK(BM_SearchDabsInModels)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// Runs one minimal-model phase on freshly selected models at every
// iteration: Phase(Sets, ModelCount, SetCount).
template <class Phase>
void MeasureMinimalModels(benchmark::State& S, Bench& B, Phase&& Run) {
  TNodeList sets;
  std::int64_t setCount = 0, kept = 0;
  for (auto _ : S) {
    S.PauseTiming();
    B.Reselect();
    sets.Clear();
    S.ResumeTiming();
    std::int64_t modelCount = B.ModelCount;
    Run(sets, modelCount, setCount);
    kept = modelCount;
  }
  S.counters["models"] = static_cast<double>(B.ModelCount);
  S.counters["minimal"] = static_cast<double>(kept);
  S.counters["sets"] = static_cast<double>(setCount);
}

void BM_FindMinimalAbnormalModels(benchmark::State& S) {
  Bench b(static_cast<std::int32_t>(S.range(0)));
  TNodeList u;
  MeasureMinimalModels(S, b, [&](TNodeList& Sets, std::int64_t& Count, std::int64_t& SetCount) {
    FindMinimalAbnormalModels(b.Ctx, b.Models, Sets, u, Count, false, SetCount);
  });
}
BENCHMARK(BM_FindMinimalAbnormalModels)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The HIL- build's minimal-model phase, with or without full Dabs (second
// argument): U from the Dabs up to the bound.
void BM_FindMinimalAbnormalModelsHILMinus(benchmark::State& S) {
  Bench b(static_cast<std::int32_t>(S.range(0)));
  const bool fullDabs = S.range(1) != 0;
  TNodeList dabs, u;
  std::int64_t dabCount = 0;
  SearchDabsInModels(b.Ctx, b.Models, dabs, b.State.LevelBound, dabCount,
                     TNumberNode(b.ModelCount), b.ModelCount);
  CollectUnreliableAbnormalities(b.Ctx, dabs, u, fullDabs, b.State.LevelBound);
  SortRefsByNumber(u);
  MeasureMinimalModels(S, b, [&](TNodeList& Sets, std::int64_t& Count, std::int64_t& SetCount) {
    FindMinimalAbnormalModelsHILMinus(b.Ctx, b.Models, Sets, u, Count, fullDabs, SetCount);
  });
}
BENCHMARK(BM_FindMinimalAbnormalModelsHILMinus)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_ReliableSelection(benchmark::State& S) {
  Bench b(static_cast<std::int32_t>(S.range(0)));
  TNodeList dabs, u;
  std::int64_t count = 0;
  SearchDabsInModels(b.Ctx, b.Models, dabs, b.State.LevelBound, count, TNumberNode(b.ModelCount),
                     b.ModelCount);
  std::int64_t reliable = 0;
  for (auto _ : S) {
    S.PauseTiming();
    b.Reselect();
    u.Clear();
    S.ResumeTiming();
    CollectUnreliableAbnormalities(b.Ctx, dabs, u, false, b.State.LevelBound);
    SelectReliableModels(b.Ctx, b.Models, u, true, b.State.LevelBound, reliable);
  }
  S.counters["U"] = static_cast<double>(CountNodes(u));
  S.counters["reliable"] = static_cast<double>(reliable);
}
BENCHMARK(BM_ReliableSelection)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
