#include "hilm_variant.h"

#include "hil_level_loop.h"
#include "hil_progress_codes.h"
#include "hilm_derivation.h"

const CalculationVariant& HilMinusVariant() {
  static const CalculationVariant variant = [] {
    CalculationVariant v = HilFamilyLevelLoop(RunLevelsHILMinus);
    v.CalculateReliabilityStep = CalculateReliabilityStepHILMinus;
    v.CalculateMinimalAbnormalityStep = CalculateMinimalAbnormalityStepHILMinus;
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

bool AlwaysSearchDabs(const TCalculationOptions&) { return true; }

}  // namespace

void RunLevelsHILMinus(CalculationRun& Run) { RunLevelsHILFamily(Run, AlwaysSearchDabs); }
