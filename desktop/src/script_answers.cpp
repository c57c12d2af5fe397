/*
 * Holds scripted integer answers in one first-in, first-out queue per kind, filled by push() and
 * emptied by take(), which gives nullopt when none waits; clear() also resets the brightness.
 */
#include "desktop/script_answers.h"

namespace desktop {

ScriptAnswers& ScriptAnswers::instance() {
  // Never deleted, so it stays usable while static objects are destroyed.
  static ScriptAnswers* answers = new ScriptAnswers;
  return *answers;
}

void ScriptAnswers::push(const std::string& kind, int value) { queues_[kind].push_back(value); }

std::optional<int> ScriptAnswers::take(const std::string& kind) {
  auto it = queues_.find(kind);
  if (it == queues_.end() || it->second.empty()) return std::nullopt;
  int value = it->second.front();
  it->second.pop_front();
  return value;
}

std::size_t ScriptAnswers::pending(const std::string& kind) const {
  auto it = queues_.find(kind);
  return it == queues_.end() ? 0 : it->second.size();
}

void ScriptAnswers::clear() {
  queues_.clear();
  brightness_.reset();
}

}  // namespace desktop
