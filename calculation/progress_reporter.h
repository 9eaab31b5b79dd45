// The step reporter that drives a progress view: it computes what a code
// shows, updates the shared state, hands the update to the view, repaints and
// lets the view process pending input (where Stop can arrive).
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "progress_codes.h"
#include "progress_view.h"

class ProgressReporter final : public IStepReporter {
 public:
  // State, Options, View and Table must outlive the reporter. Options is read
  // at every code, so the owner may change it between calculations.
  ProgressReporter(TCalculationState& State, const TCalculationOptions& Options,
                   IProgressView& View, const StepCodeTable& Table = CilStepCodes());

  void ShowStep(std::int32_t Code) override;

 private:
  TCalculationState& State_;
  const TCalculationOptions& Options_;
  IProgressView& View_;
  const StepCodeTable& Table_;
};
