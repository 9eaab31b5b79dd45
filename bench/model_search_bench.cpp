// Model numbers per second of the model search over data with 16, 20 and 24
// atoms: a few ground literals and two universally quantified clauses.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "clock.h"
#include "model_search.h"
#include "nodes.h"

namespace {

struct Data {
  TNodeList Clauses, Predicates, Constants;
  std::int64_t PredicateCount = 4;
  std::int64_t ConstantCount;

  // Four predicates over C constants; Units selects how many ground clauses
  // are single literals (they fix bits and end most tests at once).
  Data(int C, bool Units) : ConstantCount(C) {
    for (const char* p : {"P", "Q", "R", "S"}) Predicates.Append(new TStringNode(p));
    const char* names[] = {"a", "b", "c", "d", "e", "a1"};
    for (int j = 0; j < C; ++j) Constants.Append(new TStringNode(names[j]));
    const char* ground[] = {"(Pa\xDAQb)", "(~Rc\xDASa)", "((Qa\xDA~Pb)\xDARd)"};
    const char* units[] = {"Pa", "~Qb", "Rc"};
    for (const char* g : Units ? units : ground) Clauses.Append(new TStringNode(g));
    Clauses.Append(new TStringNode("(\"x)(~Px\xDAQx)"));
    Clauses.Append(new TStringNode("(\"x)((Rx\xDA~Sx)\xDAPx)"));
  }
};

void Run(benchmark::State& State, bool Units) {
  Data d(static_cast<int>(State.range(0)), Units);
  SystemClock clock;
  std::int64_t moved = 0, ticks = 0, found = 0;
  for (auto _ : State) {
    TNodeList models;
    std::int64_t constantCount = d.ConstantCount;
    found = FindModels(
        d.Clauses, d.Predicates, d.Constants, d.PredicateCount, constantCount, models,
        [&] { ++moved; }, [&] { ++ticks; }, clock);
    benchmark::DoNotOptimize(found);
  }
  const std::int64_t numbers = std::int64_t{1} << (d.PredicateCount * d.ConstantCount);
  State.SetItemsProcessed(State.iterations() * numbers);
  State.counters["atoms"] = static_cast<double>(d.PredicateCount * d.ConstantCount);
  State.counters["models"] = static_cast<double>(found);
  State.counters["refreshes"] = benchmark::Counter(static_cast<double>(moved),
                                                   benchmark::Counter::kAvgIterations);
}

void BM_FindModels_Disjunctions(benchmark::State& State) { Run(State, false); }
void BM_FindModels_Units(benchmark::State& State) { Run(State, true); }

BENCHMARK(BM_FindModels_Disjunctions)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindModels_Units)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
