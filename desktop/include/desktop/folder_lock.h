#pragma once
// One game per data folder: two copies writing one saved game would undo each other's saves.
#include <string>

namespace desktop {

/// An exclusive lock on a data folder, held as long as this object lives. The lock is an
/// advisory flock(2) on the file kFileName in the folder, so the system drops it when the
/// process ends in any way (a killed copy never leaves a lock that blocks the next start); the
/// file itself stays and holds the pid of the last holder, for the message.
class FolderLock {
 public:
  static constexpr const char* kFileName = ".tolpi.lock";
  enum class Outcome { Locked, Busy, Failed };

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  /// Locks `folder` (it must exist) without waiting. Busy: another process holds it, `detail`
  /// names its pid when known. Failed: the lock file cannot be made or locked, `detail` says why.
  Outcome acquire(const std::string& folder, std::string* detail);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace desktop
