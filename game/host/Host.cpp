#include "host/Host.h"

#include <set>
#include <string_view>

#include "engine/log.h"

namespace {

Host* gInstalled = nullptr;

NullHost& nullHost() {
  static NullHost host;
  return host;
}

// The first call of each operation is logged at info level, later ones at debug, so a run without
// a host says so once without flooding the log (sound asks the host before every cue).
void note(const char* call, const std::vector<std::string>& args) {
  static std::set<std::string, std::less<>> seen;
  // Looked up before inserting, and the line built only when it is logged: a call made every
  // second (the brightness) then allocates nothing.
  const bool first = seen.find(std::string_view(call)) == seen.end();
  if (first) seen.emplace(call);
  const engine::LogLevel level = first ? engine::LogLevel::Info : engine::LogLevel::Debug;
  if (level < engine::logLevel()) return;
  std::string text = std::string("no host: ") + call;
  for (const std::string& arg : args) text += " " + arg;
  engine::logMessage(level, "host", text);
}

}  // namespace

Host& Host::get() { return gInstalled ? *gInstalled : nullHost(); }

void Host::install(Host* host) { gInstalled = host; }

bool Host::isInstalled() { return gInstalled != nullptr; }

// `ret()` is false, 0, or nothing for void.
#define TOLPI_NULL_HOST_CALL(ret, name, owner, signature, params, args) \
  ret NullHost::name params {                                           \
    note(#name, hostCallArgs args);                                     \
    return ret();                                                       \
  }
TOLPI_HOST_CALLS(TOLPI_NULL_HOST_CALL)
#undef TOLPI_NULL_HOST_CALL
