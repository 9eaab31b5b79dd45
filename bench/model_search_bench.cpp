// Model numbers per second of the model search over data with 16, 20 and 24
// atoms: a few ground literals and two universally quantified clauses. And
// the test of a number against one disjunction of 24 conjunctions, whose
// clause form is far too large to compile.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "clause_compiler.h"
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

// The test of each model number against one line
// "((…((A1&B1)|(A2&B2))…)|(An&Bn))" over four predicates and n/4 constants:
// each of the n atoms is the A of one conjunction.
void BM_ClauseProgram_WideDisjunction(benchmark::State& State) {
  Data d(static_cast<int>(State.range(0)), false);
  d.Clauses.Clear();
  std::vector<std::string> atoms;
  for (TNode* p : d.Predicates)
    for (TNode* c : d.Constants)
      atoms.push_back(As<TStringNode>(p)->Text + As<TStringNode>(c)->Text);
  std::string line;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const std::string term = "(" + atoms[i] + "&" + atoms[(i + 7) % atoms.size()] + ")";
    line = i == 0 ? term : "(" + line + "\xDA" + term + ")";
  }
  d.Clauses.Append(new TStringNode(line));
  const TClauseProgram program(d.Clauses, d.Predicates, d.Constants,
                               static_cast<std::int32_t>(d.ConstantCount));
  const std::int64_t numbers = std::int64_t{1} << atoms.size();
  std::int64_t found = 0;
  for (auto _ : State) {
    found = 0;
    for (std::int64_t m = 0; m < numbers; ++m) found += program.Holds(m);
    benchmark::DoNotOptimize(found);
  }
  State.SetItemsProcessed(State.iterations() * numbers);
  State.counters["models"] = static_cast<double>(found);
}

void BM_FindModels_Disjunctions(benchmark::State& State) { Run(State, false); }
void BM_FindModels_Units(benchmark::State& State) { Run(State, true); }

BENCHMARK(BM_FindModels_Disjunctions)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindModels_Units)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClauseProgram_WideDisjunction)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
