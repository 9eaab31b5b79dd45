#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculation_work.h"
#include "headless_progress.h"
#include "headless_services.h"
#include "heap_budget.h"
#include "long_work.h"
#include "memory_budget.h"
#include "progress_reporter.h"
#include "under_sanitizer.h"

namespace {

class LongWorkTest : public ::testing::Test {
 protected:
  TCalculationState state;
  TCalculationOptions options;
  ManualClock clock;
  RecordingMessageBox messages;
  HeadlessProgressView view{state};
  ProgressReporter reporter{state, options, view};
  TMemoryReserve reserve;
  CalculationContext context{state, options, clock, messages, reporter, &reserve};

  void SetUp() override { ASSERT_TRUE(reserve.Take()); }
};

TEST_F(LongWorkTest, OutOfMemoryInsideAGuardedCallStopsInOrder) {
  bool after = false;
  const bool completed = Guarded(context, [&] {
    throw std::bad_alloc();
    after = true;  // never reached
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(after);
  EXPECT_TRUE(state.StopFlag);
  EXPECT_FALSE(reserve.Held());
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0],
            "Not enough memory, press ok to stop. (Cleaning memory, necessary to continue, can "
            "take a few minutes)");
}

TEST_F(LongWorkTest, OneMessageAndOneReleasePerCalculation) {
  Guarded(context, [] { throw std::bad_alloc(); });
  ASSERT_TRUE(reserve.Take());  // as if something had taken it again
  Guarded(context, [] { throw std::bad_array_new_length(); });
  EXPECT_EQ(messages.Shown.size(), 1u);
  EXPECT_TRUE(reserve.Held());  // the second failure leaves it alone
  EXPECT_TRUE(state.StopFlag);
  EXPECT_TRUE(state.OutOfMemory);
  // The next calculation clears the flag and may show the message again.
  state.OutOfMemory = false;
  state.StopFlag = false;
  Guarded(context, [] { throw std::bad_alloc(); });
  EXPECT_EQ(messages.Shown.size(), 2u);
  EXPECT_FALSE(reserve.Held());
}

// What a failed call half built goes before the message, which then finds
// that memory free; the reserve goes before it as well.
TEST_F(LongWorkTest, PartialWorkIsDroppedBeforeTheMessage) {
  struct Watching final : IMessageBox {
    const std::vector<int>* Partial = nullptr;
    const TMemoryReserve* Reserve = nullptr;
    bool PartialEmpty = false, ReserveHeld = true;
    void Show(const std::string&) override {
      PartialEmpty = Partial->empty();
      ReserveHeld = Reserve->Held();
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
  } watching;
  std::vector<int> partial;
  watching.Partial = &partial;
  watching.Reserve = &reserve;
  CalculationContext watched{state, options, clock, watching, reporter, &reserve};
  const bool completed = Guarded(
      watched,
      [&] {
        partial.assign(1000, 7);
        throw std::bad_alloc();
      },
      [&] { std::vector<int>().swap(partial); });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(watching.PartialEmpty);
  EXPECT_FALSE(watching.ReserveHeld);
  EXPECT_TRUE(state.StopFlag);
}

// A message that finds no room even after the reserve is shown later, when
// the calculation has freed more.
TEST_F(LongWorkTest, AMessageWithoutRoomIsShownLater) {
  struct Failing final : IMessageBox {
    int Tries = 0;
    std::vector<std::string> Shown;
    void Show(const std::string& Text) override {
      if (++Tries == 1) throw std::bad_alloc();
      Shown.push_back(Text);
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
  } failing;
  CalculationContext c{state, options, clock, failing, reporter, &reserve};
  EXPECT_FALSE(Guarded(c, [] { throw std::bad_alloc(); }));
  EXPECT_TRUE(failing.Shown.empty());
  EXPECT_TRUE(state.OutOfMemoryMessageDue);
  Guarded(c, [] { throw std::bad_alloc(); });  // a later failure stays quiet
  EXPECT_TRUE(failing.Shown.empty());
  ShowDueOutOfMemoryMessage(c);
  ShowDueOutOfMemoryMessage(c);
  EXPECT_EQ(failing.Shown, std::vector<std::string>{kOutOfMemoryText});
  EXPECT_FALSE(state.OutOfMemoryMessageDue);
}

TEST_F(LongWorkTest, GuardedCallRunsWorkAndLeavesOtherFailuresAlone) {
  int runs = 0;
  EXPECT_TRUE(Guarded(context, [&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(state.StopFlag);
  EXPECT_THROW(Guarded(context, [] { throw std::runtime_error("other"); }), std::runtime_error);
  EXPECT_FALSE(state.StopFlag);
  EXPECT_TRUE(reserve.Held());
  EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(LongWorkTest, WithoutAReserveTheStopStillHappens) {
  CalculationContext bare{state, options, clock, messages, reporter};
  Guarded(bare, [] { throw std::bad_alloc(); });
  EXPECT_TRUE(state.StopFlag);
  EXPECT_EQ(messages.Shown.size(), 1u);
}

// An array whose byte size does not fit the address space: the allocation
// itself fails, with no sanitizer in the way.
TEST_F(LongWorkTest, GenuinelyTooLargeArrayEndsInTheStop) {
  volatile std::size_t count = SIZE_MAX / 4;
  std::unique_ptr<std::int64_t[]> block;
  Guarded(context, [&] { block.reset(new std::int64_t[count]); });
  EXPECT_EQ(block, nullptr);
  EXPECT_TRUE(state.StopFlag);
  EXPECT_FALSE(reserve.Held());
  EXPECT_EQ(messages.Shown.size(), 1u);
}

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

// A budget set for one test and taken away after it: the budget is the
// process's, and the other tests run without one.
class BudgetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetCountedHeapLimit(kNoHeapLimit);
    StopFollowingAvailableMemory();
    ReleaseHeapReserve();
    unsetenv(kMemoryLimitVariable);
  }
  // The counted heap's room for Bytes more than it holds now.
  static void RoomFor(std::uint64_t Bytes) {
    SetCountedHeapLimit(CountedHeapBytes() + static_cast<std::int64_t>(Bytes));
  }
};

TEST_F(BudgetTest, ExhaustionUnderTheBudgetEndsInTheStop) {
  RoomFor(kMemoryReserveSize + 64 * kMB);
  THeapBudgetScope scope;
  TCalculationState state;
  TCalculationOptions options;
  ManualClock clock;
  RecordingMessageBox messages;
  HeadlessProgressView view{state};
  ProgressReporter reporter{state, options, view};
  TMemoryReserve reserve;
  ASSERT_TRUE(reserve.Take());
  CalculationContext context{state, options, clock, messages, reporter, &reserve};
  std::vector<std::vector<char>> blocks;
  const bool completed = Guarded(context, [&] {
    for (int i = 0; i < 64; ++i) blocks.emplace_back(16u << 20, 'x');  // 1 GiB in all
  });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(state.StopFlag);
  EXPECT_FALSE(reserve.Held());
  EXPECT_EQ(messages.Shown.size(), 1u);
  // The counted heap came close to the limit, the reserve's room included.
  EXPECT_GE(blocks.size(), 3u);
  blocks.clear();
  // The memory is back: the calculation could go on to its end.
  EXPECT_NO_THROW(std::vector<char>(32u << 20));
}

// The soft address-space limit now, as a number of bytes.
std::uint64_t AddressSpaceLimit() {
  rlimit now{};
  getrlimit(RLIMIT_AS, &now);
  return now.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<std::uint64_t>(now.rlim_cur);
}

// The budget asked for, or the default with the reason why not: every
// budget from 1 MB to the physical memory either applies or is refused with
// the smallest (or largest) that works named, and the default applies then.
TEST_F(BudgetTest, EveryBudgetWorksOrIsRefusedNamingOneThatDoes) {
  const std::uint64_t physical = PhysicalMemoryBytes();
  ASSERT_GT(physical, 0u);
  EXPECT_EQ(DefaultMemoryBudgetBytes(), physical / 4 * 3);
  const std::uint64_t outside = AddressSpaceLimit();
  std::vector<std::uint64_t> asked;
  for (std::uint64_t mb = 1; mb < (physical >> 20); mb *= 2) asked.push_back(mb << 20);
  asked.push_back(physical);
  asked.push_back(physical + kMB);
  asked.push_back(SmallestWorkingBudget());
  for (const std::uint64_t bytes : asked) {
    const std::uint64_t smallest = SmallestWorkingBudget();
    const MemoryBudget b = InstallMemoryBudget(bytes);
    const std::string mb = std::to_string(bytes >> 20) + " MB";
    if (bytes > physical) {
      EXPECT_EQ(b.Refusal, "A memory budget of " + mb + " is more than the " +
                               std::to_string(physical >> 20) +
                               " MB of memory this computer has, the largest that works. "
                               "The default budget of " +
                               std::to_string(DefaultMemoryBudgetBytes() >> 20) + " MB applies.")
          << mb;
    } else if (b.Refusal.empty()) {
      EXPECT_GE(bytes, smallest) << mb;
    } else {
      EXPECT_LT(bytes, smallest) << mb;
      EXPECT_EQ(b.Refusal, "A memory budget of " + mb + " is too small: the smallest that works is " +
                               std::to_string(smallest >> 20) + " MB. The default budget of " +
                               std::to_string(DefaultMemoryBudgetBytes() >> 20) + " MB applies.")
          << mb;
    }
    const std::uint64_t want = b.Refusal.empty() ? bytes : DefaultMemoryBudgetBytes();
    EXPECT_EQ(b.Bytes, want) << mb;
    EXPECT_EQ(InstalledMemoryBudget(), want) << mb;
    // The counted heap gets what the budget leaves beside what the program
    // holds outside it.
    EXPECT_EQ(static_cast<std::uint64_t>(CountedHeapLimit()), want - b.Uncounted) << mb;
    EXPECT_LT(b.Uncounted, ResidentBytes() + kMB) << mb;
  }
  // The smallest named works; and no address-space limit is set.
  EXPECT_EQ(InstallMemoryBudget(SmallestWorkingBudget()).Refusal, "");
  EXPECT_EQ(InstallMemoryBudget(1 * kMB).Refusal.substr(0, 40),
            "A memory budget of 1 MB is too small: th");
  EXPECT_EQ(AddressSpaceLimit(), outside);
}

// The smallest budget a refusal names is exactly the smallest accepted:
// each megabyte below it is refused naming it, and it is accepted. The
// smallest follows the resident memory in 16 MB steps, which this process
// (or the sanitizer's own bookkeeping) can cross meanwhile: the whole is read
// again until the smallest stood still over it.
TEST_F(BudgetTest, TheSmallestNamedIsTheSmallestAccepted) {
  std::uint64_t smallest = 0;
  std::vector<std::string> refusals;
  std::string atSmallest;
  std::uint64_t installed = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    smallest = SmallestWorkingBudget();
    refusals.clear();
    for (std::uint64_t below = 16; below >= 1; --below)
      refusals.push_back(InstallMemoryBudget(smallest - below * kMB).Refusal);
    atSmallest = InstallMemoryBudget(smallest).Refusal;
    installed = InstalledMemoryBudget();
    if (SmallestWorkingBudget() == smallest) break;
  }
  const std::string named =
      " is too small: the smallest that works is " + std::to_string(smallest >> 20) + " MB.";
  for (std::size_t i = 0; i < refusals.size(); ++i)
    EXPECT_NE(refusals[i].find(named), std::string::npos)
        << 16 - i << " MB below: " << refusals[i];
  EXPECT_EQ(atSmallest, "");
  EXPECT_EQ(installed, smallest);
}

// The smallest leaves 8 MB beyond what the program needs now, for what
// start-up holds differs a little from one start to the next: a restart
// under the budget named must be accepted. The resident memory is moved
// through a whole 16 MB step in quarters, so that rounding up alone cannot
// pass; each reading is taken where it stood still around it.
TEST_F(BudgetTest, TheSmallestLeavesRoomForTheNextStart) {
  std::vector<std::unique_ptr<char[]>> held;
  for (int quarter = 0; quarter < 4; ++quarter) {
    held.push_back(std::make_unique<char[]>(4 * kMB));
    std::memset(held.back().get(), 1, 4 * kMB);
    bool read = false;
    for (int attempt = 0; attempt < 20 && !read; ++attempt) {
      const std::uint64_t resident = ResidentBytes();
      const std::uint64_t smallest = SmallestWorkingBudget();
      if (ResidentBytes() != resident) continue;
      read = true;
      const std::uint64_t needed = resident + kMemoryReserveSize + kWorkingRoom;
      EXPECT_GE(smallest, needed + 8 * kMB) << quarter;
      EXPECT_LT(smallest, needed + 24 * kMB) << quarter;
      EXPECT_EQ(smallest % (16 * kMB), 0u) << quarter;
    }
    // A quarter whose readings never stood still checked nothing. Under the
    // sanitizer each reading of /proc takes fresh pages (freed memory waits
    // in its quarantine), so the resident memory seldom stands still there.
    if (!kUnderSanitizer) {
      EXPECT_TRUE(read) << quarter;
    }
  }
}

TEST_F(BudgetTest, TheEnvironmentSetsTheWindowsBudget) {
  struct Case {
    const char* Value;  // nullptr: unset
    std::uint64_t Bytes;
    std::string Refusal;
  };
  const std::string defaultApplies =
      "The default budget of " + std::to_string(DefaultMemoryBudgetBytes() >> 20) + " MB applies.";
  const Case cases[] = {
      {nullptr, DefaultMemoryBudgetBytes(), ""},
      {"2000", 2000 * kMB, ""},
      {"lots", DefaultMemoryBudgetBytes(),
       "QV_MEMORY_LIMIT_MB=lots is no number of megabytes. " + defaultApplies},
      {"0", DefaultMemoryBudgetBytes(),
       "QV_MEMORY_LIMIT_MB=0 is no number of megabytes. " + defaultApplies},
  };
  for (const Case& c : cases) {
    if (c.Value)
      setenv(kMemoryLimitVariable, c.Value, 1);
    else
      unsetenv(kMemoryLimitVariable);
    const MemoryBudget b = InstallMemoryBudgetFromEnvironment();
    EXPECT_EQ(b.Bytes, c.Bytes) << (c.Value ? c.Value : "unset");
    EXPECT_EQ(b.Refusal, c.Refusal) << (c.Value ? c.Value : "unset");
  }
}

TEST(MemoryBudget, MegabytesAsTheUserWritesThem) {
  struct Case {
    const char* Text;
    std::optional<std::uint64_t> Bytes;
  };
  const Case cases[] = {
      {"1", 1u << 20},
      {"1500", std::uint64_t{1500} << 20},
      {"1099511627776", std::uint64_t{1} << 60},  // 2^40 MB, the largest
      {"1099511627777", std::nullopt},
      {"99999999999999", std::nullopt},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"12MB", std::nullopt},
      {" 12", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MegabytesAsBytes(c.Text), c.Bytes) << c.Text;
}

// Under a budget that the reserve nearly fills, a block of 16 MB fits only
// once the reserve is given back: its room is there for any allocation.
TEST_F(BudgetTest, TheReservesRoomComesBackWhenReleased) {
  TMemoryReserve reserve;
  RoomFor(kMemoryReserveSize + 8 * kMB);
  ASSERT_TRUE(reserve.Take());
  THeapBudgetScope scope;
  EXPECT_THROW(std::vector<char>(16u << 20), std::bad_alloc);
  // The refusal gave the reserve back by itself, for the stop that follows.
  EXPECT_FALSE(reserve.Held());
  EXPECT_NO_THROW(std::vector<char>(16u << 20));
  reserve.Take();
  EXPECT_THROW(std::vector<char>(16u << 20), std::bad_alloc);
  reserve.Take();
  reserve.Release();
  EXPECT_NO_THROW(std::vector<char>(16u << 20));
}

// A refused nothrow allocation hands its caller a null pointer and keeps the
// reserve: the caller goes on without the memory (std::stable_sort halves its
// buffer, then sorts in place), and the stop that may come later still finds
// the reserve's room.
TEST_F(BudgetTest, ARefusedNothrowAllocationKeepsTheReserve) {
  std::vector<std::int64_t> values(std::size_t{6} << 17);  // 6 MB
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<std::int64_t>((values.size() - i) * 7919 % 1000);
  TMemoryReserve reserve;
  RoomFor(kMemoryReserveSize + 2 * kMB);
  ASSERT_TRUE(reserve.Take());
  THeapBudgetScope scope;
  // Its buffer of 3 MB (half the values) passes the 2 MB left; half of that fits.
  std::stable_sort(values.begin(), values.end());
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_TRUE(reserve.Held());
  volatile std::size_t big = 32u << 20;
  EXPECT_EQ(::operator new(big, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](big, std::align_val_t{64}, std::nothrow), nullptr);
  EXPECT_TRUE(reserve.Held());
  // An allocation that throws is the stop, and gives the reserve back.
  EXPECT_THROW(std::vector<char>(16u << 20), std::bad_alloc);
  EXPECT_FALSE(reserve.Held());
}

// An aligned size so near the top of the range that rounding it up to the
// alignment wraps is refused, not served as a tiny block: where nothing is
// refused by the budget (outside a scope, and paused inside one, as for the
// toolkit), since inside a scope any size past the room is refused before.
TEST(CountedHeap, AnAlignedSizeThatWrapsIsRefused) {
  struct Case {
    std::size_t Size;
    std::size_t Alignment;
  };
  const Case cases[] = {{SIZE_MAX, 32}, {SIZE_MAX, 64}, {SIZE_MAX - 62, 64}, {SIZE_MAX - 4094, 4096}};
  for (const bool paused : {false, true}) {
    std::optional<THeapBudgetScope> scope;
    std::optional<THeapBudgetPause> pause;
    if (paused) {
      scope.emplace();
      pause.emplace();
    }
    for (const Case& c : cases) {
      volatile std::size_t size = c.Size;
      const auto align = static_cast<std::align_val_t>(c.Alignment);
      const std::string at = std::to_string(c.Size) + "/" + std::to_string(c.Alignment);
      EXPECT_THROW(::operator delete(::operator new(size, align), align), std::bad_alloc) << at;
      EXPECT_THROW(::operator delete[](::operator new[](size, align), align), std::bad_alloc) << at;
      EXPECT_EQ(::operator new(size, align, std::nothrow), nullptr) << at;
      EXPECT_EQ(::operator new[](size, align, std::nothrow), nullptr) << at;
    }
  }
}

TEST(MemoryReserve, TakenOnceAndReleased) {
  TMemoryReserve r;
  EXPECT_FALSE(r.Held());
  EXPECT_TRUE(r.Take());
  EXPECT_TRUE(r.Take());
  EXPECT_TRUE(r.Held());
  r.Release();
  EXPECT_FALSE(r.Held());
  r.Release();
  EXPECT_FALSE(r.Held());
}

TEST(ClearDabList, DisposesGroupsAndResetsDone) {
  TCalculationState s;
  s.ProgressDone = 12;
  TNodeList dabs;
  auto step = std::make_unique<TListNode>();
  auto group = std::make_unique<TModelNode>(1, 1);
  group->Children.Append(new TDabTreeNode(nullptr));
  step->Items.Append(group.release());
  dabs.Append(step.release());
  ClearDabList(dabs, s);
  EXPECT_TRUE(dabs.Empty());
  EXPECT_EQ(s.ProgressDone, 0);
}

TEST_F(LongWorkTest, QuietCallbacksOnlyCount) {
  state.ProgressDone = 3;
  CountProgress(state)();
  CountModel(state)();
  NoProgress()();
  EXPECT_EQ(state.ProgressDone, 5);
  EXPECT_TRUE(view.Steps().empty());
}

TEST_F(LongWorkTest, ModelProgressCountsAndShowsCode901) {
  state.ProgressTotal = 4;
  const TProgressProc tick = ShowModelProgress(context);
  tick();
  tick();
  EXPECT_EQ(state.ProgressDone, 2);
  ASSERT_EQ(view.Steps().size(), 2u);
  EXPECT_EQ(view.Steps()[1].Code, 901);
  EXPECT_EQ(view.Window().Line(3), "2 / 4");
  EXPECT_EQ(view.Window().DetailPosition, 150);
}

TEST_F(LongWorkTest, SortProgressIsThrottledButCountsEveryCall) {
  state.LastRefreshTime = 0.0;
  clock.SetTimeOfDay(0.5);
  state.ProgressTotal = 10;
  const TProgressProc tick = SortProgress(context);
  tick();                // far from the last refresh: shows
  clock.Advance(0.050);  // 50 ms later: quiet
  tick();
  EXPECT_EQ(view.CountOf(343), 1);
  EXPECT_EQ(state.ProgressDone, 2);
  clock.SetTimeOfDay(0.00001);  // past midnight: shows at once
  tick();
  EXPECT_EQ(view.CountOf(343), 2);
  EXPECT_EQ(state.ProgressDone, 3);
  // The code shows the count before this call's item.
  EXPECT_EQ(view.Window().Line(4), "Testing model: 2 / 10");
}

TEST_F(LongWorkTest, StopAnsweredDuringSortProgressSetsTheFlag) {
  view.AnswerStopAt(343, 2);
  const TProgressProc tick = SortProgress(context);
  for (int i = 0; i < 3; ++i) {
    clock.Advance(1.0);
    tick();
  }
  EXPECT_TRUE(state.StopFlag);
}

class RecordingCheckView final : public ICheckProgressView {
 public:
  void ShowCheckProgress(std::optional<std::int32_t> Position, const std::string& Label) override {
    Positions.push_back(Position);
    Labels.push_back(Label);
  }
  void ProcessMessages() override { ++Rounds; }
  std::vector<std::optional<std::int32_t>> Positions;
  std::vector<std::string> Labels;
  int Rounds = 0;
};

TEST(CheckProgress, ShowsPercentAndCountAndProcessesMessages) {
  struct Case {
    std::int64_t DoneBefore, Total;
    std::optional<std::int32_t> Position;
    const char* Label;
  };
  const Case cases[] = {
      {4, 10, 50, "5 / 10"},
      {0, 0, std::nullopt, "1 / 0"},
      {9, 3, 100, "10 / 3"},
      {INT64_MAX / 2, INT64_MAX, 50, "4611686018427387904 / 9223372036854775807"},
  };
  for (const Case& c : cases) {
    TCalculationState s;
    RecordingCheckView v;
    s.ProgressDone = c.DoneBefore;
    s.ProgressTotal = c.Total;
    ShowCheckProgress(s, v)();
    ASSERT_EQ(v.Positions.size(), 1u);
    EXPECT_EQ(v.Positions[0], c.Position) << c.Label;
    EXPECT_EQ(v.Labels[0], c.Label);
    EXPECT_EQ(v.Rounds, 1);
  }
}

class RecordingCursorView final : public ICursorView {
 public:
  void SetCursors(const CalcCursors& C) override { Last = C; }
  CalcCursors Last{99, 99, 99};
};

TEST(CalcCursor, CancelButtonKeepsAClickableCursorUnderTheHourglass) {
  struct Case {
    std::int32_t Cursor;
    CalcCursors Want;
  };
  for (const Case& c : {Case{crHourGlass, {-11, -11, -19}}, Case{crDefault, {0, 0, 0}},
                        Case{crAppStart, {-19, -19, -19}}}) {
    RecordingCursorView v;
    SetCalcCursor(v, c.Cursor);
    EXPECT_EQ(v.Last, c.Want) << c.Cursor;
  }
}

TEST(CalculationWorkTime, ElapsedTimeCrossesMidnight) {
  ManualClock clock;
  clock.SetTimeOfDay(0.999);
  CalculationWork work;
  work.StartTime = clock.TimeOfDay();
  work.StartMonotonic = clock.MonotonicSeconds();
  clock.Advance(300.0);
  EXPECT_LT(clock.TimeOfDay(), work.StartTime);
  EXPECT_DOUBLE_EQ(ElapsedSeconds(work, clock.MonotonicSeconds()), 300.0);
}

}  // namespace
