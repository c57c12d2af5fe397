#pragma once
// The one atomic file writer every save uses.
#include <string>
#include <string_view>

namespace engine {

/// Replaces `path` with `content` so that a crash leaves either the old or the new file:
/// a unique temporary file in the same folder (O_EXCL, mode 0600), the whole content written
/// (short writes and EINTR handled), fsync, checked close, rename over `path`, fsync of the
/// folder. On any failure the temporary file is removed, the old file stays, false is returned
/// and `error` (when given) says which step failed. A failed fsync is never retried.
bool writeFileAtomically(const std::string& path, std::string_view content, std::string* error = nullptr);

}  // namespace engine
