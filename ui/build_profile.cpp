#include "build_profile.h"

const BuildProfile& CilBuildProfile() {
  static const BuildProfile profile{"CIL",  "CIL 1", "Levels Between CIL1 and IL", false, false,
                                    "CIL",  "",      &CilVariant,                  &CilStepCodes};
  return profile;
}
