/*
 * Assembles the HIL- build's operation table and progress-code table, each built once on the first
 * call. It starts from the HIL family level loop, which always searches the Dabs here, then swaps
 * in the HIL- strategy steps and both derivation hooks. The steps forward to the family steps with
 * selections that re-mark every model at each step and ignore cbmad.
 */
#include "hilm_variant.h"

#include "hil_level_loop.h"
#include "hil_progress_codes.h"
#include "hil_strategy_steps.h"
#include "hilm_derivation.h"
#include "hilm_model_selection.h"

const CalculationVariant& HilMinusVariant() {
  static const CalculationVariant variant = [] {
    CalculationVariant v = HilFamilyLevelLoop(RunLevelsHILMinus);
    v.CalculateReliabilityStep = CalculateReliabilityStepHILMinus;
    v.CalculateMinimalAbnormalityStep = CalculateMinimalAbnormalityStepHILMinus;
    // Replaces the shared derivation so that a generalisation found derivable marks only those of
    // its own level.
    v.DecideGeneralizations = DecideGeneralizationsHILMinus;
    v.SearchConditionsForGeneralizations = SearchConditionsForGeneralizationsHILMinus;
    return v;
  }();
  return variant;
}

StepCodeTable MakeHilMinusStepCodes() {
  return MakeHilFamilyStepCodes(
      {"Processing HIL- Level: ", "Processing IL-", "Saving HIL -", "Saving IL-", false});
}

const StepCodeTable& HilMinusStepCodes() {
  static const StepCodeTable table = MakeHilMinusStepCodes();
  return table;
}

namespace {

// Passed as the Dab-search test, so the level loop searches the Dabs whatever the options say.
bool AlwaysSearchDabs(const TCalculationOptions&) { return true; }

// Each selection re-marks every model of the level, so a model dropped at
// one step can come back at the next; the Minimal Abnormality step always
// works with the Dabs.
constexpr HilFamilySelections kHilMinusSelections{
    .SelectReliable = SelectReliableModelsHILMinus,
    .SelectNormal = SelectNormalModelsHILMinus,
    .FindMinimal = FindMinimalAbnormalModelsHILMinus,
    .RemarkEveryModel = true,
    .ReadsMad = false};

}  // namespace

void RunLevelsHILMinus(CalculationRun& Run) { RunLevelsHILFamily(Run, AlwaysSearchDabs); }

void CalculateReliabilityStepHILMinus(CalculationRun& Run) {
  CalculateReliabilityStepHILFamily(Run, kHilMinusSelections);
}

void CalculateMinimalAbnormalityStepHILMinus(CalculationRun& Run) {
  CalculateMinimalAbnormalityStepHILFamily(Run, kHilMinusSelections);
}
