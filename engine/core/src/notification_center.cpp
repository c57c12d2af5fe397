#include "engine/notification_center.h"

#include <algorithm>

namespace engine {

std::string Notification::get(const std::string& key) const {
  if (const auto* dict = std::get_if<std::map<std::string, std::string>>(&payload)) {
    auto it = dict->find(key);
    if (it != dict->end()) return it->second;
  }
  return std::string();
}

std::string Notification::text() const {
  if (const auto* s = std::get_if<std::string>(&payload)) return *s;
  return std::string();
}

NotificationCenter& NotificationCenter::instance() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
  for (Entry& e : entries_) {
    if (!e.removed && e.owner == owner && e.name == name) {
      e.callback = std::move(callback);
      return;
    }
  }
  entries_.push_back(Entry{owner, name, std::move(callback), nextId_++, false});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  for (Entry& e : entries_) {
    if (e.owner == owner && e.name == name) e.removed = true;
  }
  compact();
}

void NotificationCenter::removeAllObservers(const void* owner) {
  for (Entry& e : entries_) {
    if (e.owner == owner) e.removed = true;
  }
  compact();
}

NotificationCenter::Reused& NotificationCenter::claim(std::string_view name) {
  for (auto& r : reused_) {
    if (!r->busy && r->note.name == name) {
      r->busy = true;
      return *r;
    }
  }
  reused_.push_back(std::make_unique<Reused>());
  Reused& r = *reused_.back();
  r.note.name.assign(name);
  r.busy = true;
  return r;
}

void NotificationCenter::post(std::string_view name, NotificationPayload payload) {
  Reused& slot = claim(name);
  slot.note.payload = std::move(payload);
  dispatch(slot);
}

void NotificationCenter::postDictionary(std::string_view name, std::span<const NotificationEntry> entries) {
  Reused& slot = claim(name);
  using Dictionary = std::map<std::string, std::string>;
  auto* dict = std::get_if<Dictionary>(&slot.note.payload);
  if (!dict) dict = &slot.note.payload.emplace<Dictionary>();
  // The same keys as last time: overwrite the values in place; else build the dictionary anew.
  bool sameKeys = dict->size() == entries.size();
  for (const auto& [key, value] : entries) {
    auto it = dict->begin();
    while (it != dict->end() && it->first != key) ++it;  // a few keys: no string made to look up
    if (it == dict->end()) {
      sameKeys = false;
      break;
    }
    it->second.assign(value);
  }
  if (!sameKeys) {
    dict->clear();
    for (const auto& [key, value] : entries) (*dict)[std::string(key)] = std::string(value);
  }
  dispatch(slot);
}

void NotificationCenter::dispatch(Reused& slot) {
  const Notification& note = slot.note;
  // Entries are only marked while a post runs (compact() waits for the outermost one), so
  // indices stay valid; entries added meanwhile sit past `count` and are not called.
  const std::size_t count = entries_.size();
  ++posting_;
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].removed || entries_[i].name != note.name) continue;
    // A copy: the observer may replace or remove itself, or grow the vector, while it runs.
    Callback callback = entries_[i].callback;
    if (callback) callback(note);
  }
  --posting_;
  slot.busy = false;
  compact();
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.removed && e.name == name; }));
}

void NotificationCenter::compact() {
  if (posting_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                 entries_.end());
}

}  // namespace engine
