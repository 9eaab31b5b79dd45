/*
 * Describes the HIL- build to the shared program: its captions, export naming as HIL with a
 * suffix, one Dab list, cbmad hidden under full Dabs, and the HIL- operation and progress tables.
 */
#include "hil_build_profiles.h"
#include "hilm_variant.h"

const BuildProfile& HilMinusBuildProfile() {
  static const BuildProfile profile{.Logic = "HIL-",
                                    .FirstLevelCaption = "HIL 1-",
                                    .BetweenCaption = "Levels Between HIL1 and IL",
                                    .HideMadWhenFullDabs = true,
                                    .SingleDabList = true,
                                    .ExportLogic = "HIL",
                                    .ExportSuffix = "-",
                                    .Variant = &HilMinusVariant,
                                    .StepCodes = &HilMinusStepCodes};
  return profile;
}
