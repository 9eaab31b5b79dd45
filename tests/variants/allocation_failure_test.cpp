// Running out of memory at any allocation of a calculation, in each build:
// the global allocation functions of this test make the N-th allocation
// after they are armed fail, for every N of a small calculation. Whichever
// allocation fails, the calculation ends in order: no failure escapes it,
// the message comes at most once, the main window is back, the data and
// what was calculated can be read, and the next calculation is as if
// nothing had happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "hil_variant_support.h"

namespace {

std::int64_t gCountdown = 0;  // allocations left until the one that fails; 0: none fails
std::int64_t gAllocations = 0;

void* Allocate(std::size_t Size) {
  ++gAllocations;
  if (gCountdown > 0 && --gCountdown == 0) throw std::bad_alloc();
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t Size) noexcept {
  try {
    return Allocate(Size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(Size);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(Size);
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }

namespace {

enum class Build { Cil, HilMinus, Hil };

struct FailureCase {
  const char* Name;
  Build B;
  std::vector<std::string> Data;
  Method M;
};

// Named in test listings by its case name rather than as raw bytes.
void PrintTo(const FailureCase& C, std::ostream* Out) { *Out << C.Name; }

std::unique_ptr<HeadlessCalculation> Make(const FailureCase& C) {
  switch (C.B) {
    case Build::Cil:
      return Checked(C.Data, C.M);
    case Build::HilMinus:
      return CheckedAs(HilBuild::HilMinus, C.Data, C.M);
    case Build::Hil:
      return CheckedAs(HilBuild::Hil, C.Data, C.M);
  }
  return nullptr;
}

std::string ReportOf(const FailureCase& C, const HeadlessCalculation& Calc) {
  return C.B == Build::Cil ? Report(Calc) : HilReport(Calc);
}

std::int64_t MessagesOfMemory(const HeadlessCalculation& Calc) {
  return std::count(Calc.Messages.Shown.begin(), Calc.Messages.Shown.end(),
                    std::string(kOutOfMemoryText));
}

// Calculate with the Nth allocation from its start failing.
void CalculateFailingAt(HeadlessCalculation& Calc, std::int64_t N) {
  gCountdown = N;
  try {
    Calc.Calculate();
  } catch (...) {
    gCountdown = 0;
    throw;
  }
  gCountdown = 0;
}

// Every allocation for the first few hundred, then a spread over the rest
// (fewer under the sanitizers, which make each calculation slow).
std::vector<std::int64_t> FailurePoints(std::int64_t Allocations) {
  std::vector<std::int64_t> points;
  const std::int64_t dense = std::min<std::int64_t>(Allocations, kUnderSanitizer ? 150 : 400);
  for (std::int64_t n = 1; n <= dense; ++n) points.push_back(n);
  const std::int64_t spread = kUnderSanitizer ? 150 : 600;
  const std::int64_t stride = std::max<std::int64_t>(1, (Allocations - dense) / spread);
  for (std::int64_t n = dense + 1; n <= Allocations; n += stride) points.push_back(n);
  return points;
}

class AllocationFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AllocationFailureTest, AnyFailedAllocationEndsTheCalculationInOrder) {
  const FailureCase& k = GetParam();
  auto clean = Make(k);
  ASSERT_NE(clean, nullptr);
  const std::int64_t before = gAllocations;
  clean->Calculate();
  const std::int64_t allocations = gAllocations - before;
  const std::string cleanReport = ReportOf(k, *clean);
  ASSERT_GT(allocations, 100);

  for (const std::int64_t n : FailurePoints(allocations)) {
    auto c = Make(k);
    const std::string data = ReportOf(k, *c);
    ASSERT_NO_THROW(CalculateFailingAt(*c, n)) << "allocation " << n;
    const std::int64_t messages = MessagesOfMemory(*c);
    ASSERT_LE(messages, 1) << "allocation " << n;
    if (messages == 1) {
      EXPECT_TRUE(c->State.StopFlag) << n;
      EXPECT_TRUE(c->State.OutOfMemory) << n;
      EXPECT_FALSE(c->Reserve.Held()) << n;
    } else {
      // A failure that a caller absorbed (a reserve not taken, a buffer
      // done without) changes nothing.
      EXPECT_EQ(ReportOf(k, *c), cleanReport) << n;
    }
    EXPECT_TRUE(c->Windows.MainWindowEnabled) << n;
    const auto& calls = c->Windows.Calls;
    // The progress window, when it came up, is gone again.
    const auto lastShow = std::find(calls.rbegin(), calls.rend(), "ShowProgressWindow");
    if (lastShow != calls.rend()) {
      EXPECT_NE(std::find(calls.rbegin(), lastShow, "HideProgressWindow"), lastShow) << n;
    }
    EXPECT_EQ(CountNodes(c->Results.DataList), static_cast<std::int64_t>(k.Data.size())) << n;
    EXPECT_FALSE(ReportOf(k, *c).empty()) << n;

    // The next calculate runs normally.
    c->Calculate();
    EXPECT_EQ(ReportOf(k, *c), cleanReport) << "after the failure at allocation " << n;
    EXPECT_EQ(MessagesOfMemory(*c), messages) << n;
    EXPECT_FALSE(c->State.OutOfMemory) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, AllocationFailureTest,
    ::testing::Values(
        FailureCase{"Cil", Build::Cil, ThreePredicateData(), Method{}},
        FailureCase{"CilFullDabs", Build::Cil, Lines({"(Pa|Qb)", "~Pb", "Qa"}),
                    Method{.FullDabs = true, .MAD = true, .MADVisible = true}},
        FailureCase{"HilMinus", Build::HilMinus, ThreePredicateData(), Method{}},
        FailureCase{"Hil", Build::Hil, ThreePredicateData(), Method{}}),
    [](const ::testing::TestParamInfo<FailureCase>& I) { return I.param.Name; });

}  // namespace
