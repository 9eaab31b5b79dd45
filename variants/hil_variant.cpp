/*
 * Assembles the HIL build's operation table and progress-code table, each built once on the first
 * call and then returned as a shared static. The level loop comes from the HIL family with this
 * build's Dab-search test. Both strategy steps forward to the family steps with selections that
 * narrow step by step and let the Minimal Abnormality step read cbmad.
 */
#include "hil_variant.h"

#include "conditions.h"
#include "hil_level_loop.h"
#include "hil_model_selection.h"
#include "hil_progress_codes.h"
#include "hil_strategy_steps.h"
#include "level_loop.h"
#include "model_selection.h"

namespace {

// Each step narrows the selection of the step before; the Minimal
// Abnormality step reads cbmad.
constexpr HilFamilySelections kHilSelections{
    .SelectReliable = SelectReliableModels,
    .SelectNormal = SelectNormalModelsHIL,
    .FindMinimal = FindMinimalAbnormalModelsHIL,
    .RemarkEveryModel = false,
    .ReadsMad = true};

}  // namespace

const CalculationVariant& HilVariant() {
  static const CalculationVariant variant = [] {
    CalculationVariant v = HilFamilyLevelLoop(RunLevelsHIL);
    v.CalculateReliabilityStep = CalculateReliabilityStepHIL;
    v.CalculateMinimalAbnormalityStep = CalculateMinimalAbnormalityStepHIL;
    return v;
  }();
  return variant;
}

StepCodeTable MakeHilStepCodes() {
  return MakeHilFamilyStepCodes(
      {"Processing HIL Level: ", "Processing IL", "Saving HIL ", "Saving IL", true});
}

const StepCodeTable& HilStepCodes() {
  static const StepCodeTable table = MakeHilStepCodes();
  return table;
}

bool HilDabSearchWanted(const TCalculationOptions& Options) {
  // For example, with Reliability and cbmad unchecked but cbmad visible, all three terms are false
  // and no Dab search runs; hiding cbmad alone makes the result true.
  return Options.cbreliability || Options.cbmad || !Options.cbmadVisible;
}

void RunLevelsHIL(CalculationRun& Run) { RunLevelsHILFamily(Run, HilDabSearchWanted); }

void CalculateReliabilityStepHIL(CalculationRun& Run) {
  CalculateReliabilityStepHILFamily(Run, kHilSelections);
}

void CalculateMinimalAbnormalityStepHIL(CalculationRun& Run) {
  CalculateMinimalAbnormalityStepHILFamily(Run, kHilSelections);
}
