// The refresh throttle of long loops: a visible refresh (and with it the
// handling of user input) at most once every 1e-6 day of the clock.
#pragma once

#include "calculation_state.h"
#include "clock.h"

inline constexpr double kRefreshInterval = 0.000001;  // days, 86.4 ms

// Samples the time of day into RefreshClock; true, with LastRefreshTime
// moved to the sample, when the clock went back (past midnight) or has moved
// strictly more than the interval since the last refresh; a refresh samples
// the memory the system still has as well (heap_budget.h).
bool RefreshDue(TCalculationState& State, IClock& Clock);
