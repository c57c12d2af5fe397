#pragma once
// Named notifications within the main loop.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// What a notification carries: nothing, a text, or a dictionary of texts.
using NotificationPayload = std::variant<std::monostate, std::string, std::map<std::string, std::string>>;
/// One entry of a dictionary payload given to postDictionary.
using NotificationEntry = std::pair<std::string_view, std::string_view>;

struct Notification {
  std::string name;
  NotificationPayload payload;
  /// Text of a dictionary entry ("" when absent or when the payload is not a dictionary).
  std::string get(const std::string& key) const;
  /// The payload when it is a text, else "".
  std::string text() const;
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;
  static NotificationCenter& instance();

  /// Observes `name` on behalf of `owner` (any address identifying the observer). An owner may
  /// observe a name once; a second call replaces the callback.
  void addObserver(const void* owner, const std::string& name, Callback callback);
  /// Removes one observation. Safe during a post: a removed observer is not called afterwards.
  void removeObserver(const void* owner, const std::string& name);
  /// Removes every observation of `owner`.
  void removeAllObservers(const void* owner);
  /// Calls the observers of `name` in the order they were added. Observers added during the
  /// post are not called by it; observers removed during it are skipped.
  /// The notification handed to the observers is kept per name and reused, so posting the same
  /// name again (a once-a-second tick) allocates nothing.
  void post(std::string_view name, NotificationPayload payload = {});
  /// post() with a dictionary of `entries`, written into the reused notification's dictionary
  /// in place (no allocation when the keys are those of the last post of `name`).
  void postDictionary(std::string_view name, std::span<const NotificationEntry> entries);
  void postDictionary(std::string_view name, std::initializer_list<NotificationEntry> entries) {
    postDictionary(name, std::span<const NotificationEntry>(entries.begin(), entries.size()));
  }
  /// Number of observers of `name` (tests).
  std::size_t observerCount(const std::string& name) const;

 private:
  struct Entry {
    const void* owner;
    std::string name;
    Callback callback;
    uint64_t id;
    bool removed = false;
  };
  struct Reused {
    Notification note;
    bool busy = false;  // being posted (a post of the same name from an observer takes another)
  };
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<Reused>> reused_;
  uint64_t nextId_ = 1;
  int posting_ = 0;
  Reused& claim(std::string_view name);
  void dispatch(Reused& slot);
  void compact();
};

}  // namespace engine
