#include "hil_build_profiles.h"
#include "hilm_variant.h"

const BuildProfile& HilMinusBuildProfile() {
  static const BuildProfile profile{"HIL-", "HIL 1-", "Levels Between HIL1 and IL",
                                    true,   true,     "HIL",
                                    "-",    &HilMinusVariant, &HilMinusStepCodes};
  return profile;
}
