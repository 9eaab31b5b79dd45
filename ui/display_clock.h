// The clock that the result display's refresh throttle reads.
#pragma once

#include "clock.h"

// Clock when set (tests set their own), else the system clock.
IClock& DisplayClockOr(IClock* Clock);
