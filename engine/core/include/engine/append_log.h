#pragma once
// Append-only record files (one record per line), written so that no failure can glue two
// records together.
#include <string>
#include <string_view>

namespace engine {

/// Appends `record` (one line, ending in '\n') to the file at `path`, creating it (mode 0600)
/// when absent. The record lands whole or not at all: a failed or short write is cut back to
/// where the file ended before. A torn last record that an earlier crash left (bytes after the
/// last '\n') is dropped first, with a warning, so the new record starts a line of its own.
/// Something other than a regular file at `path` is set aside like an unreadable file. False
/// when the record was not written; `error` (when given) says why. Main thread only.
bool appendRecord(const std::string& path, std::string_view record, std::string* error = nullptr);

}  // namespace engine
