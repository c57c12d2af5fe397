#pragma once
// Asset lookup and the writable folder.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"

namespace engine {

/// The largest saved file read (saved games and settings are a few kilobytes); a bigger one is
/// no file the game wrote, and reading it on every start would cost without end.
constexpr std::size_t kMaxSavedFileBytes = std::size_t{1} << 20;

/// What the path of a saved file holds, checked before it is read.
enum class SavedFileState {
  Absent,    ///< nothing there: start the file afresh
  Regular,   ///< a regular file within the size cap: read it
  SetAside,  ///< something else was there and has been renamed aside: start afresh
};

/// Largest file the game reads whole (pictures, sheets, fonts, master data, scripts): far above
/// any asset it ships, far below what would exhaust memory.
constexpr std::size_t kMaxInputFileBytes = 32u * 1024 * 1024;

class FileUtils {
 public:
  static FileUtils& instance();

  /// Folders searched in order for asset names (a relative name such as "textures/a.png").
  void addSearchPath(const std::string& folder);
  void setSearchPaths(std::vector<std::string> folders);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  /// The full path of an asset: absolute names are returned as they are; a relative name is
  /// looked up in the search paths; "" when no file is found.
  std::string fullPathForName(const std::string& name) const;
  /// fullPathForName written into `out` (its capacity reused, so a lookup made every few frames
  /// allocates nothing); false and `out` empty when no file is found.
  bool resolvePath(std::string_view name, std::string& out) const;
  /// True when the (full) path names an existing regular file.
  bool fileExists(const std::string& path) const;
  /// Whole content of a file (full path or asset name); nullopt when it cannot be read.
  std::optional<std::string> readFile(const std::string& pathOrName) const;
  /// The same, or why not: "<path>: not found", "not a regular file", "larger than N bytes" or
  /// the system's reason. Only regular files of at most `maxBytes` are read.
  Result<std::string> readFileResult(const std::string& pathOrName,
                                     std::size_t maxBytes = kMaxInputFileBytes) const;
  /// The same for a path as it stands (relative to the working folder; no search paths).
  static Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes = kMaxInputFileBytes);

  /// The writable folder, always ending in '/'. Set once at start; created (mode 0700, parents
  /// too) when missing. Until set it is the default below.
  const std::string& writablePath() const;
  /// Sets and creates the writable folder. False (logged) when it cannot be created.
  bool setWritablePath(const std::string& folder);
  /// $XDG_DATA_HOME/tolpi, or ~/.local/share/tolpi when XDG_DATA_HOME is unset, empty or relative.
  static std::string defaultWritablePath();

  /// Renames an unreadable file out of the way ("<path>.unreadable-<epoch>") so a fresh one can
  /// be written without losing it; returns the new name, or "" (logged) when it failed.
  std::string setAside(const std::string& path) const;
  /// Checks `path` before a saved file is read. A folder, fifo, socket or device where the file
  /// belongs, or a file above `maxBytes`, is set aside (logged with the reason) so that a fresh
  /// file can be written in its place; a fifo is never opened. A set-aside that fails is logged
  /// and reported as SetAside all the same: the caller must not read it.
  SavedFileState checkSavedFile(const std::string& path, std::size_t maxBytes = kMaxSavedFileBytes) const;

 private:
  std::vector<std::string> searchPaths_;
  mutable std::string writable_;
};

}  // namespace engine
