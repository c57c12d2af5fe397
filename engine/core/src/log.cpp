/*
 * Filters log messages by level and writes each accepted one as a single line to stderr, then
 * passes it to a sink if one is set. Level, sink and lock share one state object, built on first
 * use with its level read from the environment. logf formats its arguments and hands the text to
 * logMessage, which does the escaping, the writing and the sink call.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

LogLevel levelFromEnv() {
  const char* env = std::getenv("TOLPI_LOG");
  if (!env) return LogLevel::Info;
  if (!std::strcmp(env, "debug")) return LogLevel::Debug;
  if (!std::strcmp(env, "info")) return LogLevel::Info;
  if (!std::strcmp(env, "warn")) return LogLevel::Warn;
  if (!std::strcmp(env, "error")) return LogLevel::Error;
  if (!std::strcmp(env, "off")) return LogLevel::Off;
  return LogLevel::Info;
}

struct LogState {
  LogLevel level = levelFromEnv();
  std::function<void(LogLevel, const std::string&, const std::string&)> sink;
  // The HTTP resolver and audio callbacks are the only other threads; they never log, but a
  // lock keeps interleaved lines whole if one ever does.
  std::mutex mutex;
};

LogState& state() {
  static LogState s;
  return s;
}

char levelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return 'D';
    case LogLevel::Info:
      return 'I';
    case LogLevel::Warn:
      return 'W';
    case LogLevel::Error:
      return 'E';
    default:
      return '?';
  }
}

// One event per line: control characters (a newline from a file name or a server's text)
// are escaped so they cannot forge or split lines.
std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Read as unsigned so that UTF-8 bytes from 0x80 up pass through unchanged; as negative chars
  // they would fall under the 0x20 test.
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 && c != '\t') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void setLogLevel(LogLevel level) { state().level = level; }

LogLevel logLevel() { return state().level; }

void logMessage(LogLevel level, const char* tag, const std::string& message) {
  LogState& s = state();
  if (level < s.level || level == LogLevel::Off) return;
  const std::string text = escaped(message);
  const std::string tagText = tag ? tag : "";
  std::string line = "tolpi ";
  line += levelLetter(level);
  line += " [" + tagText + "] " + text + "\n";
  // Held until the sink returns, so a sink must not call logMessage or setLogSink: std::mutex is
  // not recursive.
  std::lock_guard<std::mutex> lock(s.mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (s.sink) s.sink(level, tagText, text);
}

void logf(LogLevel level, const char* tag, const char* format, ...) {
  // Tested here as well as in logMessage so that a filtered message costs no formatting.
  if (level < state().level || level == LogLevel::Off) return;
  va_list args;
  va_start(args, format);
  // vsnprintf uses up the list it is given, so the measuring pass gets a copy and args stays fresh
  // for the second pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    // Room for the terminator vsnprintf writes: "abc" gives n = 3, a buffer of 4, then a cut back
    // to 3.
    text.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  logMessage(level, tag, text);
}

void setLogSink(std::function<void(LogLevel, const std::string& tag, const std::string& message)> sink) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace engine
