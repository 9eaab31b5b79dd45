#include "headless_calculation.h"

#include "calculation_driver.h"
#include "rewriting.h"
#include "syntax.h"

HeadlessCalculation::HeadlessCalculation(const TCalculationOptions& Options,
                                         const CalculationVariant& Variant,
                                         const StepCodeTable& Steps)
    : Options(Options), Reporter(State, this->Options, View, Steps), Variant_(Variant) {}

bool HeadlessCalculation::CheckData(const std::vector<std::string>& Lines) {
  Results.DataList.Clear();
  Results.SimpleDataList.Clear();
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (Lines[i].empty()) continue;
    if (!CheckFormula(Lines[i], symbols::DataSymbols, false)) {
      Messages.Show("Formula on line " + std::to_string(i + 1) + " not welformed");
      return false;
    }
  }
  for (const std::string& line : Lines)
    if (!line.empty()) Results.DataList.Append(new TStringNode(line));
  if (!Results.DataList.Empty()) NormaliseData(Results.SimpleDataList, Results.DataList);
  return true;
}

void HeadlessCalculation::Calculate(FaultInjection* Faults) {
  Reserve.Take();
  CalculationContext context{State, Options, ClockOverride ? *ClockOverride : Clock, Messages, Reporter, &Reserve};
  SearchLog.Searches.clear();
  CalculationRun run{context, Results, Windows, Variant_, Faults, {}, &SearchLog};
  ::Calculate(run);
}
