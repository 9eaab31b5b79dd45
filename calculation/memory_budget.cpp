/*
 * Works out the process's memory budget and installs it on the counted heap.
 * InstallMemoryBudgetFromEnvironment parses the megabyte text and passes it to
 * InstallMemoryBudget. That function checks the value against physical memory and
 * SmallestWorkingBudget through RefusalOf, and falls back to the default when the value is refused
 * or absent. Install keeps resident memory the counted heap does not hold as Uncounted, gives the
 * heap the rest, and has the heap follow available memory with SystemMemoryMargin.
 */
#include "memory_budget.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "heap_budget.h"
#include "long_work.h"

namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

// Written only by Install; stays 0 until a budget is installed, and InstalledMemoryBudget reports
// it.
std::uint64_t gInstalled = 0;

// A "Vm...: N kB" line of /proc/self/status, in bytes.
std::uint64_t StatusBytes(const char* Key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  std::uint64_t kb = 0;
  const std::size_t keyLength = std::strlen(Key);
  while (std::fgets(line, sizeof line, f)) {
    // The key must be followed directly by ':', so a key that is only a prefix of a longer one is
    // skipped; a missing line or an unreadable number leaves kb at 0.
    if (std::strncmp(line, Key, keyLength) != 0 || line[keyLength] != ':') continue;
    unsigned long long value = 0;
    if (std::sscanf(line + keyLength + 1, "%llu", &value) == 1) kb = value;
    break;
  }
  std::fclose(f);
  return kb * 1024;
}

// Truncates, so 1.5 MB reads as "1 MB".
std::string Megabytes(std::uint64_t Bytes) { return std::to_string(Bytes / kMegabyte) + " MB"; }

std::string DefaultApplies() {
  return "The default budget of " + Megabytes(DefaultMemoryBudgetBytes()) + " applies.";
}

// Why Bytes cannot be the budget; empty when it can.
std::string RefusalOf(std::uint64_t Bytes) {
  const std::uint64_t physical = PhysicalMemoryBytes();
  // Unknown physical memory (0) skips this upper bound.
  if (physical > 0 && Bytes > physical)
    return "A memory budget of " + Megabytes(Bytes) + " is more than the " + Megabytes(physical) +
           " of memory this computer has, the largest that works.";
  // One reading decides and is named: the smallest named is the smallest accepted.
  const std::uint64_t smallest = SmallestWorkingBudget();
  if (Bytes < smallest)
    return "A memory budget of " + Megabytes(Bytes) +
           " is too small: the smallest that works is " + Megabytes(smallest) + ".";
  return {};
}

void Install(std::uint64_t Bytes, MemoryBudget& Budget) {
  const std::uint64_t resident = ResidentBytes();
  // A negative count is taken as 0 before the unsigned cast, which would otherwise wrap.
  const auto counted = static_cast<std::uint64_t>(std::max<std::int64_t>(CountedHeapBytes(), 0));
  Budget.Bytes = Bytes;
  // Resident memory the counted heap does not hold: 100 MB resident with 30 MB counted leaves 70
  // MB, floored at 0.
  Budget.Uncounted = resident > counted ? resident - counted : 0;
  gInstalled = Bytes;
  // With a 1024 MB budget and 70 MB uncounted, the heap may hold 954 MB; a budget below Uncounted
  // gives 0.
  const std::uint64_t heap = Bytes > Budget.Uncounted ? Bytes - Budget.Uncounted : 0;
  // Capped at kNoHeapLimit before the cast to a signed value.
  SetCountedHeapLimit(static_cast<std::int64_t>(std::min<std::uint64_t>(heap, kNoHeapLimit)));
  FollowAvailableMemory(static_cast<std::int64_t>(SystemMemoryMargin()));
}

}  // namespace

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::uint64_t ResidentBytes() { return StatusBytes("VmRSS"); }

std::uint64_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

// Divides first: 8 GB gives 6 GB, unknown memory gives 0.
std::uint64_t DefaultMemoryBudgetBytes() { return PhysicalMemoryBytes() / 4 * 3; }

std::uint64_t SystemMemoryMarginFor(std::uint64_t PhysicalBytes) {
  // 4 GB gives about 123 MB, raised to 256 MB; 64 GB gives about 1966 MB, lowered to 1 GB; unknown
  // memory (0) gives 256 MB.
  return std::clamp(PhysicalBytes / 100 * 3, kSmallestSystemMargin, kLargestSystemMargin);
}

std::uint64_t SystemMemoryMargin() { return SystemMemoryMarginFor(PhysicalMemoryBytes()); }

std::optional<std::uint64_t> MegabytesAsBytes(std::string_view Text) {
  constexpr std::uint64_t kMaxMegabytes = std::uint64_t{1} << 40;
  // At most 13 digits keeps the loop below 10^13, far from overflow; the bound of 2^40 MB below
  // then gives at most 2^60 bytes after the shift.
  if (Text.empty() || Text.size() > 13) return std::nullopt;
  std::uint64_t megabytes = 0;
  for (const char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    megabytes = megabytes * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Zero is refused, but leading zeros are not, so "0100" reads as 100 MB.
  if (megabytes == 0 || megabytes > kMaxMegabytes) return std::nullopt;
  return megabytes << 20;
}

std::uint64_t SmallestWorkingBudget() {
  // What the program holds at rest differs by a few megabytes from one start
  // to the next (library pages, the first painting). Half a step of room on
  // top keeps its resident memory away from a step's edge, so that a restart
  // with the budget named is accepted and names the same.
  constexpr std::uint64_t step = 16 * kMegabyte;
  const std::uint64_t needed =
      ResidentBytes() + kMemoryReserveSize + kWorkingRoom + step / 2;
  // Rounds up to whole 16 MB steps: 70 MB needed gives 80 MB.
  return (needed + step - 1) / step * step;
}

MemoryBudget InstallMemoryBudget(std::optional<std::uint64_t> Asked) {
  MemoryBudget budget;
  if (Asked) {
    budget.Refusal = RefusalOf(*Asked);
    if (budget.Refusal.empty()) {
      Install(*Asked, budget);
      return budget;
    }
    // A refused budget keeps its reason and falls through, so Refusal is set while Bytes holds the
    // default.
    budget.Refusal += " " + DefaultApplies();
  }
  const std::uint64_t fallback = DefaultMemoryBudgetBytes();
  // With physical memory unknown nothing is installed: Bytes stays 0 and gInstalled keeps its
  // value.
  if (fallback > 0) Install(fallback, budget);
  return budget;
}

MemoryBudget InstallMemoryBudgetFromEnvironment() {
  const char* text = std::getenv(kMemoryLimitVariable);
  if (!text) return InstallMemoryBudget();
  const std::optional<std::uint64_t> asked = MegabytesAsBytes(text);
  if (asked) return InstallMemoryBudget(asked);
  // Unreadable text still installs the default; the refusal written next replaces the empty one.
  MemoryBudget budget = InstallMemoryBudget();
  budget.Refusal = std::string(kMemoryLimitVariable) + "=" + text +
                   " is no number of megabytes. " + DefaultApplies();
  return budget;
}

std::uint64_t InstalledMemoryBudget() { return gInstalled; }
