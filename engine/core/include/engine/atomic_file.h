#pragma once
// The one atomic file writer every save uses.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Replaces `path` with `content` so that a crash leaves either the old or the new file:
/// a unique temporary file in the same folder (O_EXCL, mode 0600), the whole content written
/// (short writes and EINTR handled), fsync, checked close, rename over `path`, fsync of the
/// folder. On any failure the temporary file is removed, the old file stays, false is returned
/// and `error` (when given) says which step failed. A failed fsync is never retried.
bool writeFileAtomically(const std::string& path, std::string_view content, std::string* error = nullptr);

/// Why an atomic write failed: the whole message (with the paths) and its kind, the failing step
/// and the system's reason without any path, so that a caller retrying the write can tell one
/// failure from another (e.g. "fsync: Input/output error").
struct WriteFailure {
  std::string message;
  std::string kind;
};
/// The same write, reporting the failure's kind as well.
bool writeFileAtomically(const std::string& path, std::string_view content, WriteFailure* failure);

/// Removes the temporary files that writes into `folder` left behind when the process died
/// between creating and renaming them (".<name>.tmp.XXXXXX"), once they are older than
/// `minAgeSeconds` by engine::Clock, so that a write still in progress elsewhere is never touched.
/// Returns how many were removed (each logged).
int removeStaleTemporaries(const std::string& folder, int64_t minAgeSeconds);

/// The system calls through which the file writers (this one and the append-only log) reach the
/// disk. Production uses the system's own; a test installs its own to inject disk faults.
struct FileSystemCalls {
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
/// The calls in force (the system's unless a test installed others).
const FileSystemCalls& fileSystemCalls();
/// Installs `calls` for the writers; nullptr restores the system's. Tests only.
void setFileSystemCallsForTesting(const FileSystemCalls* calls);

}  // namespace engine
