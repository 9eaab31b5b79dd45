// The counted heap following the memory the system still has: MemAvailable
// read from files laid out as /proc/meminfo; the room it leaves (the margin
// and the reserve kept, the smaller of it and the budget), sampled when an
// action starts, at a refresh and after a step of growth; and whole
// calculations that meet a shrinking machine: the stop in order, as under
// the budget, and the next calculation as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "calculation_test_support.h"
#include "failure_points.h"
#include "heap_budget.h"
#include "long_work.h"
#include "memory_budget.h"
#include "memory_sample_timer.h"
#include "refresh_throttle.h"
#include "system_memory.h"
#include "test_machine.h"

namespace {

constexpr std::int64_t kMB = std::int64_t{1} << 20;
constexpr std::int64_t kReserve = static_cast<std::int64_t>(kMemoryReserveSize);

TEST(MemAvailable, ReadFromAFileLaidOutAsMeminfo) {
  struct Case {
    const char* Text;
    std::int64_t Bytes;
  };
  const Case cases[] = {
      {"MemTotal:       24576000 kB\nMemFree:          512000 kB\nMemAvailable:    6144000 kB\n",
       std::int64_t{6144000} * 1024},
      {"MemAvailable: 0 kB\n", 0},
      {"MemAvailable:\t17 kB", 17 * 1024},
      {"MemTotal:       24576000 kB\nMemFree:          512000 kB\n", -1},
      {"XMemAvailable: 5 kB\n", -1},
      {"MemAvailable: many kB\n", -1},
      {"MemAvailable: 99999999999999999999 kB\n", -1},
      {"", -1},
  };
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("meminfo_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << c.Text;
    EXPECT_EQ(MemAvailableBytes(file.c_str()), c.Bytes) << c.Text;
  }
  std::filesystem::remove(file);
  EXPECT_EQ(MemAvailableBytes(file.c_str()), -1);
  if (std::filesystem::exists("/proc/meminfo")) {
    EXPECT_GT(SystemAvailableBytes(), 0);
    EXPECT_LE(static_cast<std::uint64_t>(SystemAvailableBytes()), PhysicalMemoryBytes());
  }
}

// The desktop's margin on machines of a few sizes: 256 MB up to some 8.5 GB
// of memory, 3 % of it above, 1 GB from some 34 GB on.
TEST(MemAvailable, TheMarginOnMachinesOfSomeSizes) {
  constexpr std::uint64_t MB = std::uint64_t{1} << 20, GB = std::uint64_t{1} << 30;
  struct Case {
    std::uint64_t Physical, Margin;
  };
  const Case cases[] = {
      {0, 256 * MB},          // unknown
      {2 * GB, 256 * MB},
      {8 * GB, 256 * MB},     // 3 % is 246 MB
      {9 * GB, 289910292},                       // 3 % of 9 GB, to the byte
      {16 * GB, 515396073},
      {24 * GB, 773094111},
      {34 * GB, GB},                             // 3 % would be 1044 MB
      {64 * GB, GB},
      {std::uint64_t{1} << 50, GB},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SystemMemoryMarginFor(c.Physical), c.Margin) << c.Physical;
  EXPECT_EQ(SystemMemoryMargin(), SystemMemoryMarginFor(PhysicalMemoryBytes()));
}

std::int64_t CannotTell() noexcept { return -1; }

class FollowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    LeaveTestMachine();
    SetCountedHeapLimit(kNoHeapLimit);
    ReleaseHeapReserve();
  }
  static void Follow(std::int64_t Free, std::int64_t Margin) { FollowTestMachine(Free, Margin); }
};

