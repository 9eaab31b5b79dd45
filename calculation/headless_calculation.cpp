/*
 * Runs check data and a calculation with refusals of the counted heap on, passing the calculation
 * a context of the headless state, options, clock, messages and reporter.
 */
#include "headless_calculation.h"

#include "calculation_driver.h"
#include "check_data_lines.h"
#include "heap_budget.h"

HeadlessCalculation::HeadlessCalculation(const TCalculationOptions& Options,
                                         const CalculationVariant& Variant,
                                         const StepCodeTable& Steps)
    : Options(Options), Reporter(State, this->Options, View, Steps), Variant_(Variant) {}

bool HeadlessCalculation::CheckData(const std::vector<std::string>& Lines) {
  THeapBudgetScope budget;
  // An empty refusal means the lines were accepted; otherwise it is shown and false returned.
  const std::string refusal = CheckDataLines(Lines, Results.DataList, Results.SimpleDataList);
  if (!refusal.empty()) Messages.Show(refusal);
  return refusal.empty();
}

void HeadlessCalculation::Calculate(FaultInjection* Faults) {
  // As in the windows, the calculation's own allocations stay in the budget.
  THeapBudgetScope budget;
  Reserve.Take();
  CalculationContext context{State, Options, ClockOverride ? *ClockOverride : Clock, Messages, Reporter, &Reserve};
  // Emptied first, so the log holds only this calculation's searches.
  SearchLog.Searches.clear();
  CalculateGuarded(context, Results, Windows, Variant_, Faults, &SearchLog);
}
