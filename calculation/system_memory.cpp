#include "system_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// /proc/meminfo is some 1.5 kB; MemAvailable is its third line.
constexpr std::size_t kBufferSize = 4096;

// The number of kB after "MemAvailable:"; -1 when the text has none.
std::int64_t ParseMemAvailable(const char* Text) {
  static constexpr char kKey[] = "MemAvailable:";
  for (const char* line = Text; line && *line;) {
    if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
      const char* p = line + sizeof kKey - 1;
      while (*p == ' ' || *p == '\t') ++p;
      if (*p < '0' || *p > '9') return -1;
      std::int64_t kb = 0;
      for (; *p >= '0' && *p <= '9'; ++p) {
        if (kb > (INT64_MAX / 1024 - 9) / 10) return -1;
        kb = kb * 10 + (*p - '0');
      }
      return kb * 1024;
    }
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return -1;
}

}  // namespace

std::int64_t MemAvailableBytes(const char* MeminfoPath) noexcept {
  // Read inside operator new too: whoever looks at errno after a write must
  // find that write's.
  const int savedErrno = errno;
  const int fd = ::open(MeminfoPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errno = savedErrno;
    return -1;
  }
  char buffer[kBufferSize];
  std::size_t filled = 0;
  while (filled < sizeof buffer - 1) {
    const ssize_t n = ::read(fd, buffer + filled, sizeof buffer - 1 - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  errno = savedErrno;
  buffer[filled] = '\0';
  return ParseMemAvailable(buffer);
}

std::int64_t SystemAvailableBytes() noexcept { return MemAvailableBytes("/proc/meminfo"); }
