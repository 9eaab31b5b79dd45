// The cost of following the memory the system still has (heap_budget.h): one
// reading of MemAvailable, and whole calculations without and with the budget
// and the following the programs install: with the real clock (so that the
// refreshes, and the samples with them, come as in the programs), and with
// qvcalc's clock, which never moves, alone or with the sample timer qvcalc
// runs beside it. The counters tell how often MemAvailable was read in one
// calculation ("samples") and the longest time between two readings ("gap",
// in seconds, from the calculation's start to its end).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "clock.h"
#include "headless_calculation.h"
#include "heap_budget.h"
#include "memory_budget.h"
#include "memory_sample_timer.h"
#include "system_memory.h"

namespace {

void BM_AvailableMemoryRead(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(SystemAvailableBytes());
}
BENCHMARK(BM_AvailableMemoryRead)->Unit(benchmark::kMicrosecond);

// Nanoseconds on the monotonic clock; allocates nothing (read inside operator new).
std::int64_t Now() noexcept {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

std::atomic<std::int64_t> gReads{0};
std::atomic<std::int64_t> gLastRead{0};
std::atomic<std::int64_t> gLongestGap{0};

void NoteReading(std::int64_t At) noexcept {
  const std::int64_t gap = At - gLastRead.exchange(At);
  std::int64_t longest = gLongestGap.load();
  while (gap > longest && !gLongestGap.compare_exchange_weak(longest, gap)) {
  }
}

std::int64_t CountedSystemAvailable() noexcept {
  gReads.fetch_add(1, std::memory_order_relaxed);
  NoteReading(Now());
  return SystemAvailableBytes();
}

// How the calculation's clock runs.
enum Clocking { kRealClock, kStandingClock, kStandingClockSampled };

const char* Label(bool Following, Clocking C) {
  if (!Following) return "no budget";
  switch (C) {
    case kRealClock: return "budget, following, real clock";
    case kStandingClock: return "budget, following, standing clock";
    case kStandingClockSampled: return "budget, following, standing clock, sample timer";
  }
  return "";
}

// The README's data (five lines, or all six) in the CIL build; following 0:
// no budget, as the other benchmarks run; 1: the default budget and the
// following that the programs and qvcalc install.
void BM_CalculationFollowingMemory(benchmark::State& State) {
  std::vector<std::string> data = {"Pa", "~Qb", "Rb", "Sc", "Ta", "~Ub"};
  data.resize(static_cast<std::size_t>(State.range(0)));
  const bool following = State.range(1) != 0;
  const auto clocking = static_cast<Clocking>(State.range(2));
  TCalculationOptions options;
  options.cbmadVisible = options.cbfulldab;
  SetAvailableMemorySource(CountedSystemAvailable);
  if (following) InstallMemoryBudget();
  SystemClock clock;
  std::int64_t reads = 0, longestGap = 0;
  for (auto _ : State) {
    State.PauseTiming();
    {
      HeadlessCalculation calc(options);
      calc.View.SetRecording(false);
      if (clocking == kRealClock) calc.ClockOverride = &clock;
      calc.CheckData(data);
      gReads = 0;
      gLongestGap = 0;
      gLastRead = Now();
      State.ResumeTiming();
      {
        std::optional<TMemorySampleTimer> sampling;
        if (clocking == kStandingClockSampled) sampling.emplace();
        calc.Calculate();
      }
      NoteReading(Now());
      reads = gReads;
      longestGap = gLongestGap;
      State.PauseTiming();
    }
    State.ResumeTiming();
  }
  SetCountedHeapLimit(kNoHeapLimit);
  StopFollowingAvailableMemory();
  SetAvailableMemorySource(nullptr);
  State.counters["samples"] = static_cast<double>(reads);
  State.counters["gap"] = static_cast<double>(longestGap) / 1e9;
  State.SetLabel(Label(following, clocking));
}
BENCHMARK(BM_CalculationFollowingMemory)
    ->ArgNames({"lines", "following", "clock"})
    ->Args({5, 0, kRealClock})
    ->Args({5, 1, kRealClock})
    ->Args({5, 0, kStandingClock})
    ->Args({5, 1, kStandingClock})
    ->Args({5, 1, kStandingClockSampled})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculationFollowingMemory)
    ->ArgNames({"lines", "following", "clock"})
    ->Args({6, 0, kRealClock})
    ->Args({6, 1, kRealClock})
    ->Args({6, 0, kStandingClock})
    ->Args({6, 1, kStandingClock})
    ->Args({6, 1, kStandingClockSampled})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
