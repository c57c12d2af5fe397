#pragma once
// Levelled log to standard error. Lines look like "tolpi W [plist] message" so they grep well.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

/// Lines below this level are dropped. Default: Info (TOLPI_LOG=debug|info|warn|error|off overrides).
void setLogLevel(LogLevel level);
LogLevel logLevel();

/// Writes one line; `tag` names the subsystem ("plist", "http", "game").
void logMessage(LogLevel level, const char* tag, const std::string& message);

/// printf-style form for the engine's and the game's own format strings only; never pass outside
/// text as the format.
void logf(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// Also hands every emitted line to `sink` (tests capture the log with it); empty removes it.
void setLogSink(std::function<void(LogLevel, const std::string& tag, const std::string& message)> sink);

}  // namespace engine
