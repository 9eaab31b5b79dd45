// The state that every long operation shares: stop flag, level numbers,
// progress counters and the refresh clock. One instance per process, owned by
// whoever runs the work (the program or a test).
#pragma once

#include <cstdint>

struct TCalculationState {
  bool StopFlag = false;
  // Memory ran out during the current calculation (or display action); its
  // message is shown once. Cleared when the next one starts.
  bool OutOfMemory = false;
  // Showing that message ran out as well: it is shown again once the
  // calculation has freed its working set.
  bool OutOfMemoryMessageDue = false;
  std::int32_t LevelCount = 1;   // L: number of levels
  std::int32_t LevelBound = 0;   // X: counter of the outer level loop
  std::int32_t ActiveLevel = 0;  // Y: counter of the inner level loop
  // The overall bar's scheme (progress codes only): B where the current
  // outer pass starts, O where the current part of it starts from B, W the
  // part's width.
  std::uint32_t ProgressSlice = 0;  // W
  std::int32_t ProgressOffset = 0;  // O
  std::int32_t ProgressBase = 0;    // B
  std::int64_t ProgressDone = 0;
  std::int64_t ProgressTotal = 0;
  std::int64_t ProgressItem = 0;
  std::int64_t ProgressItemTotal = 0;
  double LastRefreshTime = 0.0;  // time of day of the last visible refresh
  double RefreshClock = 0.0;     // the latest throttle sample
};
