#include "refresh_throttle.h"

bool RefreshDue(TCalculationState& State, IClock& Clock) {
  State.RefreshClock = Clock.TimeOfDay();
  if (State.RefreshClock < State.LastRefreshTime ||
      State.RefreshClock > State.LastRefreshTime + kRefreshInterval) {
    State.LastRefreshTime = State.RefreshClock;
    return true;
  }
  return false;
}
