#include "engine/saved_file.h"

#include <algorithm>

#include "engine/atomic_file.h"
#include "engine/log.h"

namespace engine {
namespace {

// The stores in the order they were made. Never destroyed: a store made during start-up may
// leave it during static destruction, after a registry of static storage would be gone.
std::vector<SavedStore*>& stores() {
  static auto* list = new std::vector<SavedStore*>();
  return *list;
}

}  // namespace

bool SavedFile::write(std::string_view content) {
  WriteFailure failure;
  if (writeFileAtomically(path_, content, &failure)) {
    dirty_ = false;
    ++writes_;
    if (failureLogged_) logMessage(LogLevel::Info, "save", label_ + " written again at " + path_);
    failureLogged_ = false;
    return true;
  }
  if (std::find(loggedKinds_.begin(), loggedKinds_.end(), failure.kind) == loggedKinds_.end()) {
    loggedKinds_.push_back(failure.kind);
    failureLogged_ = true;
    logMessage(LogLevel::Error, "save",
               label_ + " not written: " + failure.message + "; kept in memory, tried again at the next save");
  }
  return false;
}

SavedStore::SavedStore() { stores().push_back(this); }

SavedStore::~SavedStore() {
  auto& list = stores();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool flushSavedFiles() {
  bool ok = true;
  for (SavedStore* store : stores()) ok = store->flushDirty() && ok;
  return ok;
}

}  // namespace engine
