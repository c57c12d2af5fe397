#pragma once
// Writes a session's input as a script as it reaches the game (see docs/desktop.md,
// Recordings). Each line goes out whole in one write, so a crash leaves a replayable prefix.
#include <cstdint>
#include <string>

#include "engine/result.h"

namespace desktop {

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  /// Creates (or empties) `path` and writes the header with `seed` and `startTime`.
  engine::Result<bool> open(const std::string& path, uint32_t seed, int64_t startTime);
  bool active() const { return fd_ >= 0; }
  /// Writes "<time of frame> <event>"; the time is the frame's start, written so that it is read
  /// back as that same frame. A failed write is logged once and ends the recording.
  void event(int64_t frame, const std::string& text);

  /// The time of `frame` as written: whole microseconds, rounded down.
  static std::string timeOf(int64_t frame);
  /// A coordinate or sample as written: enough digits to read back the same value.
  static std::string number(double value);

 private:
  void write(const std::string& line);
  int fd_ = -1;
  std::string path_;
};

}  // namespace desktop
