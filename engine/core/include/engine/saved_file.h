#pragma once
// Saved state written at most once per file per step.
//
// A store of saved state (the settings store, the saved game) keeps its values in memory, marks a
// file dirty when a value of it changes and writes each dirty file once, with the atomic writer,
// when the saved files are flushed. Reads always see memory, so a value set during a step reads
// back at once. flushSavedFiles() flushes every store; it runs
//   - at the very end of Director::step (after the updates, timers, actions, the scene change and
//     the pool drain; the host's queued answers are posted before the step, so they are in);
//   - when the app goes to the background (AppShell), which closing the window does too;
//   - when the desktop program ends (Runner::finish: --frames / --seconds, the script's end);
//   - before a store reads its files from disk again.
// So a kill -9 leaves on disk what the last completed step wrote. A failed write keeps its file
// dirty and is tried again at the next flush; each kind of failure of a file is logged once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One file of saved state: where it goes, whether memory holds changes it lacks, and the
/// failures seen while writing it.
class SavedFile {
 public:
  /// `label` names the file in the log ("settings.plist", "game_data").
  explicit SavedFile(std::string label) : label_(std::move(label)) {}

  /// Memory changed: the file at `path` is written at the next flush. The path is the one of the
  /// latest change, so changes made before the writable folder moved never land in the new one
  /// unless they are changed again there.
  void markDirty(const std::string& path) {
    dirty_ = true;
    lastChange_ = nextChange();
    if (path_ != path) path_ = path;
  }
  bool isDirty() const { return dirty_; }
  /// Rank of this file's latest change among every change of every saved file (larger: later).
  uint64_t lastChange() const { return lastChange_; }
  /// Where the next write goes (empty before the first change).
  const std::string& path() const { return path_; }

  /// Writes `render()` when dirty. True when the file is now up to date (also when it was clean);
  /// false when the write failed: the file stays dirty, the failure is logged when its kind is
  /// new for this file, and the next flush tries again.
  template <typename Render>
  bool flush(Render&& render) {
    if (!dirty_) return true;
    return write(render());
  }

  /// Atomic writes this file completed (tests and benchmarks count the writes per step with it).
  int writesDone() const { return writes_; }

 private:
  bool write(std::string_view content);
  static uint64_t nextChange();

  std::string label_;
  std::string path_;
  bool dirty_ = false;
  uint64_t lastChange_ = 0;
  int writes_ = 0;
  // Kinds of failure already logged, and whether the current run of failures logged one (then
  // the next success says that the file is saved again).
  std::vector<std::string> loggedKinds_;
  bool failureLogged_ = false;
};

/// A store holding SavedFiles. It registers itself on construction and leaves on destruction.
class SavedStore {
 public:
  SavedStore();
  virtual ~SavedStore();
  SavedStore(const SavedStore&) = delete;
  SavedStore& operator=(const SavedStore&) = delete;

  /// The store's files (the same ones for the store's whole life).
  virtual std::size_t savedFileCount() const = 0;
  virtual const SavedFile& savedFile(std::size_t i) const = 0;
  /// Writes file `i` when it is dirty; false when the write failed (it stays dirty).
  virtual bool flushSavedFile(std::size_t i) = 0;

  /// Writes each dirty file of the store once, in the order of their latest changes; false when
  /// one of them could not be written.
  bool flushDirty();
};

/// Writes every dirty file of every registered store once, in the order of the files' latest
/// changes. A kill during the flush then leaves what a kill at some point of the step would have
/// left when every change was written at once: the death recorded before the generation that
/// follows it, not the other way round. False when a write failed (its file stays dirty for the
/// next flush).
bool flushSavedFiles();

}  // namespace engine
