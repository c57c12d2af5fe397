/*
 * Runs a call while stderr's descriptor points at a temporary file, then sorts what was caught:
 * lines starting with "tolpi " go to the real stderr, other non-empty ones to the debug log.
 */
#include "desktop/library_output.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/log.h"

namespace desktop {

void catchLibraryOutput(const char* tag, const std::function<void()>& call) {
  std::fflush(stderr);
  std::FILE* caught = std::tmpfile();
  const int saved = caught ? ::dup(STDERR_FILENO) : -1;
  // When catching cannot be set up, the call still runs once, with its output left alone.
  if (saved < 0 || ::dup2(::fileno(caught), STDERR_FILENO) < 0) {
    if (saved >= 0) ::close(saved);
    if (caught) std::fclose(caught);
    call();
    return;
  }
  call();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);

  std::string text;
  // Duplicated descriptors share one file offset, which the writes left at the end.
  std::rewind(caught);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, caught)) > 0;) text.append(buf, n);
  std::fclose(caught);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("tolpi ", 0) == 0) {
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stderr);
    } else if (!line.empty()) {
      engine::logMessage(engine::LogLevel::Debug, tag, line);
    }
  }
}

}  // namespace desktop
