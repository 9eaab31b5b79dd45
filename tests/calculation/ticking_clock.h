// A clock that moves a whole refresh interval at every reading, so that every
// throttled code is shown.
#pragma once

#include "clock.h"

class TickingClock final : public IClock {
 public:
  double TimeOfDay() override {
    now_ += 2e-6;
    if (now_ >= 1.0) now_ -= 1.0;
    return now_;
  }
  double MonotonicSeconds() override { return now_ * 86400.0; }

 private:
  double now_ = 0.25;
};
