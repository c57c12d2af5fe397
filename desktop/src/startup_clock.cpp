#include "desktop/startup_clock.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/log.h"

namespace desktop {
namespace {

double nowMs(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's start on CLOCK_BOOTTIME in milliseconds (field 22 of /proc/self/stat, in clock
// ticks since boot), or a negative value when it cannot be read.
double processStartMs() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char buf[1024];
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // The command name (field 2) may hold spaces and parentheses: count fields after the last ')'.
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  for (int field = 2; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
  unsigned long long ticks = 0;
  if (!p || std::sscanf(p + 1, "%llu", &ticks) != 1) return -1;
  const long hz = ::sysconf(_SC_CLK_TCK);
  if (hz <= 0) return -1;
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(hz);
}

}  // namespace

double msSinceProcessStart() {
  static const double start = [] {
    const double fromProc = processStartMs();
    return fromProc >= 0 ? fromProc : nowMs(CLOCK_BOOTTIME);
  }();
  return nowMs(CLOCK_BOOTTIME) - start;
}

void logStartupMark(const char* what) {
  if (engine::logLevel() > engine::LogLevel::Debug) return;
  engine::logf(engine::LogLevel::Debug, "desktop", "startup: %s after %.0f ms", what, msSinceProcessStart());
}

}  // namespace desktop
