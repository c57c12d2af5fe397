/*
 * Finds, reads and sets aside files, and picks the folder that saved data goes to. Reads resolve a
 * name through the search paths in order, then open it once and do all checks on that descriptor.
 * The writable folder is worked out and created on first use unless setWritablePath has set one
 * before. checkSavedFile tells whether a path can be read as a saved file, and uses setAside to
 * rename whatever is in the way, so its content is kept.
 */
#include "engine/file_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/seams.h"

namespace engine {
namespace {

// An empty folder becomes "/", unlike in joined, where it leaves the bare name.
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
  // For "/a/b" the first pass yields an empty prefix, which is skipped; the next ones create "/a"
  // and "/a/b". A doubled slash only tries the same folder again.
  while (pos <= path.size()) {
    const std::size_t next = path.find('/', pos);
    const std::size_t end = next == std::string::npos ? path.size() : next;
    partial = path.substr(0, end);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0) {
      // Saved at once, because the stat inside isDirectory can overwrite errno.
      const int err = errno;
      // An existing folder is fine; an existing file of that name is reported as "not a directory"
      // rather than "exists".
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
  // A relative HOME is passed over in favour of the password database, as the result must not
  // depend on the working folder.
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
  std::string path;
  // The result can be ignored: path is left empty when nothing is found.
  resolvePath(name, path);
  return path;
}

// The first search path that has the file wins. An absolute name is returned without checking that
// it exists, so true does not promise a readable file. out can be reused between calls, which
// saves allocations; it is empty whenever the result is false.
bool FileUtils::resolvePath(std::string_view name, std::string& out) const {
  out.clear();
  if (name.empty()) return false;
  if (name[0] == '/') {
    out.assign(name);
    return true;
  }
  for (const std::string& folder : searchPaths_) {
    // As joined(folder, name), built in place.
    out.assign(folder);
    if (!folder.empty() && folder.back() != '/') out += '/';
    out.append(name);
    if (fileExists(out)) return true;
  }
  out.clear();
  return false;
}

bool FileUtils::fileExists(const std::string& path) const {
  struct stat st;
  // stat follows links, so a link to a regular file counts, while a folder or a dangling link does
  // not.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FileUtils::readFile(const std::string& pathOrName) const {
  Result<std::string> r = readFileResult(pathOrName);
  if (!r.ok()) return std::nullopt;
  return std::move(r.value);
}

Result<std::string> FileUtils::readFileResult(const std::string& pathOrName, std::size_t maxBytes) const {
  std::string path = fullPathForName(pathOrName);
  // Not found in the search paths: the name as it stands (relative to the working folder).
  return readRegularFile(path.empty() ? pathOrName : path, maxBytes);
}

Result<std::string> FileUtils::readRegularFile(const std::string& path, std::size_t maxBytes) {
  using R = Result<std::string>;
  if (path.empty()) return R::failure("(no file name): not found");
  // Non-blocking, so that a FIFO put in a file's place cannot hang the open; the check below
  // refuses it anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return R::failure(errorAt(path, "", errno == ENOENT ? "not found" : std::strerror(errno)));
  struct stat st;
  // Asks the open descriptor, not the path, so the answer is about the very file that is read
  // below even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return R::failure(errorAt(path, "", "not a regular file"));
  }
  auto tooLarge = [&] {
    ::close(fd);
    return R::failure(errorAt(path, "", "larger than " + std::to_string(maxBytes) + " bytes"));
  };
  // Checked before the reserve, so an oversized file costs no memory. A file of exactly maxBytes
  // passes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken before close, which may change errno.
      const int err = errno;
      ::close(fd);
      return R::failure(errorAt(path, "", std::strerror(err)));
    }
    // The end is where read says it is, not at st_size, so a file that shrinks meanwhile gives a
    // shorter result and no error.
    if (n == 0) break;
    // A file that grows while it is read is held to the same cap.
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return R::success(std::move(content));
}

const std::string& FileUtils::writablePath() const {
  // Worked out once. If the folder cannot be created the error is logged and the path is returned
  // all the same; later calls neither retry nor log again.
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
  // writable_ changes only after the folders exist, so a failed call leaves the former folder in
  // use.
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

// Renames within the same folder and returns the new path, or an empty string when the rename
// fails. For "save" at clock value 100 the name is "save.unreadable-100", then
// "save.unreadable-100-1" if that is taken.
std::string FileUtils::setAside(const std::string& path) const {
  const std::string base = path + ".unreadable-" + std::to_string(Clock::get().now());
  std::string target = base;
  struct stat st;
  // lstat, so that a dangling link also counts as a taken name.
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
    // A link whose target is missing also ends here, since stat follows it.
    if (err == ENOENT) return SavedFileState::Absent;
    // A link loop or the like: there is something there, and it is in the way.
    struct stat link;
    // Not even the entry itself can be examined, so there is nothing to move.
    if (::lstat(path.c_str(), &link) != 0) return SavedFileState::Absent;
    logMessage(LogLevel::Warn, "files", path + ": cannot be examined (" + std::strerror(err) + ")");
    setAside(path);
    return SavedFileState::SetAside;
  }
  std::string reason;
  // The type is tested before the size, because the size of a folder or fifo says nothing about
  // saved content.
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
