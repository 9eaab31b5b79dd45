#include "clock.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

// Offset of local time from UTC in seconds, looked up again once a minute:
// localtime_r is far too slow for loops that read the clock per work item.
std::int64_t LocalOffsetSeconds(std::int64_t epochSeconds) {
  static thread_local std::int64_t cachedMinute = -1;
  static thread_local std::int64_t cachedOffset = 0;
  const std::int64_t minute = epochSeconds / 60;
  if (minute != cachedMinute) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    cachedOffset = local.tm_gmtoff;
    cachedMinute = minute;
  }
  return cachedOffset;
}

}  // namespace

double SystemClock::TimeOfDay() {
  using namespace std::chrono;
  const std::int64_t micros =
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t seconds = micros / 1000000;
  constexpr std::int64_t kDay = 86400;
  std::int64_t local = (seconds + LocalOffsetSeconds(seconds)) % kDay;
  if (local < 0) local += kDay;
  return (static_cast<double>(local) + static_cast<double>(micros % 1000000) * 1e-6) / kDay;
}

double SystemClock::MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
