/*
 * Drives a progress view from step codes: ShowStep writes the code's state changes back before the
 * view gets the update, then repaints and lets pending input such as Stop be handled.
 */
#include "progress_reporter.h"

ProgressReporter::ProgressReporter(TCalculationState& State, const TCalculationOptions& Options,
                                   IProgressView& View, const StepCodeTable& Table)
    : State_(State), Options_(Options), View_(View), Table_(Table) {}

void ProgressReporter::ShowStep(std::int32_t Code) {
  const StepResult result = ComputeStep(Table_, Code, State_, Options_);
  ApplyStateChange(State_, result.State);
  View_.Apply(result.View);
  View_.Repaint();
  View_.ProcessMessages();
}
