#include "refresh_throttle.h"

#include "heap_budget.h"

bool RefreshDue(TCalculationState& State, IClock& Clock) {
  State.RefreshClock = Clock.TimeOfDay();
  if (State.RefreshClock < State.LastRefreshTime ||
      State.RefreshClock > State.LastRefreshTime + kRefreshInterval) {
    State.LastRefreshTime = State.RefreshClock;
    // Another program may have taken memory since: the budget follows.
    SampleAvailableMemory();
    return true;
  }
  return false;
}
