// The clock as the calculation sees it. Tests pass a fake one.
#pragma once

class IClock {
 public:
  virtual ~IClock() = default;
  // Current time of day as a fraction of a day (0 <= t < 1), for the refresh throttle.
  virtual double TimeOfDay() = 0;
  // Seconds on a monotonic clock, for elapsed times that cross midnight.
  virtual double MonotonicSeconds() = 0;
};

// The system clock.
class SystemClock final : public IClock {
 public:
  double TimeOfDay() override;
  double MonotonicSeconds() override;
};
