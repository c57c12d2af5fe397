#pragma once
// Named notifications within the main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// What a notification carries: nothing, a text, or a dictionary of texts.
using NotificationPayload = std::variant<std::monostate, std::string, std::map<std::string, std::string>>;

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
  void post(const std::string& name, NotificationPayload payload = {});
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
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int posting_ = 0;
  void compact();
};

}  // namespace engine
