#include "headless_calculation.h"

#include <new>

#include "calculation_driver.h"
#include "check_data_lines.h"

HeadlessCalculation::HeadlessCalculation(const TCalculationOptions& Options,
                                         const CalculationVariant& Variant,
                                         const StepCodeTable& Steps)
    : Options(Options), Reporter(State, this->Options, View, Steps), Variant_(Variant) {}

bool HeadlessCalculation::CheckData(const std::vector<std::string>& Lines) {
  const std::string refusal = CheckDataLines(Lines, Results.DataList, Results.SimpleDataList);
  if (!refusal.empty()) Messages.Show(refusal);
  return refusal.empty();
}

void HeadlessCalculation::Calculate(FaultInjection* Faults) {
  Reserve.Take();
  CalculationContext context{State, Options, ClockOverride ? *ClockOverride : Clock, Messages, Reporter, &Reserve};
  SearchLog.Searches.clear();
  State.OutOfMemory = false;
  // The calculation stops in order when memory runs out inside it; this is
  // for a working set that cannot even be made.
  try {
    CalculationRun run{context, Results, Windows, Variant_, Faults, {}, &SearchLog};
    ::Calculate(run);
  } catch (const std::bad_alloc&) {
    HandleOutOfMemory(context);
  }
}
