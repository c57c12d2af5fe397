#include "engine/saved_file.h"

#include <algorithm>
#include <array>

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

namespace {
// Dirty files of one flush, kept on the stack (there are nine saved files).
constexpr std::size_t kMaxPending = 64;
struct Pending {
  uint64_t change;
  SavedStore* store;
  std::size_t index;
};

// Flushes the dirty files of `stores` oldest change first; files past kMaxPending follow in store
// order.
bool flushInChangeOrder(SavedStore* const* list, std::size_t count) {
  std::array<Pending, kMaxPending> pending;
  std::size_t n = 0;
  bool ok = true;
  for (std::size_t s = 0; s < count; ++s) {
    for (std::size_t i = 0; i < list[s]->savedFileCount(); ++i) {
      const SavedFile& file = list[s]->savedFile(i);
      if (!file.isDirty()) continue;
      if (n < pending.size()) {
        pending[n++] = Pending{file.lastChange(), list[s], i};
      } else {
        ok = list[s]->flushSavedFile(i) && ok;
      }
    }
  }
  std::sort(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n),
            [](const Pending& a, const Pending& b) { return a.change < b.change; });
  for (std::size_t k = 0; k < n; ++k) ok = pending[k].store->flushSavedFile(pending[k].index) && ok;
  return ok;
}
}  // namespace

uint64_t SavedFile::nextChange() {
  static uint64_t changes = 0;
  return ++changes;
}

bool SavedStore::flushDirty() {
  SavedStore* self = this;
  return flushInChangeOrder(&self, 1);
}

bool flushSavedFiles() { return flushInChangeOrder(stores().data(), stores().size()); }

}  // namespace engine
