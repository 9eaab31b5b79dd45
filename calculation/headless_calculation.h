// A whole calculation without windows: check data on a list of lines, then
// a calculation with a given option snapshot, every service headless. Used
// by the command-line tool, the tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

#include "calculation_run.h"
#include "headless_progress.h"
#include "headless_services.h"
#include "progress_reporter.h"

class HeadlessCalculation {
 public:
  // Variant and Steps are the build's; they must outlive the calculation.
  explicit HeadlessCalculation(const TCalculationOptions& Options = {},
                               const CalculationVariant& Variant = CilVariant(),
                               const StepCodeTable& Steps = CilStepCodes());

  // Check data (CheckDataLines): the lines become DataList and their clause
  // form SimpleDataList; false, with the message shown and both lists empty,
  // for an ill-formed line or data whose clause form grows too large.
  bool CheckData(const std::vector<std::string>& Lines);
  // One calculation on the checked data.
  void Calculate(FaultInjection* Faults = nullptr);

  TCalculationOptions Options;
  // The clock of the next calculation; the manual clock when null.
  IClock* ClockOverride = nullptr;
  TCalculationState State;
  ManualClock Clock;
  RecordingMessageBox Messages;
  HeadlessProgressView View{State};
  ProgressReporter Reporter;
  RecordingCalculationWindows Windows;
  TMemoryReserve Reserve;
  ResultLists Results;

 private:
  const CalculationVariant& Variant_;
};
