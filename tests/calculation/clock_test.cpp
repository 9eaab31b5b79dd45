#include "clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

// Seconds since local midnight of the system clock's present second.
long LocalSecondOfDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

}  // namespace

// The system clock's time of day agrees with the C library's local time: a
// reading taken between two readings of the local second lies between them
// (the later one to its end), across a midnight as well.
TEST(SystemClock, TimeOfDayIsLocalTimeAsFractionOfADay) {
  SystemClock clock;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const long before = LocalSecondOfDay();
    const double t = clock.TimeOfDay();
    const long after = LocalSecondOfDay();
    ASSERT_GE(t, 0.0);
    ASSERT_LT(t, 1.0);
    const double from = static_cast<double>(before) / 86400.0;
    const double to = static_cast<double>(after + 1) / 86400.0;
    const double slack = 1e-9;
    if (from <= to)
      EXPECT_TRUE(t >= from - slack && t < to + slack) << t << " not in " << from << ".." << to;
    else  // midnight passed in between
      EXPECT_TRUE(t >= from - slack || t < to + slack) << t << " not in " << from << ".." << to;
  }
}

// Many readings in a row: every time of day within the day, and the
// monotonic clock never goes back and has moved on after them.
TEST(SystemClock, ReadingsStayWithinTheDayAndTheMonotonicClockAdvances) {
  SystemClock clock;
  const double start = clock.MonotonicSeconds();
  double last = start;
  for (int i = 0; i < 100000; ++i) {
    const double t = clock.TimeOfDay();
    ASSERT_GE(t, 0.0);
    ASSERT_LT(t, 1.0);
    if (i % 1000 == 0) {
      const double now = clock.MonotonicSeconds();
      ASSERT_GE(now, last);
      last = now;
    }
  }
  EXPECT_GT(clock.MonotonicSeconds(), start);
}
