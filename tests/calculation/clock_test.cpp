#include "clock.h"

#include <gtest/gtest.h>

#include <ctime>

// The system clock's time of day agrees with the C library's local time.
TEST(SystemClock, TimeOfDayIsLocalTimeAsFractionOfADay) {
  SystemClock clock;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const double t = clock.TimeOfDay();
    const std::time_t after = std::time(nullptr);
    if (before != after) continue;  // a second boundary passed in between
    std::tm local{};
    localtime_r(&before, &local);
    const double expected = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    EXPECT_GE(t, expected - 1e-9);
    EXPECT_LT(t, expected + 1.0 / 86400.0);
    return;
  }
}

TEST(SystemClock, ReadsAreCheapAndMonotonicClockAdvances) {
  SystemClock clock;
  const double start = clock.MonotonicSeconds();
  double sum = 0;
  for (int i = 0; i < 1000000; ++i) sum += clock.TimeOfDay();
  EXPECT_GT(sum, 0.0);
  const double elapsed = clock.MonotonicSeconds() - start;
  EXPECT_GT(elapsed, 0.0);
  EXPECT_LT(elapsed, 5.0);  // a million reads: well under a microsecond each
}
