#pragma once
// What a script has said the host should answer: queued answers to the next alert, share, save
// and sign-in, and the brightness to report. The desktop host reads it; the runner fills it.
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace desktop {

class ScriptAnswers {
 public:
  /// The one store (created on first use, never destroyed). Main thread only.
  static ScriptAnswers& instance();

  /// Queues `value` as the answer to the next request of `kind` ("alert", "share", "save",
  /// "signin"); several answers of one kind are used in the order they were queued.
  void push(const std::string& kind, int value);
  /// Removes and returns the oldest queued answer of `kind`; nullopt when none is queued.
  std::optional<int> take(const std::string& kind);
  /// Answers of `kind` still queued.
  std::size_t pending(const std::string& kind) const;

  /// The brightness the host reports from now on (0..255).
  void setBrightness(int value) { brightness_ = value; }
  /// The scripted brightness; nullopt until a script sets one.
  std::optional<int> brightness() const { return brightness_; }

  /// Forgets every answer and the brightness (a new run, tests).
  void clear();

 private:
  ScriptAnswers() = default;
  std::map<std::string, std::deque<int>> queues_;
  std::optional<int> brightness_;
};

}  // namespace desktop