// The heap may reach what it held plus what is available, less the margin and
// the reserve; the budget's room where that is smaller.
TEST_F(FollowTest, TheRoomKeepsTheMarginAndTheReserve) {
  TMemoryReserve reserve;
  ASSERT_TRUE(reserve.Take());
  Follow(200 * kMB, 64 * kMB);
  const std::int64_t base = machine.Base;
  EXPECT_EQ(CountedHeapRoom(), base + 200 * kMB - 64 * kMB - kReserve);
  SetCountedHeapLimit(base + 50 * kMB);
  EXPECT_EQ(CountedHeapRoom(), base + 50 * kMB - kReserve);
  SetCountedHeapLimit(kNoHeapLimit);
  {
    THeapBudgetScope scope;
    std::vector<char> most(100 * kMB);
    EXPECT_THROW(std::vector<char>(30 * kMB), std::bad_alloc);
    // The refusal gave the reserve back: the stop has its room.
    EXPECT_FALSE(reserve.Held());
    EXPECT_NO_THROW(std::vector<char>(10 * kMB));
  }
  StopFollowingAvailableMemory();
  EXPECT_EQ(CountedHeapRoom(), kNoHeapLimit);
}

// A source that cannot tell from the start sets no bound; one that fails
// after good readings (no file descriptor left) leaves the last bound, however
// short memory was then, until it tells again.
TEST_F(FollowTest, AFailedReadingKeepsTheLastBound) {
  SetAvailableMemorySource(CannotTell);
  FollowAvailableMemory(64 * kMB);
  EXPECT_EQ(CountedHeapRoom(), kNoHeapLimit);

  Follow(200 * kMB, 64 * kMB);
  const std::int64_t room = CountedHeapRoom();
  EXPECT_EQ(room, machine.Base + 136 * kMB);
  SetAvailableMemorySource(CannotTell);
  {
    THeapBudgetScope action;  // samples as it starts
    EXPECT_EQ(CountedHeapRoom(), room);
    std::vector<char> most(100 * kMB);
    EXPECT_THROW(std::vector<char>(64 * kMB), std::bad_alloc);
  }
  SampleAvailableMemory();
  EXPECT_EQ(CountedHeapRoom(), room);
  SetAvailableMemorySource(TestMachineAvailable);
  machine.Free = 1024 * kMB;
  SampleAvailableMemory();
  EXPECT_EQ(CountedHeapRoom(), machine.Base + 960 * kMB);
}

// An action starts with a sample: memory another program took since the last
// one is not counted on; a scope inside it reads nothing.
TEST_F(FollowTest, AnActionStartsWithASample) {
  Follow(1024 * kMB, 64 * kMB);
  machine.Free = 32 * kMB;  // another program took the rest
  EXPECT_GT(CountedHeapRoom(), machine.Base + 512 * kMB);
  THeapBudgetScope action;
  EXPECT_EQ(machine.Samples, 2);
  EXPECT_LT(CountedHeapRoom(), CountedHeapBytes());
  EXPECT_THROW(std::vector<char>(std::size_t{1} << 20), std::bad_alloc);
  { THeapBudgetScope inner; }
  EXPECT_EQ(machine.Samples, 2);
}

// A refresh samples; a call inside the interval does not.
TEST_F(FollowTest, ARefreshSamples) {
  Follow(1024 * kMB, 64 * kMB);
  TCalculationState state;
  ManualClock clock;
  ASSERT_TRUE(RefreshDue(state, clock));
  EXPECT_EQ(machine.Samples, 2);
  clock.Advance(0.05);
  EXPECT_FALSE(RefreshDue(state, clock));
  EXPECT_EQ(machine.Samples, 2);
  clock.Advance(0.05);
  EXPECT_TRUE(RefreshDue(state, clock));
  EXPECT_EQ(machine.Samples, 3);
}

