// The level's generalisation list for 4, 5 and 6 predicates: the passes that
// build it, the exchange-order sort in its fast form, and (for comparison on
// the smaller lists) the literal exchange sort.
#include <benchmark/benchmark.h>

#include <vector>

#include "calculation_context.h"
#include "candidates.h"
#include "generalization_disjunctions.h"
#include "generalization_sort.h"
#include "headless_services.h"
#include "list_algorithms.h"

namespace {

class QuietSteps final : public IStepReporter {
 public:
  void ShowStep(std::int32_t) override {}
};

struct World {
  TCalculationState State;
  ManualClock Clock;
  RecordingMessageBox Messages;
  QuietSteps Steps;
  CalculationContext Context{State, TCalculationOptions{}, Clock, Messages, Steps};
  TNodeList Candidates;

  explicit World(int N) {
    TNodeList Predicates;
    const char* Names[] = {"P", "Q", "R", "S", "T", "U"};
    for (int I = 0; I < N; ++I) Predicates.Append(new TStringNode(Names[I]));
    TNodeList Texts;
    CreatePossibleGeneralizations(Predicates, Texts, N, kAllSignPatterns);
    for (TNode* T : Texts) {
      const std::string& S = As<TStringNode>(T)->Text;
      std::int64_t Level = 0;
      for (char C : S) Level += C == 'x';
      Candidates.Append(new TFormulaItem(S, Level, true));
    }
  }

  void Build(TListNode& Holder) {
    MakeGeneralizations(Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(Context, Holder);
  }
};

// The holder's nodes in build order, relinked before each timed sort.
struct Unsorted {
  std::vector<TNode*> Nodes;
  explicit Unsorted(const TNodeList& L) {
    for (TNode* N : L) Nodes.push_back(N);
  }
  void Restore(TNodeList& L) const {
    for (std::size_t I = 0; I + 1 < Nodes.size(); ++I) Nodes[I]->Next = Nodes[I + 1];
    Nodes.back()->Next = Nodes.front();
    L.Last = Nodes.back();
  }
};

void BM_BuildDisjunctions(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  std::int64_t Count = 0;
  for (auto _ : S) {
    TListNode Holder;
    W.Build(Holder);
    Count = CountNodes(Holder.Items);
    S.PauseTiming();
    Holder.Items.Clear();
    S.ResumeTiming();
  }
  S.counters["records"] = static_cast<double>(Count);
}

template <void (*Sort)(TNodeList&)>
void BM_Sort(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  TListNode Holder;
  W.Build(Holder);
  const Unsorted Order(Holder.Items);
  for (auto _ : S) {
    S.PauseTiming();
    Order.Restore(Holder.Items);
    S.ResumeTiming();
    Sort(Holder.Items);
  }
  S.counters["records"] = static_cast<double>(Order.Nodes.size());
}

void BM_CreateGeneralizationDisjunctions(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  W.State.LevelBound = W.State.LevelCount = 1;
  std::int64_t Count = 0;
  for (auto _ : S) {
    TListNode Holder;
    CreateGeneralizationDisjunctions(W.Context, W.Candidates, Holder, true, Count);
    S.PauseTiming();
    Holder.Items.Clear();
    S.ResumeTiming();
  }
  S.counters["records"] = static_cast<double>(Count);
}

BENCHMARK(BM_BuildDisjunctions)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort<SortGeneralizationsFast>)->Name("BM_SortFast")->Arg(4)->Arg(5)->Arg(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort<SortGeneralizations>)->Name("BM_SortLiteralExchange")->Arg(4)->Arg(5)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateGeneralizationDisjunctions)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
