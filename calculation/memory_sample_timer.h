// The memory the system still has, sampled on a clock of its own, for a
// program whose calculation has no refreshes: qvcalc runs on a clock that
// never moves, so that what it prints is the same on every run, and would
// otherwise sample only as an action starts and at each step of growth
// (heap_budget.h). A process timer asks for a sample once per refresh
// interval; the next allocation that could be refused takes it, on the
// calculation's own thread. No thread is started: one would put the C
// library's malloc into its slower multi-threaded mode for the whole run.
//
// The timer's signal is SIGALRM, handled with SA_RESTART, so that the
// program's reads and writes go on across it. One timer per process.
#pragma once

#include <time.h>

#include <chrono>

#include "refresh_throttle.h"

class TMemorySampleTimer {
 public:
  static constexpr auto kInterval = std::chrono::round<std::chrono::microseconds>(
      std::chrono::duration<double>(kRefreshInterval * 86400));

  // Without a timer where the system gives none; the program then samples
  // as before.
  explicit TMemorySampleTimer(std::chrono::microseconds Interval = kInterval);
  ~TMemorySampleTimer();
  TMemorySampleTimer(const TMemorySampleTimer&) = delete;
  TMemorySampleTimer& operator=(const TMemorySampleTimer&) = delete;

  bool Running() const { return running_; }

 private:
  bool running_ = false;
  timer_t timer_{};
};
