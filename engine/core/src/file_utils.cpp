#include "engine/file_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/seams.h"

namespace engine {
namespace {

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with mode 0700 for every folder it creates; existing folders keep their mode.
bool makeFolders(const std::string& path, std::string* error) {
  std::string partial;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    const std::size_t next = path.find('/', pos);
    const std::size_t end = next == std::string::npos ? path.size() : next;
    partial = path.substr(0, end);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0) {
      const int err = errno;
      if (err != EEXIST || !isDirectory(partial)) {
        *error = "mkdir " + partial + ": " + std::strerror(err == EEXIST ? ENOTDIR : err);
        return false;
      }
    }
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return true;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  // No home at all (a stripped service account): stay next to where we were started.
  char buf[4096];
  if (::getcwd(buf, sizeof buf)) return buf;
  return ".";
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

void FileUtils::addSearchPath(const std::string& folder) { searchPaths_.push_back(folder); }

void FileUtils::setSearchPaths(std::vector<std::string> folders) { searchPaths_ = std::move(folders); }

std::string FileUtils::fullPathForName(const std::string& name) const {
  if (name.empty()) return std::string();
  if (name[0] == '/') return name;
  for (const std::string& folder : searchPaths_) {
    std::string candidate = joined(folder, name);
    if (fileExists(candidate)) return candidate;
  }
  return std::string();
}

bool FileUtils::fileExists(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FileUtils::readFile(const std::string& pathOrName) const {
  std::string path = fullPathForName(pathOrName);
  if (path.empty() && fileExists(pathOrName)) path = pathOrName;  // a path relative to the cwd
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

const std::string& FileUtils::writablePath() const {
  if (writable_.empty()) {
    writable_ = withSlash(defaultWritablePath());
    std::string error;
    if (!makeFolders(writable_.substr(0, writable_.size() - 1), &error)) {
      logMessage(LogLevel::Error, "files", "writable folder " + writable_ + " unusable: " + error);
    }
  }
  return writable_;
}

bool FileUtils::setWritablePath(const std::string& folder) {
  if (folder.empty()) {
    logMessage(LogLevel::Error, "files", "empty writable folder");
    return false;
  }
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string error;
  if (!makeFolders(path, &error)) {
    logMessage(LogLevel::Error, "files", "writable folder " + folder + " unusable: " + error);
    return false;
  }
  writable_ = withSlash(path);
  return true;
}

std::string FileUtils::defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative value is invalid and must be ignored.
  if (xdg && xdg[0] == '/') return joined(xdg, "tolpi");
  return joined(homeFolder(), ".local/share/tolpi");
}

std::string FileUtils::setAside(const std::string& path) const {
  const std::string base = path + ".unreadable-" + std::to_string(Clock::get().now());
  std::string target = base;
  struct stat st;
  for (int n = 1; ::lstat(target.c_str(), &st) == 0 && n < 1000; ++n) target = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) {
    logMessage(LogLevel::Error, "files", "cannot set aside " + path + ": " + std::strerror(errno));
    return std::string();
  }
  logMessage(LogLevel::Warn, "files", "unreadable " + path + " kept as " + target);
  return target;
}

SavedFileState FileUtils::checkSavedFile(const std::string& path, std::size_t maxBytes) const {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return SavedFileState::Absent;
    // A link loop or the like: there is something there, and it is in the way.
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0) return SavedFileState::Absent;
    logMessage(LogLevel::Warn, "files", path + ": cannot be examined (" + std::strerror(err) + ")");
    setAside(path);
    return SavedFileState::SetAside;
  }
  std::string reason;
  if (S_ISDIR(st.st_mode)) {
    reason = "a folder";
  } else if (!S_ISREG(st.st_mode)) {
    reason = S_ISFIFO(st.st_mode) ? "a fifo" : "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    reason = std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
  } else {
    return SavedFileState::Regular;
  }
  logMessage(LogLevel::Warn, "files", path + ": " + reason + " where a saved file belongs");
  setAside(path);
  return SavedFileState::SetAside;
}

}  // namespace engine
