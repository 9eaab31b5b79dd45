#include "memory_budget.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN 1
#endif
#endif

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::uint64_t AddressSpaceInUseBytes() {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

bool AddressSpaceLimitSupported() {
#ifdef QV_ASAN
  return false;
#else
  return true;
#endif
}

MemoryBudget LimitAddressSpace(std::uint64_t Bytes) {
  MemoryBudget budget;
  if (!AddressSpaceLimitSupported()) {
    budget.Reason = "address sanitizer needs an unlimited address space";
    return budget;
  }
  rlimit current{};
  if (getrlimit(RLIMIT_AS, &current) != 0) {
    budget.Reason = "address-space limit unreadable";
    return budget;
  }
  rlim_t wanted = static_cast<rlim_t>(Bytes);
  if (current.rlim_max != RLIM_INFINITY && wanted > current.rlim_max) wanted = current.rlim_max;
  if (current.rlim_cur != RLIM_INFINITY && current.rlim_cur <= wanted) {
    budget.Installed = true;
    budget.LimitBytes = static_cast<std::uint64_t>(current.rlim_cur);
    return budget;
  }
  rlimit next = current;
  next.rlim_cur = wanted;
  if (setrlimit(RLIMIT_AS, &next) != 0) {
    budget.Reason = "address-space limit refused";
    return budget;
  }
  budget.Installed = true;
  budget.LimitBytes = static_cast<std::uint64_t>(wanted);
  return budget;
}

std::uint64_t DefaultMemoryBudgetBytes() { return PhysicalMemoryBytes() / 4 * 3; }

std::optional<std::uint64_t> MegabytesAsBytes(std::string_view Text) {
  constexpr std::uint64_t kMaxMegabytes = std::uint64_t{1} << 40;
  if (Text.empty() || Text.size() > 13) return std::nullopt;
  std::uint64_t megabytes = 0;
  for (const char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    megabytes = megabytes * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (megabytes == 0 || megabytes > kMaxMegabytes) return std::nullopt;
  return megabytes << 20;
}

MemoryBudget InstallMemoryBudget(std::optional<std::uint64_t> Bytes) {
  const std::uint64_t wanted = Bytes ? *Bytes : DefaultMemoryBudgetBytes();
  MemoryBudget budget;
  if (wanted == 0) {
    budget.Reason = "physical memory unknown";
    return budget;
  }
  const std::uint64_t mapped = AddressSpaceInUseBytes();
  if (wanted <= mapped) {
    budget.Reason = "a limit of " + std::to_string(wanted >> 20) + " MB is below the " +
                    std::to_string(mapped >> 20) + " MB the program has mapped already";
    return budget;
  }
  return LimitAddressSpace(wanted);
}

MemoryBudget InstallMemoryBudgetFromEnvironment(std::string& Warning) {
  Warning.clear();
  std::optional<std::uint64_t> bytes;
  if (const char* text = std::getenv(kMemoryLimitVariable)) {
    bytes = MegabytesAsBytes(text);
    if (!bytes)
      Warning = std::string(kMemoryLimitVariable) + "=" + text +
                " is no number of megabytes; the default budget applies";
  }
  MemoryBudget budget = InstallMemoryBudget(bytes);
  if (bytes && !budget.Installed && AddressSpaceLimitSupported()) {
    Warning = std::string(kMemoryLimitVariable) + " not followed: " + budget.Reason;
    budget = InstallMemoryBudget();
  }
  return budget;
}
