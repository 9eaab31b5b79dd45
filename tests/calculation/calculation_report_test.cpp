// The printed report running out of memory: at each of its own allocations
// in turn, printing either ends whole or raises std::bad_alloc with a part of
// the report written before, never a report cut short that passes for whole.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>

#include "calculation_test_support.h"
#include "heap_budget.h"

namespace {

TEST(CalculationReport, RunningOutWhilePrintingIsNeverSwallowed) {
  auto c = Calculated(ThreePredicateData(), Method{.FullDabs = true});
  ASSERT_TRUE(c);
  ReportOptions options;
  const std::string whole = [&] {
    std::ostringstream out;
    PrintCalculation(out, c->Results, options);
    return out.str();
  }();
  ASSERT_GT(whole.size(), 10000u);
  std::int64_t allocations = 0;
  {
    THeapBudgetScope scope;
    ArmAllocationFailure(0);  // count only
    std::ostringstream out;
    PrintCalculation(out, c->Results, options);
    allocations = AllocationsCounted();
    DisarmAllocationFailure();
  }
  ASSERT_GT(allocations, 10);
  std::int64_t raised = 0;
  for (std::int64_t n = 1; n <= allocations; ++n) {
    // Where the string stream is the program's own code (a build without
    // optimisation), its growth fails too: asked to, it says so.
    std::ostringstream out;
    out.exceptions(std::ios::badbit);
    bool failed = false;
    {
      THeapBudgetScope scope;
      ArmAllocationFailure(n);
      try {
        PrintCalculation(out, c->Results, options);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      DisarmAllocationFailure();
    }
    const std::string printed = out.str();
    if (!failed) {
      EXPECT_EQ(printed, whole) << "allocation " << n << " failed in silence";
      continue;
    }
    ++raised;
    EXPECT_LT(printed.size(), whole.size()) << n;
    EXPECT_EQ(whole.compare(0, printed.size(), printed), 0) << n;
  }
  // The ones inside the stream's buffer included.
  EXPECT_EQ(raised, allocations);
}

}  // namespace
