// The step codes of the builds that search the Dabs once before the level
// loops: the shared table with the level loops' share of the overall bar
// moved behind the one Dab search, two codes for that search, and the texts
// that name the build's logic.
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

// The single Dab search fills 35 to 445; the level loops get 150 from 450.
inline constexpr LevelBarScheme kHilLevelBarScheme{150, 450, 150, 450};

StepCodeTable MakeHilFamilyStepCodes(const HilFamilyTexts& Texts);
