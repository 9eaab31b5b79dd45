/*
 * Sets up a SIGALRM handler and a repeating CLOCK_MONOTONIC timer whose signal asks the counted
 * heap for an available-memory sample. The constructor undoes the steps already taken when a later
 * one fails, which leaves Running false. The destructor deletes the timer and then restores the
 * saved handler.
 */
#include "memory_sample_timer.h"

#include <signal.h>
#include <time.h>

#include "heap_budget.h"

namespace {

// The handler in force before the constructor; restored on failure and in the destructor.
struct sigaction gBefore{};

void AskForSample(int) { AskForAvailableMemorySample(); }

timespec Timespec(std::chrono::microseconds Interval) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Interval);
  // 1500000 µs gives 1 s and 500000000 ns.
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::nanoseconds(Interval - seconds).count())};
}

}  // namespace

TMemorySampleTimer::TMemorySampleTimer(std::chrono::microseconds Interval) {
  struct sigaction ask{};
  ask.sa_handler = AskForSample;
  ask.sa_flags = SA_RESTART;
  sigemptyset(&ask.sa_mask);
  if (sigaction(SIGALRM, &ask, &gBefore) != 0) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  timer_t timer{};
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
    sigaction(SIGALRM, &gBefore, nullptr);
    return;
  }
  // The same first expiry and period make the timer repeat.
  itimerspec every{Timespec(Interval), Timespec(Interval)};
  if (timer_settime(timer, 0, &every, nullptr) != 0) {
    timer_delete(timer);
    sigaction(SIGALRM, &gBefore, nullptr);
    return;
  }
  timer_ = timer;
  running_ = true;
}

TMemorySampleTimer::~TMemorySampleTimer() {
  if (!running_) return;
  // Deleted first: no signal comes after the handler is gone.
  timer_delete(timer_);
  sigaction(SIGALRM, &gBefore, nullptr);
}
