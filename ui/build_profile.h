// What sets the three builds of the program apart, chosen at build time: each
// program's main hands its profile to TProgram, and every window reads it
// from there. The CIL profile is the default.
#pragma once

#include <string>

#include "calculation_variant.h"
#include "progress_codes.h"

struct BuildProfile {
  // The logic's name in the titles: "CIL", "HIL-" or "HIL".
  const char* Logic;
  // Method dialog captions of cbxil1 and cbAllexil.
  const char* FirstLevelCaption;
  const char* BetweenCaption;
  // Reading the settings file hides cbmad when full Dabs are set.
  bool HideMadWhenFullDabs;
  // One Dab set for the whole calculation: the Dab grid, "Show 1" and the
  // export read that set, and the view box of Minimal Abnormality Dabs is
  // never offered.
  bool SingleDabList;
  // The export's name of the levels ("CIL" or "HIL") and what follows a
  // level number and "IL" there ("" or "-").
  const char* ExportLogic;
  const char* ExportSuffix;
  const CalculationVariant& (*Variant)();
  const StepCodeTable& (*StepCodes)();

  std::string WindowTitle() const { return std::string("Quarvel - ") + Logic; }
  std::string ApplicationTitle() const { return std::string(Logic) + " - Quarvel"; }
};

const BuildProfile& CilBuildProfile();
