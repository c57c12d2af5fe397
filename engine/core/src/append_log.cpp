#include "engine/append_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/atomic_file.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {
namespace {

// Bytes read at a time while looking back for the end of the last whole record.
constexpr std::size_t kTailChunkBytes = 64 * 1024;

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// The length of the file up to and including its last '\n' (0 when there is none); -1 on a
// read error.
off_t endOfLastRecord(int fd, off_t size) {
  char buf[kTailChunkBytes];
  off_t end = size;
  while (end > 0) {
    const off_t start = end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
    const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(end - start), start);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) return -1;  // the file shrank under us
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buf[i] == '\n') return start + i + 1;
    }
    end = start;
  }
  return 0;
}

}  // namespace

bool appendRecord(const std::string& path, std::string_view record, std::string* error) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    logMessage(LogLevel::Warn, "files", path + ": not a regular file where a record file belongs");
    FileUtils::instance().setAside(path);
  }
  // O_NONBLOCK: a fifo put there between the check and the open must not hang the game.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return fail(error, "open " + path + ": " + std::strerror(errno));
  auto closeAndFail = [&](std::string message) {
    ::close(fd);
    return fail(error, std::move(message));
  };
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return closeAndFail("open " + path + ": not a regular file");

  off_t size = st.st_size;
  if (size > 0) {
    char last = 0;
    if (::pread(fd, &last, 1, size - 1) != 1) return closeAndFail("read " + path + ": " + std::strerror(errno));
    if (last != '\n') {
      const off_t keep = endOfLastRecord(fd, size);
      if (keep < 0) return closeAndFail("read " + path + ": " + std::strerror(errno));
      if (::ftruncate(fd, keep) != 0) return closeAndFail("drop torn record of " + path + ": " + std::strerror(errno));
      logf(LogLevel::Warn, "files", "%s: dropped a torn last record (%lld bytes)", path.c_str(),
           static_cast<long long>(size - keep));
      size = keep;
    }
  }

  const FileSystemCalls& sys = fileSystemCalls();
  std::size_t done = 0;
  while (done < record.size()) {
    const ssize_t n = sys.write(fd, record.data() + done, record.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const std::string cause = n < 0 ? std::strerror(errno) : "no progress";
    // Cut the part that landed, so the next record does not continue it. Should this fail too,
    // the next append drops the torn tail before it writes.
    const bool cut = ::ftruncate(fd, size) == 0;
    return closeAndFail("append to " + path + ": " + cause + (cut ? "" : " (partial record left)"));
  }
  if (::close(fd) != 0) return fail(error, "close " + path + ": " + std::strerror(errno));
  return true;
}

}  // namespace engine
