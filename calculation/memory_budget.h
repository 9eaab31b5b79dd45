// A memory budget for the process. On Linux an allocation seldom fails before
// the kernel kills the process, so every program limits its address space at
// start-up: running out then raises std::bad_alloc, which the guarded calls of
// a calculation turn into an orderly stop. Under AddressSanitizer, which
// needs a huge address space of its own, no limit is set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MemoryBudget {
  bool Installed = false;
  std::uint64_t LimitBytes = 0;  // the address-space limit now in force, 0 when none set
  std::string Reason;            // why none was set
};

// The environment variable in which the user lowers the programs' budget, in
// megabytes (qvcalc takes --memory-limit MB as well).
inline constexpr const char* kMemoryLimitVariable = "QV_MEMORY_LIMIT_MB";

// Total physical memory of the machine; 0 when unknown.
std::uint64_t PhysicalMemoryBytes();

// Address space the process has mapped now; 0 when unknown.
std::uint64_t AddressSpaceInUseBytes();

// False in builds whose sanitizer cannot run under an address-space limit.
bool AddressSpaceLimitSupported();

// Limits the address space to Bytes (never raising an existing lower limit).
MemoryBudget LimitAddressSpace(std::uint64_t Bytes);

// The budget when the user names none: three quarters of the physical
// memory, so that the desktop and the other programs keep the rest; 0 when
// the physical memory is unknown.
std::uint64_t DefaultMemoryBudgetBytes();

// A number of megabytes as the user writes it ("1500"), in bytes; nothing
// for anything but a whole number from 1 to 2^40.
std::optional<std::uint64_t> MegabytesAsBytes(std::string_view Text);

// Called once at start-up: the address space limited to Bytes, or to the
// default budget when none is given. A lower limit set from outside
// (prlimit, ulimit -v) stays; a limit below what the process has mapped
// already is refused, since the program could not even start under it.
MemoryBudget InstallMemoryBudget(std::optional<std::uint64_t> Bytes = std::nullopt);

// The start-up budget of the windowed programs: QV_MEMORY_LIMIT_MB when set,
// otherwise the default. Warning receives why the variable was not followed
// (empty when it was, or is unset).
MemoryBudget InstallMemoryBudgetFromEnvironment(std::string& Warning);
