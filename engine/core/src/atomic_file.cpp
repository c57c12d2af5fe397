#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "engine/log.h"
#include "engine/seams.h"

namespace engine {
namespace {

// Fills `failure` (when given) with the message and its kind; always false.
bool fail(WriteFailure* failure, std::string message, std::string kind) {
  if (failure) {
    failure->message = std::move(message);
    failure->kind = std::move(kind);
  }
  return false;
}

// The failure of a system call: the step and path in the message, the step alone in the kind.
bool failCall(WriteFailure* failure, const std::string& step, const std::string& path, int err) {
  return fail(failure, step + " " + path + ": " + std::strerror(err), step + ": " + std::strerror(err));
}

constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kTempMark = ".tmp.";

// True for ".<name>.tmp.XXXXXX", the names writeFileAtomically gives its temporary files.
bool isTemporaryName(std::string_view name) {
  if (name.size() < 1 + 1 + kTempMark.size() + kSuffixLength || name[0] != '.') return false;
  const std::string_view suffix = name.substr(name.size() - kSuffixLength);
  for (char c : suffix) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return name.substr(name.size() - kSuffixLength - kTempMark.size(), kTempMark.size()) == kTempMark;
}

// A private generator: the game's Random seam must not be drawn from by saving, or a seeded
// run would change with every write.
std::string randomSuffix() {
  static std::mt19937 gen{std::random_device{}() ^ static_cast<uint32_t>(::getpid())};
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(kSuffixLength, 'x');
  for (char& c : s) c = kChars[gen() % (sizeof kChars - 1)];
  return s;
}

const FileSystemCalls kSystemCalls{::write, ::fsync, ::rename};
const FileSystemCalls* installedCalls = &kSystemCalls;

}  // namespace

const FileSystemCalls& fileSystemCalls() { return *installedCalls; }

void setFileSystemCallsForTesting(const FileSystemCalls* calls) {
  installedCalls = calls ? calls : &kSystemCalls;
}

int removeStaleTemporaries(const std::string& folder, int64_t minAgeSeconds) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const int64_t now = Clock::get().now();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name)) continue;
    const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + entry->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - static_cast<int64_t>(st.st_mtime) < minAgeSeconds) continue;
    if (::unlink(path.c_str()) == 0) {
      ++removed;
      logMessage(LogLevel::Info, "files", "removed " + path + ", left by a write that never finished");
    }
  }
  ::closedir(dir);
  return removed;
}

bool writeFileAtomically(const std::string& path, std::string_view content, std::string* error) {
  WriteFailure failure;
  const bool ok = writeFileAtomically(path, content, &failure);
  if (!ok && error) *error = std::move(failure.message);
  return ok;
}

bool writeFileAtomically(const std::string& path, std::string_view content, WriteFailure* failure) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {
    return fail(failure, "bad file name in '" + path + "'", "bad file name");
  }

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "/." + base + ".tmp." + randomSuffix();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST && errno != EINTR) return failCall(failure, "create temporary file", temp, errno);
  }
  if (fd < 0) return fail(failure, "create temporary file in " + folder + ": no free name", "no free temporary name");

  auto abandon = [&](const std::string& step, int err) {
    ::unlink(temp.c_str());
    return failCall(failure, step, temp, err);
  };

  const FileSystemCalls& sys = fileSystemCalls();
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = sys.write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return abandon("write", err);
    }
    if (n == 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(failure, "write " + temp + ": no progress", "write: no progress");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }

  // A failed fsync may have dropped the dirty pages already; retrying could report success
  // for data that never reached the disk, so it is final.
  if (sys.fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return abandon("fsync", err);
  }
  // close() is not retried either: on Linux the descriptor is gone even after EINTR.
  if (::close(fd) != 0) return abandon("close", errno);

  if (sys.rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail(failure, "rename to " + path + " from " + temp + ": " + std::strerror(err),
                std::string("rename: ") + std::strerror(err));
  }

  const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return failCall(failure, "open folder for fsync (file already replaced)", folder, errno);
  if (sys.fsync(dirfd) != 0) {
    const int err = errno;
    ::close(dirfd);
    return failCall(failure, "fsync of folder (file already replaced)", folder, err);
  }
  ::close(dirfd);
  return true;
}

}  // namespace engine