// With no refresh at all, the allocator samples itself once per step of
// growth: a heap that grows fast after another program took memory is
// refused within a step, not at the room of the last sample.
TEST_F(FollowTest, GrowthBetweenRefreshesIsSampledEveryStep) {
  Follow(2048 * kMB, 64 * kMB);
  std::int64_t samplesOnTheWay = 0, grownAfterTheTaking = 0;
  bool refused = false;
  {
    THeapBudgetScope scope;
    std::vector<std::vector<char>> blocks;
    blocks.reserve(2048);
    for (int i = 0; i < 256; ++i) blocks.emplace_back(kMB);
    samplesOnTheWay = machine.Samples - 2;
    machine.Free -= 1800 * kMB;  // another program took it, and no refresh comes
    const std::int64_t before = CountedHeapBytes();
    try {
      for (int i = 0; i < 1024; ++i) blocks.emplace_back(kMB);
    } catch (const std::bad_alloc&) {
      refused = true;
    }
    grownAfterTheTaking = CountedHeapBytes() - before;
  }
  // One read per step, none between.
  const std::int64_t steps = 256 * kMB / kAvailableMemorySampleStep;
  EXPECT_GE(samplesOnTheWay, steps - 1);
  EXPECT_LE(samplesOnTheWay, steps + 1);
  EXPECT_TRUE(refused);
  EXPECT_LE(grownAfterTheTaking, kAvailableMemorySampleStep + 2 * kMB);
}

// A sample asked for (by a timer's signal) comes at the next allocation that
// could be refused, once; not following, the ask leaves nothing behind.
TEST_F(FollowTest, AnAskedForSampleComesAtTheNextAllocation) {
  const auto allocate = [] {
    THeapBudgetScope inAction;
    std::vector<char> block(64);
  };
  Follow(1024 * kMB, 64 * kMB);
  THeapBudgetScope action;
  const std::int64_t before = machine.Samples;
  AskForAvailableMemorySample();
  const std::int64_t asked = machine.Samples;
  allocate();
  const std::int64_t first = machine.Samples;
  allocate();
  const std::int64_t second = machine.Samples;
  EXPECT_EQ(asked, before);
  EXPECT_EQ(first, before + 1);
  EXPECT_EQ(second, first);

  StopFollowingAvailableMemory();
  const std::int64_t room = CountedHeapRoom();
  AskForAvailableMemorySample();
  allocate();
  EXPECT_EQ(machine.Samples, second);
  EXPECT_EQ(CountedHeapRoom(), room);
}

// A program without refreshes samples on a timer: memory another program
// takes is seen with no refresh, action's start or step of growth, and an
// allocation soon after is refused. The timer's end ends the samples.
TEST_F(FollowTest, ASampleTimerFollowsWithoutRefreshes) {
  // Small allocations, a millisecond apart, until Done or half a minute.
  const auto allocateUntil = [](auto Done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Done() && std::chrono::steady_clock::now() < until) {
      try {
        THeapBudgetScope inAction;
        std::vector<char> block(64);
      } catch (const std::bad_alloc&) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Done();
  };
  Follow(1024 * kMB, 64 * kMB);
  THeapBudgetScope action;
  std::int64_t sampledWhileFree = 0;
  bool refused = false;
  {
    const TMemorySampleTimer timer(std::chrono::milliseconds(2));
    ASSERT_TRUE(timer.Running());
    const std::int64_t start = machine.Samples;
    allocateUntil([&] { return machine.Samples >= start + 5; });
    sampledWhileFree = machine.Samples - start;
    machine.EmptyFrom = machine.Samples + 1;  // another program takes it all
    refused = allocateUntil([] { return false; });
  }
  EXPECT_GE(sampledWhileFree, 5);
  EXPECT_TRUE(refused);
  machine.EmptyFrom = 0;
  const auto allocate = [] {
    THeapBudgetScope inAction;
    std::vector<char> block(64);
  };
  SampleAvailableMemory();
  allocate();  // takes an ask that came just before the end
  const std::int64_t ended = machine.Samples;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  allocate();
  EXPECT_EQ(machine.Samples, ended);
}

