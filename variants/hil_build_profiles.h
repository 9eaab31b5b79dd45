// The window profiles of the HIL- and HIL builds (each in its own library,
// qvui_hilm and qvui_hil).
#pragma once

#include "build_profile.h"

const BuildProfile& HilMinusBuildProfile();
const BuildProfile& HilBuildProfile();
