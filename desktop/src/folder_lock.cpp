#include "desktop/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace desktop {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
}

FolderLock::Outcome FolderLock::acquire(const std::string& folder, std::string* detail) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kFileName;
  // Close-on-exec: a browser or notifier started by the game must not keep the lock alive.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (detail) *detail = "cannot open " + path + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char buf[32] = {};
      const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      const int pid = n > 0 ? std::atoi(buf) : 0;
      if (detail) *detail = pid > 0 ? "process " + std::to_string(pid) : "another process";
      ::close(fd);
      return Outcome::Busy;
    }
    if (detail) *detail = "cannot lock " + path + ": " + std::strerror(err);
    ::close(fd);
    return Outcome::Failed;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Only a refused copy's message reads the pid: the lock holds even if writing it fails.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  fd_ = fd;
  return Outcome::Locked;
}

}  // namespace desktop
