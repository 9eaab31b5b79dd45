// The cost of following the memory the system still has (heap_budget.h): one
// reading of MemAvailable, and whole calculations with the real clock (so
// that the refreshes, and the samples with them, come as in the programs)
// without and with the budget and the following the programs install. The
// counter "samples" tells how often MemAvailable was read in one calculation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "clock.h"
#include "headless_calculation.h"
#include "heap_budget.h"
#include "memory_budget.h"
#include "system_memory.h"

namespace {

void BM_AvailableMemoryRead(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(SystemAvailableBytes());
}
BENCHMARK(BM_AvailableMemoryRead)->Unit(benchmark::kMicrosecond);

std::atomic<std::int64_t> gReads{0};
std::int64_t CountedSystemAvailable() noexcept {
  gReads.fetch_add(1, std::memory_order_relaxed);
  return SystemAvailableBytes();
}

// The README's data (five lines, or all six) in the CIL build; following 0:
// no budget, as the other benchmarks run; 1: the default budget and the
// following that the programs and qvcalc install.
void BM_CalculationFollowingMemory(benchmark::State& State) {
  std::vector<std::string> data = {"Pa", "~Qb", "Rb", "Sc", "Ta", "~Ub"};
  data.resize(static_cast<std::size_t>(State.range(0)));
  const bool following = State.range(1) != 0;
  TCalculationOptions options;
  options.cbmadVisible = options.cbfulldab;
  SetAvailableMemorySource(CountedSystemAvailable);
  if (following) InstallMemoryBudget();
  SystemClock clock;
  std::int64_t reads = 0;
  for (auto _ : State) {
    State.PauseTiming();
    {
      HeadlessCalculation calc(options);
      calc.View.SetRecording(false);
      calc.ClockOverride = &clock;
      calc.CheckData(data);
      gReads = 0;
      State.ResumeTiming();
      calc.Calculate();
      reads = gReads;
      State.PauseTiming();
    }
    State.ResumeTiming();
  }
  SetCountedHeapLimit(kNoHeapLimit);
  StopFollowingAvailableMemory();
  SetAvailableMemorySource(nullptr);
  State.counters["samples"] = static_cast<double>(reads);
  State.SetLabel(following ? "budget, following" : "no budget");
}
BENCHMARK(BM_CalculationFollowingMemory)
    ->ArgNames({"lines", "following"})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculationFollowingMemory)
    ->ArgNames({"lines", "following"})
    ->Args({6, 0})
    ->Args({6, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
