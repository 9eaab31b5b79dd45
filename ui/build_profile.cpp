/*
 * Gives the CIL build's profile: its captions, export logic and suffix, both flags false, and
 * pointers to its variant and step codes.
 */
#include "build_profile.h"

const BuildProfile& CilBuildProfile() {
  // A function-local static, built once on the first call and returned by reference afterwards.
  static const BuildProfile profile{.Logic = "CIL",
                                    .FirstLevelCaption = "CIL 1",
                                    .BetweenCaption = "Levels Between CIL1 and IL",
                                    .HideMadWhenFullDabs = false,
                                    .SingleDabList = false,
                                    .ExportLogic = "CIL",
                                    .ExportSuffix = "",
                                    .Variant = &CilVariant,
                                    .StepCodes = &CilStepCodes};
  return profile;
}
