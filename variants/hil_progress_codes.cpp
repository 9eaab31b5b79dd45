/*
 * Builds the HIL family's step-code table from the CIL table, then sets the Dab search codes, the
 * level bar and level start codes, the model count codes and the export codes. The text and the
 * done-over-total choice come from Texts.
 */
#include "hil_progress_codes.h"

#include <cstdint>

#include "level_bar_scheme.h"

namespace {

void AddDabSearchCodes(StepCodeTable& T, bool WithTotal) {
  T.Set(903, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Minimal disjunctions of abnormalities")
        .Line(2, "Making ready to search dabs...")
        .Clear({3, 4})
        .Overall(30)
        .Detail(0);
  });
  // The search's part of the bar, in front of the level loops' units; code 35
  // runs through all of it.
  T.Set(904, [](const StepInput& In, StepBuilder& Out) {
    // The search's part of the bar is the scheme's lead part, which begins at 35.
    StartPass(Out, LeadPart(kHilLevelBarScheme, In.Options, In.State.LevelCount));
    Out.Line(2, "Testing dabs - HIL").Clear({3, 4}).Detail(0);
  });
  T.Set(35, MakeDabSearchModelHandler(WithTotal, {1, 1}));
}

void AddLevelCodes(StepCodeTable& T, const HilFamilyTexts& Texts) {
  AddLevelBarCodes(T, kHilLevelBarScheme, kHilStepPhases);
  T.Set(11, MakeLevelStartHandler(kHilLevelBarScheme, Texts.LevelText, Texts.TopText));
}

void AddModelCountCodes(StepCodeTable& T, bool WithTotal) {
  T.Set(341, MakeModelCountHandler(WithTotal, false));
  T.Set(343, MakeModelCountHandler(WithTotal, true));
}

void AddExportCodes(StepCodeTable& T, const HilFamilyTexts& Texts) {
  T.Set(304, [text = Texts.SavingLevel](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    Out.Line(2, text);
    // The bar moves to 600 scaled by ProgressDone - 1 over ProgressTotal, and only when
    // ScaledRatio gives a value.
    if (auto v = ScaledRatio(600, S.ProgressDone - 1, S.ProgressTotal)) Out.Overall(*v);
  });
  T.Set(308, [text = Texts.SavingTop](const StepInput&, StepBuilder& Out) { Out.Line(2, text); });
}

}  // namespace

StepCodeTable MakeHilFamilyStepCodes(const HilFamilyTexts& Texts) {
  StepCodeTable T = MakeCilStepCodes();
  AddDabSearchCodes(T, Texts.CountsWithTotal);
  AddLevelCodes(T, Texts);
  AddModelCountCodes(T, Texts.CountsWithTotal);
  AddExportCodes(T, Texts);
  return T;
}
