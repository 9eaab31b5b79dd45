/*
 * Builds the HIL build's profile once, as a function-local static, so every call returns the same
 * object: HIL logic and captions, a single Dab list, and the HIL variant and step codes.
 */
#include "hil_build_profiles.h"
#include "hil_variant.h"

const BuildProfile& HilBuildProfile() {
  static const BuildProfile profile{.Logic = "HIL",
                                    .FirstLevelCaption = "HIL 1",
                                    .BetweenCaption = "Levels Between HIL1 and IL",
                                    .HideMadWhenFullDabs = false,
                                    .SingleDabList = true,
                                    .ExportLogic = "HIL",
                                    .ExportSuffix = "",
                                    .Variant = &HilVariant,
                                    .StepCodes = &HilStepCodes};
  return profile;
}
