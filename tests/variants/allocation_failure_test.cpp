// Running out of memory at any allocation of a calculation, in each build:
// the counted heap's test hook makes the N-th allocation of the calculation's
// own code fail as the budget would, for every N of a small calculation. Whichever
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
#include <sstream>
#include <string>
#include <vector>

#include "../calculation/failure_points.h"
#include "../calculation/under_sanitizer.h"
#include "heap_budget.h"
#include "hil_variant_support.h"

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

// Calculate with the Nth allocation from its start failing (0: none, the
// allocations only counted); the number of allocations counted.
std::int64_t CalculateFailingAt(HeadlessCalculation& Calc, std::int64_t N) {
  ArmAllocationFailure(N);
  try {
    Calc.Calculate();
  } catch (...) {
    DisarmAllocationFailure();
    throw;
  }
  DisarmAllocationFailure();
  return AllocationsCounted();
}

// The clause form of the data, as the report lists it.
std::vector<std::string> DataLines(const std::string& Report) {
  std::vector<std::string> lines;
  std::istringstream in(Report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("simpledata ", 0) == 0) lines.push_back(line);
  return lines;
}

// Every allocation for the first few hundred, then a spread over the rest
// (fewer under the sanitizers, which make each calculation slow).
constexpr std::int64_t kDenseFailures = kUnderSanitizer ? 150 : 400;
constexpr std::int64_t kSpreadFailures = kUnderSanitizer ? 150 : 600;

class AllocationFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AllocationFailureTest, AnyFailedAllocationEndsTheCalculationInOrder) {
  const FailureCase& k = GetParam();
  auto clean = Make(k);
  ASSERT_NE(clean, nullptr);
  const std::int64_t allocations = CalculateFailingAt(*clean, 0);
  const std::string cleanReport = ReportOf(k, *clean);
  ASSERT_GT(allocations, 100);
  ASSERT_FALSE(DataLines(cleanReport).empty());

  for (const std::int64_t n : FailurePoints(allocations, kDenseFailures, kSpreadFailures)) {
    auto c = Make(k);
    ASSERT_NO_THROW(CalculateFailingAt(*c, n)) << "allocation " << n;
    ASSERT_TRUE(AllocationFailureInjected()) << n;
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
    // The data are as checked, whatever was calculated of them.
    EXPECT_EQ(DataLines(ReportOf(k, *c)), DataLines(cleanReport)) << n;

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