// A heap that gave memory back samples again a step above where it fell to,
// whichever thread freed it: on the test's machine with 1 GB free, the heap
// grows 700 MB and frees it, another program takes 700 MB, and the heap is
// refused within a step of what is left, not let grow 700 MB again on the
// sample taken before the shrink.
TEST_F(FollowTest, GrowthAfterAShrinkIsSampledWithinAStep) {
  for (const bool freedByAnotherThread : {false, true}) {
    Follow(1024 * kMB, 64 * kMB);
    THeapBudgetScope action;
    {
      auto blocks = std::make_unique<std::vector<std::unique_ptr<char[]>>>();
      for (int i = 0; i < 700; ++i) blocks->emplace_back(new char[kMB]);
      if (freedByAnotherThread)
        std::thread([&] { blocks.reset(); }).join();
    }
    machine.Free -= 700 * kMB;  // another program took it, and no refresh comes
    const std::int64_t before = CountedHeapBytes();
    std::vector<std::unique_ptr<char[]>> again;
    again.reserve(700);
    bool refused = false;
    try {
      for (int i = 0; i < 700; ++i) again.emplace_back(new char[kMB]);
    } catch (const std::bad_alloc&) {
      refused = true;
    }
    const std::int64_t grown = CountedHeapBytes() - before;
    EXPECT_TRUE(refused) << freedByAnotherThread;
    // 324 MB are left, 64 MB of them the margin.
    EXPECT_LE(grown, 260 * kMB + 2 * kMB) << freedByAnotherThread;
    EXPECT_GE(grown, 260 * kMB - kAvailableMemorySampleStep - 2 * kMB) << freedByAnotherThread;
  }
}

