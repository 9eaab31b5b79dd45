#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculation_work.h"
#include "headless_progress.h"
#include "headless_services.h"
#include "long_work.h"
#include "memory_budget.h"
#include "progress_reporter.h"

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

// Runs Body in a child process and returns its exit code, so that an
// address-space limit does not reach the other tests.
int InChild(int (*Body)()) {
  const pid_t pid = fork();
  if (pid == 0) _exit(Body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

int AllocateBeyondBudget() {
  const std::uint64_t budget = AddressSpaceInUseBytes() + (64u << 20);
  if (!LimitAddressSpace(budget).Installed) return 2;
  TCalculationState state;
  TCalculationOptions options;
  ManualClock clock;
  RecordingMessageBox messages;
  HeadlessProgressView view{state};
  ProgressReporter reporter{state, options, view};
  TMemoryReserve reserve;
  if (!reserve.Take()) return 3;
  CalculationContext context{state, options, clock, messages, reporter, &reserve};
  std::vector<std::vector<char>> blocks;
  const bool completed = Guarded(context, [&] {
    for (int i = 0; i < 64; ++i) blocks.emplace_back(16u << 20, 'x');  // 1 GiB in all
  });
  if (completed) return 4;
  if (!state.StopFlag || reserve.Held() || messages.Shown.size() != 1) return 5;
  blocks.clear();
  // The memory is back: the calculation could go on to its end.
  std::vector<char> after(1u << 20);
  return after.size() == (1u << 20) ? 0 : 6;
}

TEST(MemoryBudget, ExhaustionUnderTheBudgetEndsInTheStop) {
  if (!AddressSpaceLimitSupported()) GTEST_SKIP() << "no address-space limit under this sanitizer";
  EXPECT_EQ(InChild(AllocateBeyondBudget), 0);
}

// The soft address-space limit now, as a number of bytes.
std::uint64_t CurrentLimit() {
  rlimit now{};
  getrlimit(RLIMIT_AS, &now);
  return now.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<std::uint64_t>(now.rlim_cur);
}

// What a budget of Bytes comes to under the limit the test runs under.
std::uint64_t Expected(std::uint64_t Bytes) { return std::min(Bytes, CurrentLimit()); }

int InstallAtStartUp() {
  const std::uint64_t want = Expected(DefaultMemoryBudgetBytes());
  const MemoryBudget b = InstallMemoryBudget();
  if (!b.Installed) return 1;
  return b.LimitBytes == want && CurrentLimit() == want ? 0 : 2;
}

int InstallAsAsked() {
  const std::uint64_t asked = AddressSpaceInUseBytes() + (512u << 20);
  const std::uint64_t want = Expected(asked);
  const MemoryBudget b = InstallMemoryBudget(asked);
  return b.Installed && b.LimitBytes == want && CurrentLimit() == want ? 0 : 1;
}

int KeepLowerOutsideLimit() {
  const std::uint64_t outside = AddressSpaceInUseBytes() + (256u << 20);
  if (!LimitAddressSpace(outside).Installed) return 1;
  const MemoryBudget b = InstallMemoryBudget(outside + (1u << 30));
  rlimit now{};
  getrlimit(RLIMIT_AS, &now);
  if (!b.Installed || b.LimitBytes != outside) return 2;
  return now.rlim_cur == outside ? 0 : 3;
}

// Below what is mapped already nothing could run: refused, no limit set.
int RefuseBelowMapped() {
  const std::uint64_t before = CurrentLimit();
  const MemoryBudget b = InstallMemoryBudget(1u << 20);
  if (b.Installed || b.Reason.empty()) return 1;
  return CurrentLimit() == before ? 0 : 2;
}

int FollowEnvironment() {
  const std::uint64_t mb = (AddressSpaceInUseBytes() >> 20) + 700;
  const std::uint64_t want = Expected(mb << 20);
  setenv(kMemoryLimitVariable, std::to_string(mb).c_str(), 1);
  std::string warning;
  const MemoryBudget b = InstallMemoryBudgetFromEnvironment(warning);
  return b.Installed && b.LimitBytes == want && warning.empty() ? 0 : 1;
}

int WarnAboutABadVariable() {
  const std::uint64_t want = Expected(DefaultMemoryBudgetBytes());
  setenv(kMemoryLimitVariable, "lots", 1);
  std::string warning;
  const MemoryBudget b = InstallMemoryBudgetFromEnvironment(warning);
  if (warning.find(kMemoryLimitVariable) == std::string::npos) return 1;
  return b.Installed && b.LimitBytes == want ? 0 : 2;
}

TEST(MemoryBudget, StartUpBudgets) {
  ASSERT_GT(PhysicalMemoryBytes(), 0u);
  EXPECT_EQ(DefaultMemoryBudgetBytes(), PhysicalMemoryBytes() / 4 * 3);
  if (!AddressSpaceLimitSupported()) {
    const MemoryBudget b = InstallMemoryBudget();
    EXPECT_FALSE(b.Installed);
    EXPECT_FALSE(b.Reason.empty());
    return;
  }
  // Each in a child of its own: a limit once set stays with the process.
  struct Case {
    const char* Name;
    int (*Body)();
  };
  for (const Case& c : {Case{"default", InstallAtStartUp}, Case{"asked", InstallAsAsked},
                        Case{"outside limit kept", KeepLowerOutsideLimit},
                        Case{"below mapped", RefuseBelowMapped},
                        Case{"environment", FollowEnvironment},
                        Case{"bad environment", WarnAboutABadVariable}})
    EXPECT_EQ(InChild(c.Body), 0) << c.Name;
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
int ReserveGivesItsRoomBack() {
  TMemoryReserve reserve;
  const std::uint64_t budget = AddressSpaceInUseBytes() + kMemoryReserveSize + (8u << 20);
  if (!LimitAddressSpace(budget).Installed) return 1;
  if (!reserve.Take()) return 2;
  const std::size_t size = 16u << 20;
  try {
    std::vector<char> block(size);
    return 3;
  } catch (const std::bad_alloc&) {
  }
  reserve.Release();
  try {
    std::vector<char> block(size);
  } catch (const std::bad_alloc&) {
    return 4;
  }
  return 0;
}

TEST(MemoryReserve, ItsRoomComesBackWhenReleased) {
  if (!AddressSpaceLimitSupported()) GTEST_SKIP() << "no address-space limit under this sanitizer";
  EXPECT_EQ(InChild(ReserveGivesItsRoomBack), 0);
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
