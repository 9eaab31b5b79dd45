// The memory the system can still give to a program without swapping or
// killing one: on Linux the MemAvailable line of /proc/meminfo. Read with
// open and read into a buffer on the stack, so that the counted heap
// (heap_budget.h) may read it inside operator new.
#pragma once

#include <cstdint>

// MemAvailable of a file laid out as /proc/meminfo, in bytes; -1 when the
// file cannot be read or has no such line.
std::int64_t MemAvailableBytes(const char* MeminfoPath) noexcept;

// MemAvailable of /proc/meminfo; -1 when it cannot be told.
std::int64_t SystemAvailableBytes() noexcept;
