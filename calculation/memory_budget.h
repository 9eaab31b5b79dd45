// The memory budget of the process. On Linux an allocation seldom fails
// before the kernel kills the process, so every program bounds its own use:
// the counted heap (heap_budget.h) may hold the budget less what the program
// held outside it at start-up, and running past that raises std::bad_alloc,
// which the guarded calls turn into an orderly stop. No address-space limit
// is set: a lower one set from outside (prlimit, ulimit -v) stays and makes
// malloc itself fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The environment variable in which the user sets the programs' budget, in
// megabytes (qvcalc takes --memory-limit MB as well).
inline constexpr const char* kMemoryLimitVariable = "QV_MEMORY_LIMIT_MB";

// Room a budget must leave beyond what the program holds at rest and the
// reserve, for check data and a small calculation.
inline constexpr std::uint64_t kWorkingRoom = std::uint64_t{16} << 20;

// Total physical memory of the machine; 0 when unknown.
std::uint64_t PhysicalMemoryBytes();

// Resident memory of the process now, and the most it has had (VmRSS and
// VmHWM); 0 when unknown.
std::uint64_t ResidentBytes();
std::uint64_t PeakResidentBytes();

// The budget when the user names none: three quarters of the physical
// memory, so that the desktop and the other programs keep the rest; 0 when
// the physical memory is unknown.
std::uint64_t DefaultMemoryBudgetBytes();

// What the budget leaves the system beside it: a budget fixed at start cannot
// see another program that takes memory later (a browser with a few GB), so
// the counted heap also follows the memory the system still has
// (heap_budget.h) and stops while this margin is left, before the kernel
// kills the program with the data. 3 % of the physical memory, at least
// 256 MB (the desktop's own working room) and at most 1 GB (on a large
// machine a few per cent is more than any desktop needs).
inline constexpr std::uint64_t kSmallestSystemMargin = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kLargestSystemMargin = std::uint64_t{1} << 30;
// The margin on a machine with PhysicalBytes of memory (0: unknown), and on this one.
std::uint64_t SystemMemoryMarginFor(std::uint64_t PhysicalBytes);
std::uint64_t SystemMemoryMargin();

// A number of megabytes as the user writes it ("1500"), in bytes; nothing
// for anything but a whole number from 1 to 2^40.
std::optional<std::uint64_t> MegabytesAsBytes(std::string_view Text);

// The smallest budget under which the program, holding what it holds now,
// still works: its resident memory, the reserve, the working room and 8 MB
// for the start-up's variation, rounded up to a multiple of 16 MB.
std::uint64_t SmallestWorkingBudget();

struct MemoryBudget {
  std::uint64_t Bytes = 0;      // the budget in force; 0 when none (physical memory unknown)
  std::uint64_t Uncounted = 0;  // left for what the counted heap does not hold
  std::string Refusal;          // why the budget asked for does not apply; empty when it does
};

// Sets the budget: Asked when it works, otherwise (and when nothing is
// asked) the default, and has the counted heap follow the system's memory
// with SystemMemoryMargin. A budget below the smallest that works or above
// the physical memory is refused, and Refusal names the smallest or the
// largest that works: exactly the bound it is refused by. Called once the
// program holds what it holds at rest.
MemoryBudget InstallMemoryBudget(std::optional<std::uint64_t> Asked = std::nullopt);

// The budget QV_MEMORY_LIMIT_MB asks for when set, otherwise the default;
// a value that is no number of megabytes is refused as well.
MemoryBudget InstallMemoryBudgetFromEnvironment();

// The budget in force (0: none).
std::uint64_t InstalledMemoryBudget();
