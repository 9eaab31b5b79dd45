#include "hil_build_profiles.h"
#include "hil_variant.h"

const BuildProfile& HilBuildProfile() {
  static const BuildProfile profile{"HIL", "HIL 1", "Levels Between HIL1 and IL",
                                    false, true,    "HIL",
                                    "",    &HilVariant, &HilStepCodes};
  return profile;
}
