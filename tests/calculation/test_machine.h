// A machine of the test's for the counted heap to follow in place of the
// system's memory (heap_budget.h): Free bytes available when the counted heap
// held Base, less what the heap took since, less what another program takes
// at each sample; nothing from sample EmptyFrom on. Its source allocates
// nothing: it is read inside operator new.
#pragma once

#include <algorithm>
#include <cstdint>

#include "heap_budget.h"

struct TestMachine {
  std::int64_t Free = 0;
  std::int64_t Base = 0;
  std::int64_t TakenPerSample = 0;
  std::int64_t EmptyFrom = 0;  // 0: never
  std::int64_t Samples = 0;
};

inline TestMachine machine;

inline std::int64_t TestMachineAvailable() noexcept {
  ++machine.Samples;
  if (machine.EmptyFrom > 0 && machine.Samples >= machine.EmptyFrom) return 0;
  const std::int64_t grown = CountedHeapBytes() - machine.Base;
  return std::max<std::int64_t>(0, machine.Free - grown - machine.TakenPerSample * machine.Samples);
}

// The heap follows a fresh machine with Free bytes available now, keeping
// Margin.
inline void FollowTestMachine(std::int64_t Free, std::int64_t Margin) {
  SetAvailableMemorySource(TestMachineAvailable);
  machine = TestMachine{Free, CountedHeapBytes()};
  FollowAvailableMemory(Margin);
}

// Back to the system's memory, not followed.
inline void LeaveTestMachine() {
  StopFollowingAvailableMemory();
  SetAvailableMemorySource(nullptr);
}
