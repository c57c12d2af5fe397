#pragma once
// Counts the atomic writes of each file at the writers' system-call seam: every completed atomic
// write renames its temporary file over the target once. The real calls do the work.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/atomic_file.h"

class WriteCounter {
 public:
  WriteCounter() {
    counts().clear();
    engine::setFileSystemCallsForTesting(&kCalls);
  }
  ~WriteCounter() { engine::setFileSystemCallsForTesting(nullptr); }
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;

  /// Completed writes of the file named `name` (its last path component) since the last clear.
  int of(const std::string& name) const {
    auto it = counts().find(name);
    return it == counts().end() ? 0 : it->second;
  }
  /// Every file written since the last clear, with its count.
  const std::map<std::string, int>& all() const { return counts(); }
  void clear() { counts().clear(); }

 private:
  static std::map<std::string, int>& counts() {
    static std::map<std::string, int> byName;
    return byName;
  }
  static int countingRename(const char* from, const char* to) {
    const int rc = std::rename(from, to);
    if (rc == 0) {
      const std::string target = to;
      const std::size_t slash = target.rfind('/');
      ++counts()[slash == std::string::npos ? target : target.substr(slash + 1)];
    }
    return rc;
  }
  static inline const engine::FileSystemCalls kCalls{::write, ::fsync, countingRename};
};
