// Whole calculations (check data's clause form, then every level and step of
// both strategies) on data of a realistic shape: a few objects, each with
// some predicates asserted, some denied and the rest open. The counters tell
// how many Dab searches the steps made and how many of them took the plan of
// an earlier search; the label names those steps (bound/level and strategy).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless_calculation.h"

namespace {

const char* const kPredicates[] = {"P", "Q", "R", "S", "T"};
const char* const kConstants[] = {"a", "b", "c", "d"};

// Object j asserts predicate i when (i + j) mod 3 is 0, denies it when 1 and
// leaves it open when 2.
std::vector<std::string> ObjectData(int Predicates, int Constants) {
  std::vector<std::string> lines;
  for (int j = 0; j < Constants; ++j)
    for (int i = 0; i < Predicates; ++i) {
      const std::string atom = std::string(kPredicates[i]) + kConstants[j];
      if ((i + j) % 3 == 0) lines.push_back(atom);
      if ((i + j) % 3 == 1) lines.push_back("~" + atom);
    }
  return lines;
}

void BM_Calculation(benchmark::State& State) {
  const int predicates = static_cast<int>(State.range(0));
  const int constants = static_cast<int>(State.range(1));
  const std::vector<std::string> data = ObjectData(predicates, constants);
  TCalculationOptions options;
  options.cbstructuur = false;
  std::int64_t models = 0, generalizations = 0;
  DabSearchLog searches;
  for (auto _ : State) {
    HeadlessCalculation calc(options);
    calc.View.SetRecording(false);
    calc.CheckData(data);
    calc.Calculate();
    models = calc.Results.ModelCount;
    generalizations = calc.Results.DisjunctionCount;
    searches = calc.SearchLog;
    benchmark::DoNotOptimize(models);
  }
  State.counters["models"] = static_cast<double>(models);
  State.counters["generalisations"] = static_cast<double>(generalizations);
  std::string reusedBy;
  std::int64_t reused = 0;
  for (const DabSearchLog::Search& s : searches.Searches) {
    if (!s.Reused) continue;
    ++reused;
    reusedBy += (reusedBy.empty() ? "reused: " : " ") + std::to_string(s.Bound) + "/" +
                std::to_string(s.Level) + (s.MinimalAbnormality ? "ma" : "rel");
  }
  State.counters["searches"] = static_cast<double>(searches.Searches.size());
  State.counters["reused"] = static_cast<double>(reused);
  State.SetLabel(reusedBy);
}

BENCHMARK(BM_Calculation)
    ->ArgNames({"predicates", "constants"})
    ->Args({3, 3})
    ->Args({3, 4})
    ->Args({4, 3})
    ->Args({4, 4})
    ->Unit(benchmark::kMillisecond);

// Five predicates give some ten thousand minimal Dabs at the upper levels.
BENCHMARK(BM_Calculation)
    ->ArgNames({"predicates", "constants"})
    ->Args({5, 3})
    ->Args({5, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
