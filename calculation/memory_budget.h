// A memory budget for the process. On Linux an allocation seldom fails before
// the kernel kills the process, so the program limits its address space at
// start-up: running out then raises std::bad_alloc, which the guarded calls of
// a calculation turn into an orderly stop. Under AddressSanitizer, which
// needs a huge address space of its own, no limit is set.
#pragma once

#include <cstdint>
#include <string>

struct MemoryBudget {
  bool Installed = false;
  std::uint64_t LimitBytes = 0;  // the address-space limit now in force, 0 when none set
  std::string Reason;            // why none was set
};

// Total physical memory of the machine; 0 when unknown.
std::uint64_t PhysicalMemoryBytes();

// Address space the process has mapped now; 0 when unknown.
std::uint64_t AddressSpaceInUseBytes();

// False in builds whose sanitizer cannot run under an address-space limit.
bool AddressSpaceLimitSupported();

// Limits the address space to Bytes (never raising an existing lower limit).
MemoryBudget LimitAddressSpace(std::uint64_t Bytes);

// Called once at start-up: the address space limited to what is mapped now
// plus the physical memory, so that libraries that reserve large ranges at
// start-up do not eat the calculation's share.
MemoryBudget InstallMemoryBudget();
