// The step codes of the builds that search the Dabs once before the level
// loops: the shared table with that search put in front of the level loops'
// units, two codes for it, the steps' phases earlier in their parts (the
// steps search no Dabs), and the texts that name the build's logic.
#pragma once

#include <string>

#include "progress_codes.h"

struct HilFamilyTexts {
  std::string LevelText;     // code 11 below the top level, before Y " / " X
  std::string TopText;       // code 11 at the top level
  std::string SavingLevel;   // code 304, without numbers
  std::string SavingTop;     // code 308
  bool CountsWithTotal;      // codes 35, 341 and 343 show Done " / " Total, else Done
};

// The model tests stand at 30 (code 903); the one Dab search starts at 35
// (code 904) and weighs one unit, as a step does.
inline constexpr LevelBarScheme kHilLevelBarScheme{35, 595, 1};
// Without a Dab search the steps' phases start at once.
inline constexpr StepPhaseFractions kHilStepPhases{{0, 16}, {1, 16}, {2, 16}, {4, 16}, {6, 16}};

StepCodeTable MakeHilFamilyStepCodes(const HilFamilyTexts& Texts);