// A stop keeps the room the reserve gave it beyond what the action held at
// the refusal until the action ends, however far the machine falls meanwhile:
// a scope opened inside the action, also inside a pause (the handler of a
// control the action set), is part of it and neither samples nor takes that
// room away, and neither does the reserve taken and given back again. The
// next action starts with a sample and without it.
TEST_F(FollowTest, AStopKeepsItsRoomUntilTheActionEnds) {
  // Whether Bytes more are given; the checks come after the action, since a
  // failing one would want memory.
  const auto given = [](std::int64_t Bytes) {
    try {
      std::vector<char> block(static_cast<std::size_t>(Bytes));
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  TMemoryReserve reserve;
  ASSERT_TRUE(reserve.Take());
  Follow(1024 * kMB, 64 * kMB);
  bool refused = false, reserveBack = false, givenNested = false, givenAfterRetaking = false,
       morePastTheReserve = false;
  std::int64_t samples = 0, samplesAfterNested = 0;
  {
    THeapBudgetScope action;
    std::vector<char> held(32 * kMB);
    machine.EmptyFrom = machine.Samples + 1;  // another program takes all there is
    SampleAvailableMemory();
    refused = !given(kMB);
    reserveBack = !reserve.Held();
    samples = machine.Samples;
    {
      THeapBudgetPause toolkit;
      THeapBudgetScope nested;
      givenNested = given(8 * kMB);
    }
    samplesAfterNested = machine.Samples;
    {
      TMemoryReserve again;
      again.Take();
    }
    givenAfterRetaking = given(8 * kMB);
    morePastTheReserve = given(kReserve + kMB);
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(reserveBack);
  EXPECT_TRUE(givenNested);
  EXPECT_EQ(samplesAfterNested, samples);
  EXPECT_TRUE(givenAfterRetaking);
  EXPECT_FALSE(morePastTheReserve);
  bool givenInTheNext = true;
  {
    THeapBudgetScope next;
    givenInTheNext = given(kMB);
  }
  EXPECT_FALSE(givenInTheNext);
}

// The four lines of data whose model search wants some 20 GB.
std::vector<std::string> FourLines() {
  return Lines({"((Uc&Pb)>(Qd&Sa))", "Sa", "((Ud>Te)&(Ub>Sa))", "(Pb>~Rd)"});
}

std::vector<std::string> SmallData() { return Lines({"(Pa>Qa)", "Pb", "(Qb>~Ra)"}); }

// A calculation whose machine shrinks as it runs (its own growth and another
// program's) stops with the message once, and what it calculated is what a
// stop by the budget leaves; the next calculation is as before.
TEST_F(FollowTest, TheFourLinesStopAsUnderTheBudget) {
  const std::string small = Report(*Calculated(SmallData(), Method{}));
  auto c = Checked(FourLines(), Method{});
  ASSERT_TRUE(c);
  Follow(256 * kMB, 64 * kMB);
  machine.TakenPerSample = 8 * kMB;
  c->Calculate();
  EXPECT_EQ(c->Messages.Shown, std::vector<std::string>{kOutOfMemoryText});
  EXPECT_EQ(c->Results.ModelCount, -1);
  EXPECT_FALSE(c->Reserve.Held());
  EXPECT_TRUE(c->Windows.MainWindowEnabled);
  EXPECT_GT(machine.Samples, 2);  // the search was caught by a step
  const std::string stopped = Report(*c);
  EXPECT_NE(stopped.find("models -1\n"), std::string::npos);

  StopFollowingAvailableMemory();
  auto b = Checked(FourLines(), Method{});
  SetCountedHeapLimit(CountedHeapBytes() + 256 * kMB);
  b->Calculate();
  SetCountedHeapLimit(kNoHeapLimit);
  EXPECT_EQ(b->Messages.Shown, std::vector<std::string>{kOutOfMemoryText});
  EXPECT_EQ(Report(*b), stopped);

  Follow(1024 * kMB, 64 * kMB);
  ASSERT_TRUE(c->CheckData(SmallData()));
  c->Messages.Shown.clear();
  c->Calculate();
  EXPECT_EQ(Report(*c), small);
  EXPECT_TRUE(c->Messages.Shown.empty());
}

// A clock that moves a tenth of a second at every reading: every refresh
// point of the calculation refreshes, and samples.
class TickingClock final : public IClock {
 public:
  double TimeOfDay() override {
    seconds_ += 0.1;
    return 0.25 + seconds_ / 86400.0;
  }
  double MonotonicSeconds() override { return seconds_; }

 private:
  double seconds_ = 0;
};

// The machine runs out at the n-th sample, for samples spread over the whole
// calculation: each stop is in order (the message once, the reserve given
// back, the window enabled, the lists printable) and the next calculation is
// as the first.
TEST_F(FollowTest, AMachineThatEmptiesAtAnySampleStopsTheCalculationInOrder) {
  TickingClock ticking;
  auto probe = Checked(ThreePredicateData(), Method{});
  probe->ClockOverride = &ticking;
  Follow(1024 * kMB, 64 * kMB);
  probe->Calculate();
  const std::string clean = Report(*probe);
  const std::int64_t samples = machine.Samples - 1;
  ASSERT_GT(samples, 20);
  std::int64_t stops = 0;
  for (const std::int64_t n : FailurePoints(samples, 10, kUnderSanitizer ? 10 : 40)) {
    auto c = Checked(ThreePredicateData(), Method{});
    c->ClockOverride = &ticking;
    Follow(1024 * kMB, 64 * kMB);
    machine.EmptyFrom = n + 1;
    c->Calculate();
    if (!c->State.OutOfMemory) continue;  // no allocation of its own after that sample
    ++stops;
    EXPECT_EQ(c->Messages.Shown, std::vector<std::string>{kOutOfMemoryText}) << n;
    EXPECT_TRUE(c->State.StopFlag) << n;
    EXPECT_FALSE(c->Reserve.Held()) << n;
    EXPECT_EQ(c->Windows.Beeps, 0) << n;
    EXPECT_TRUE(c->Windows.MainWindowEnabled) << n;
    EXPECT_FALSE(Report(*c).empty()) << n;
    Follow(1024 * kMB, 64 * kMB);
    c->Calculate();
    EXPECT_EQ(Report(*c), clean) << n;
    EXPECT_EQ(c->Messages.Shown.size(), 1u) << n;
  }
  EXPECT_GT(stops, 10);
}

}  // namespace
