// Local reminders: a small JSON file in the data folder, checked while the game runs and at start.
// The desktop has no service that outlives the game, so a reminder that falls due while it is closed
// is shown at the next start.
#include <nlohmann/json.hpp>

#include "desktop/desktop_host.h"
#include "engine/atomic_file.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/seams.h"

namespace desktop {
namespace {

using Json = nlohmann::json;

constexpr const char* kSummary = "トルピ";

}  // namespace

void DesktopHost::loadReminders() {
  reminders_.clear();
  const std::string path = dataDir_ + kRemindersFile;
  auto& files = engine::FileUtils::instance();
  if (files.checkSavedFile(path) != engine::SavedFileState::Regular) return;
  auto content = files.readFile(path);
  try {
    if (!content) throw std::runtime_error("cannot be read");
    const Json root = Json::parse(*content);
    if (!root.is_object() || !root.contains("reminders") || !root["reminders"].is_array()) {
      throw std::runtime_error("no \"reminders\" array");
    }
    std::size_t index = 0;
    for (const Json& entry : root["reminders"]) {
      if (entry.is_object() && entry.contains("id") && entry["id"].is_number_integer() &&
          entry.contains("text") && entry["text"].is_string() && entry.contains("due") &&
          entry["due"].is_number_integer()) {
        reminders_[entry["id"].get<int>()] =
            Reminder{entry["text"].get<std::string>(), entry["due"].get<int64_t>()};
      } else {
        engine::logf(engine::LogLevel::Warn, "host", "%s: reminder %zu is malformed: skipped", path.c_str(),
                     index);
      }
      ++index;
    }
  } catch (const std::exception& e) {
    engine::logf(engine::LogLevel::Warn, "host", "%s: %s: starting without reminders", path.c_str(),
                 e.what());
    files.setAside(path);
    reminders_.clear();
  }
}

bool DesktopHost::saveReminders() {
  Json list = Json::array();
  for (const auto& [id, reminder] : reminders_) {
    list.push_back(Json{{"id", id}, {"text", reminder.text}, {"due", reminder.due}});
  }
  const std::string content =
      Json{{"reminders", std::move(list)}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  std::string error;
  if (!engine::writeFileAtomically(dataDir_ + kRemindersFile, content, &error)) {
    engine::logf(engine::LogLevel::Error, "host", "reminders not saved: %s", error.c_str());
    return false;
  }
  return true;
}

void DesktopHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
  const int64_t due = engine::Clock::get().now() + delaySeconds;
  reminders_[id] = Reminder{text, due};
  engine::logf(engine::LogLevel::Info, "host", "reminder %d scheduled in %d s", id, delaySeconds);
  saveReminders();
}

void DesktopHost::cancelLocalNotification(int id) {
  if (reminders_.erase(id) == 0) return;
  engine::logf(engine::LogLevel::Info, "host", "reminder %d cancelled", id);
  saveReminders();
}

void DesktopHost::showDueReminders(int64_t now) {
  lastReminderCheck_ = now;
  bool changed = false;
  for (auto it = reminders_.begin(); it != reminders_.end();) {
    if (it->second.due > now) {
      ++it;
      continue;
    }
    const std::string& text = it->second.text;
    engine::logf(engine::LogLevel::Info, "host", "reminder %d: %s", it->first, text.c_str());
    // "--" ends the notifier's options, so a text that starts with "-" is still shown as text.
    if (!config_.notifier.empty()) spawn({config_.notifier, "--", kSummary, text}, "reminder");
    it = reminders_.erase(it);
    changed = true;
  }
  if (changed) saveReminders();
}

}  // namespace desktop
