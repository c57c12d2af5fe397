/*
 * Writes a session's input as a text script, one timed line per event, after a header with the
 * seed and start time. Everything goes through write, which closes the file on failure and sets
 * fd_ to -1; from then on events are ignored and the game plays on.
 */
#include "desktop/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "desktop/script.h"
#include "engine/log.h"

namespace desktop {

Recorder::~Recorder() {
  if (fd_ >= 0) ::close(fd_);
}

engine::Result<bool> Recorder::open(const std::string& path, uint32_t seed, int64_t startTime) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return engine::Result<bool>::failure(path + ": " + std::strerror(errno));
  path_ = path;
  write("# tolpi recording: replay with tolpi --replay FILE\n");
  write(std::string(kRecordingSeed) + std::to_string(seed) + "\n");
  write(std::string(kRecordingStart) + std::to_string(startTime) + "\n");
  // write returns nothing, so a header that could not be written shows only in fd_.
  if (fd_ < 0) return engine::Result<bool>::failure(path + ": cannot write");
  return engine::Result<bool>::success(true);
}

std::string Recorder::timeOf(int64_t frame) {
  // Rounded down, the player's tolerance puts it back in `frame` (frame 1 is 0.016666 s).
  constexpr int64_t kMicro = 1000000;
  // Whole-number arithmetic keeps late frames exact: at 60 steps a second, frame 100 gives 1666666
  // us, printed as "1.666666".
  const int64_t us = frame * kMicro / ScriptPlayer::kFramesPerSecond;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%" PRId64 ".%06" PRId64, us / kMicro, us % kMicro);
  return buf;
}

std::string Recorder::number(double value) {
  char buf[40];
  // Seventeen significant digits bring back the same double when read again.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

void Recorder::event(int64_t frame, const std::string& text) {
  if (fd_ < 0) return;
  write(timeOf(frame) + " " + text + "\n");
}

void Recorder::write(const std::string& line) {
  if (fd_ < 0) return;
  // O_APPEND and one write per line: a line is either all there or cut only at a crash.
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    // An interrupted write stored nothing, so the same bytes are tried again; a partial one
    // continues from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::logf(engine::LogLevel::Error, "desktop", "the recording %s stops: %s", path_.c_str(),
                   std::strerror(errno));
      ::close(fd_);
      fd_ = -1;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace desktop
