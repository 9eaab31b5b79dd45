// Whole calculations (check data's clause form, then every level and step of
// both strategies) on the object data of object_data.h. The counters tell how
// many Dab searches the steps made and how many of them took the plan of an
// earlier search; the label names those steps (bound/level and strategy).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless_calculation.h"
#include "hil_variant.h"
#include "hilm_variant.h"
#include "object_data.h"

namespace {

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

// The README's data of six predicates over three constants (728 candidates,
// 359190 generalisations at every level of both strategies), and the same
// without its last line (five predicates), in each build: 0 CIL, 1 HIL-,
// 2 HIL. The six-predicate runs take 10 to 20 seconds each.
void BM_ReadmeData(benchmark::State& State) {
  const int build = static_cast<int>(State.range(0));
  std::vector<std::string> data = {"Pa", "~Qb", "Rb", "Sc", "Ta", "~Ub"};
  data.resize(static_cast<std::size_t>(State.range(1)));
  const CalculationVariant& variant =
      build == 0 ? CilVariant() : build == 1 ? HilMinusVariant() : HilVariant();
  const StepCodeTable& codes =
      build == 0 ? CilStepCodes() : build == 1 ? HilMinusStepCodes() : HilStepCodes();
  // The options of a new method dialog, as qvcalc takes them.
  TCalculationOptions options;
  options.cbmadVisible = options.cbfulldab;
  std::int64_t generalizations = 0;
  for (auto _ : State) {
    State.PauseTiming();
    {
      HeadlessCalculation calc(options, variant, codes);
      calc.View.SetRecording(false);
      calc.CheckData(data);
      State.ResumeTiming();
      calc.Calculate();
      generalizations = calc.Results.DisjunctionCount;
      State.PauseTiming();
    }  // the results are freed outside the timing
    State.ResumeTiming();
  }
  State.counters["generalisations"] = static_cast<double>(generalizations);
  State.SetLabel(build == 0 ? "CIL" : build == 1 ? "HIL-" : "HIL");
}

BENCHMARK(BM_ReadmeData)
    ->ArgNames({"build", "lines"})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({2, 5})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadmeData)
    ->ArgNames({"build", "lines"})
    ->Args({0, 6})
    ->Args({1, 6})
    ->Args({2, 6})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
