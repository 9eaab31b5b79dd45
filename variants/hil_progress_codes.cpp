#include "hil_progress_codes.h"

#include <cstdint>

namespace {

std::string Counted(const TCalculationState& S, bool WithTotal) {
  std::string text = std::to_string(S.ProgressDone);
  if (WithTotal) text += " / " + std::to_string(S.ProgressTotal);
  return text;
}

void AddDabSearchCodes(StepCodeTable& T, bool WithTotal) {
  T.Set(903, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Minimal disjunctions of abnormalities")
        .Line(2, "Making ready to search dabs...")
        .Clear({3, 4})
        .Overall(30)
        .Detail(0);
  });
  T.Set(904, [](const StepInput&, StepBuilder& Out) {
    Out.Line(2, "Testing dabs - HIL").Clear({3, 4}).Overall(35).Detail(0);
  });
  // One model of the search: the bar runs over the search's share, whatever
  // the level scheme says.
  T.Set(35, [WithTotal](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    Out.Line(3, "Testing model: " + Counted(S, WithTotal))
        .Clear({5})
        .Line(4, " Found: " + std::to_string(S.ProgressItem));
    const auto L = static_cast<std::uint32_t>(S.LevelCount);
    if (L != 0) {
      const std::uint32_t passed = static_cast<std::uint32_t>(S.LevelBound - 1) * 410u / L;
      const std::int64_t share = *ScaledRatio(410, S.ProgressDone, S.LevelCount);
      if (auto within = ScaledRatio(1, share, S.ProgressTotal))
        Out.Overall(35 + static_cast<std::int64_t>(passed) + *within);
    }
    Out.DetailRatio(100, S.ProgressDone, S.ProgressTotal);
  });
}

// A phase at B + O + Eighths W div 8 of the level's slice.
StepHandler EighthsPhase(const char* Line3, std::uint32_t Eighths) {
  std::string text(Line3);
  return [text, Eighths](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, text)
        .Clear({4})
        .Overall(LevelPosition(In.State, Eighths * In.State.ProgressSlice / 8u))
        .Detail(0);
  };
}

void AddLevelCodes(StepCodeTable& T, const HilFamilyTexts& Texts) {
  T.Set(10, MakeLevelPassHandler(kHilLevelBarScheme));
  T.Set(11, MakeLevelStartHandler(Texts.LevelText, Texts.TopText));
  T.Set(52, EighthsPhase("Searching disjunctions of Generalizations (reliability)", 2));
  T.Set(53, EighthsPhase("Searching conditions (from disjunctions) (reliability)", 3));
}

void AddModelCountCodes(StepCodeTable& T, bool WithTotal) {
  T.Set(341, [WithTotal](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    Out.Line(4, "Testing model: " + Counted(S, WithTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(343, [WithTotal](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    Out.Line(4, "Testing model: " + Counted(S, WithTotal))
        .Clear({5})
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
}

void AddExportCodes(StepCodeTable& T, const HilFamilyTexts& Texts) {
  T.Set(304, [text = Texts.SavingLevel](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    Out.Line(2, text);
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
