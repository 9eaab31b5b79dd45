// Whole calculations (check data's clause form, then every level and step of
// both strategies) on the object data of object_data.h.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless_calculation.h"
#include "object_data.h"

namespace {

void BM_Calculation(benchmark::State& State) {
  const int predicates = static_cast<int>(State.range(0));
  const int constants = static_cast<int>(State.range(1));
  const std::vector<std::string> data = ObjectData(predicates, constants);
  TCalculationOptions options;
  options.cbstructuur = false;
  std::int64_t models = 0, generalizations = 0;
  for (auto _ : State) {
    HeadlessCalculation calc(options);
    calc.View.SetRecording(false);
    calc.CheckData(data);
    calc.Calculate();
    models = calc.Results.ModelCount;
    generalizations = calc.Results.DisjunctionCount;
    benchmark::DoNotOptimize(models);
  }
  State.counters["models"] = static_cast<double>(models);
  State.counters["generalisations"] = static_cast<double>(generalizations);
}

BENCHMARK(BM_Calculation)
    ->ArgNames({"predicates", "constants"})
    ->Args({3, 3})
    ->Args({3, 4})
    ->Args({4, 3})
    ->Args({4, 4})
    ->Unit(benchmark::kMillisecond);

// Five predicates give some ten thousand minimal Dabs at the upper levels;
// each of these runs takes minutes, almost all of it in the Dab searches.
BENCHMARK(BM_Calculation)
    ->ArgNames({"predicates", "constants"})
    ->Args({5, 3})
    ->Args({5, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
