// Local reminders. Each one is a transient timer of the user's session scheduler (systemd-run
// --user), so it reaches the player while the game is closed; reminders.json in the data folder is
// the record of what is scheduled. Without a scheduler the game shows a reminder only while it
// runs. Either way a reminder is for a player who is away: when the game starts or comes back to
// the foreground, every pending one is dropped, never shown late.
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "desktop/desktop_host.h"
#include "engine/atomic_file.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/seams.h"

namespace desktop {
namespace {

using Json = nlohmann::json;

constexpr const char* kSummary = "トルピ";
constexpr const char* kUnitStem = "tolpi-reminder-";
// A timer needs a delay of at least one second; a reminder due now still fires at once.
constexpr int kMinimumTimerDelaySeconds = 1;
// How often the destructor looks at a scheduler command it waits for.
constexpr auto kDrainPoll = std::chrono::milliseconds(5);

// FNV-1a, 64 bits: a short, stable name for a data folder inside unit names.
std::string folderKey(const std::string& folder) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : folder) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string key(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) key[i] = digits[hash & 0xf];
  return key;
}

// The scheduler writes these values into unit files; a path with control characters, specifier
// or escape characters, or trailing blanks would not read back the same, so it is left out.
bool fitsUnitFile(const std::string& text) {
  if (text.empty() || text.back() == ' ' || text.back() == '\t') return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '%' || c == '\\') return false;
  }
  return true;
}

// The service manager expands "$NAME" and "${NAME}" in a command's arguments; "$$" is a plain "$".
std::string withoutExpansion(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '$') out += '$';
  }
  return out;
}

std::string exitOutcome(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "stopped";
}

}  // namespace

void DesktopHost::startReminders() {
  std::string folder = dataDir_;
  if (char* real = ::realpath(dataDir_.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  unitPrefix_ = kUnitStem + folderKey(folder) + "-";
  const std::string record = folder + "/" + kRemindersFile;
  reminderCondition_ = fitsUnitFile(record) ? record : "";
  folderLabel_ = fitsUnitFile(folder) ? folder : "";

  loadReminders();
  dropAllReminders("the player is back");
  if (config_.scheduler.empty() || config_.schedulerControl.empty() || config_.notifier.empty()) {
    schedulerState_ = SchedulerState::Off;
    engine::logf(engine::LogLevel::Info, "host",
                 "reminders: no session scheduler configured; they are shown only while the game runs");
    return;
  }
  // Whatever an earlier game of this data folder left scheduled goes, even when its record was
  // lost with the folder. The answer tells whether a session scheduler is there at all.
  schedulerState_ = SchedulerState::Unknown;
  SchedulerCommand sweep;
  sweep.kind = SchedulerCommand::Kind::Sweep;
  sweep.argv = {config_.schedulerControl, "--user", "stop", unitPrefix_ + "*"};
  // Run by the first update(), once the window has shown its first frame: starting a process is
  // a few milliseconds the first picture need not wait for.
  schedulerQueue_.push_back(std::move(sweep));
}

void DesktopHost::finishReminders() {
  pumpScheduler(kSchedulerDrainSeconds);
  if (pendingSchedulerCommands() > 0) {
    engine::logf(engine::LogLevel::Warn, "host", "reminders: %zu scheduler commands unfinished at exit",
                 pendingSchedulerCommands());
  }
}

std::string DesktopHost::reminderUnit(int id) const { return unitPrefix_ + std::to_string(id); }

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

bool DesktopHost::schedulerUsable() const {
  return schedulerState_ == SchedulerState::Unknown || schedulerState_ == SchedulerState::Answering;
}

void DesktopHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
  const int64_t due = engine::Clock::get().now() + delaySeconds;
  const bool viaScheduler = schedulerUsable();
  reminders_[id] = Reminder{text, due, viaScheduler ? Delivery::Queued : Delivery::InGame};
  engine::logf(engine::LogLevel::Info, "host", "reminder %d scheduled in %d s", id, delaySeconds);
  saveReminders();
  if (!viaScheduler) return;

  std::erase_if(schedulerQueue_, [id](const SchedulerCommand& c) {
    return c.kind == SchedulerCommand::Kind::Start && c.id == id;
  });
  // A unit name is taken until its unit is gone, so the old timer of this id is stopped first.
  SchedulerCommand stop;
  stop.argv = {config_.schedulerControl, "--user", "stop", reminderUnit(id) + ".*"};
  queueScheduler(std::move(stop));

  SchedulerCommand start;
  start.kind = SchedulerCommand::Kind::Start;
  start.id = id;
  start.due = due;
  const std::string unit = reminderUnit(id);
  std::string description = std::string(kSummary) + " reminder " + std::to_string(id);
  if (!folderLabel_.empty()) description += " (" + folderLabel_ + ")";
  start.argv = {config_.scheduler,
                "--user",
                "--quiet",
                "--collect",
                "--unit=" + unit,
                "--description=" + description,
                "--on-active=" + std::to_string(std::max(delaySeconds, kMinimumTimerDelaySeconds))};
  // Once the data folder or its record is gone, the timer still fires but shows nothing.
  if (!reminderCondition_.empty())
    start.argv.push_back("--property=ConditionPathExists=" + reminderCondition_);
  start.argv.insert(start.argv.end(), {"--", config_.notifier, "--", kSummary, withoutExpansion(text)});
  queueScheduler(std::move(start));
}

void DesktopHost::cancelLocalNotification(int id) {
  auto it = reminders_.find(id);
  if (it == reminders_.end()) return;
  const bool withTimer = it->second.delivery != Delivery::InGame;
  reminders_.erase(it);
  engine::logf(engine::LogLevel::Info, "host", "reminder %d cancelled", id);
  saveReminders();
  if (!withTimer || !schedulerUsable()) return;
  std::erase_if(schedulerQueue_, [id](const SchedulerCommand& c) {
    return c.kind == SchedulerCommand::Kind::Start && c.id == id;
  });
  SchedulerCommand stop;
  stop.argv = {config_.schedulerControl, "--user", "stop", reminderUnit(id) + ".*"};
  queueScheduler(std::move(stop));
}

void DesktopHost::cameToForeground() {
  const bool timers = std::any_of(reminders_.begin(), reminders_.end(), [](const auto& entry) {
    return entry.second.delivery != Delivery::InGame;
  });
  dropAllReminders("the player is back");
  if (!timers || !schedulerUsable()) return;
  std::erase_if(schedulerQueue_,
                [](const SchedulerCommand& c) { return c.kind != SchedulerCommand::Kind::Sweep; });
  SchedulerCommand stop;
  stop.argv = {config_.schedulerControl, "--user", "stop", unitPrefix_ + "*"};
  queueScheduler(std::move(stop));
}

void DesktopHost::dropAllReminders(const char* why) {
  if (reminders_.empty()) return;
  const int64_t now = engine::Clock::get().now();
  for (const auto& [id, reminder] : reminders_) {
    if (reminder.due <= now) {
      engine::logf(engine::LogLevel::Info, "host", "reminder %d fell due while the player was away: dropped",
                   id);
    } else {
      engine::logf(engine::LogLevel::Info, "host", "reminder %d cancelled: %s", id, why);
    }
  }
  reminders_.clear();
  saveReminders();
}

void DesktopHost::showDueReminders(int64_t now) {
  lastReminderCheck_ = now;
  bool changed = false;
  for (auto it = reminders_.begin(); it != reminders_.end();) {
    const Reminder& reminder = it->second;
    // A timer not yet confirmed may still be refused; then the game shows the reminder itself.
    if (reminder.due > now || reminder.delivery == Delivery::Queued) {
      ++it;
      continue;
    }
    if (reminder.delivery == Delivery::Scheduler) {
      engine::logf(engine::LogLevel::Info, "host", "reminder %d: shown by the session scheduler", it->first);
    } else {
      engine::logf(engine::LogLevel::Info, "host", "reminder %d: %s", it->first, reminder.text.c_str());
      // "--" ends the notifier's options, so a text that starts with "-" is still shown as text.
      if (!config_.notifier.empty()) spawn({config_.notifier, "--", kSummary, reminder.text}, "reminder");
    }
    it = reminders_.erase(it);
    changed = true;
  }
  if (changed) saveReminders();
}

void DesktopHost::queueScheduler(SchedulerCommand command) {
  schedulerQueue_.push_back(std::move(command));
  pumpScheduler();
}

void DesktopHost::pumpScheduler(int waitSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    if (schedulerChild_ > 0) {
      int status = 0;
      const pid_t done = ::waitpid(schedulerChild_, &status, WNOHANG);
      if (done == 0) {
        if (waitSeconds <= 0 || std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(kDrainPoll);
        continue;
      }
      if (done < 0 && errno == EINTR) continue;
      schedulerChild_ = -1;
      const SchedulerCommand finished = std::move(schedulerRunning_);
      // ECHILD (SIGCHLD ignored by whoever started the game): the result is unknown; assume it ran.
      const bool ok = done < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
      schedulerFinished(finished, true, ok, done < 0 ? "not reaped" : exitOutcome(status));
    }
    if (schedulerQueue_.empty()) return;
    if (waitSeconds > 0 && std::chrono::steady_clock::now() >= deadline) return;
    schedulerRunning_ = std::move(schedulerQueue_.front());
    schedulerQueue_.pop_front();
    const pid_t pid = spawnChild(schedulerRunning_.argv, "reminders");
    if (pid < 0) {
      const SchedulerCommand failed = std::move(schedulerRunning_);
      schedulerFinished(failed, false, false, "cannot be run");
      continue;
    }
    schedulerChild_ = pid;
  }
}

void DesktopHost::schedulerFinished(const SchedulerCommand& command, bool started, bool ok,
                                    const std::string& outcome) {
  const std::string& program = command.argv.front();
  if (!started) {
    schedulerMissing(program + " " + outcome);
    return;
  }
  switch (command.kind) {
    case SchedulerCommand::Kind::Sweep:
      if (!ok) {
        schedulerMissing(program + " --user " + outcome);
        return;
      }
      if (schedulerState_ == SchedulerState::Unknown) {
        schedulerState_ = SchedulerState::Answering;
        engine::logf(engine::LogLevel::Info, "host",
                     "reminders go through the user session scheduler as %s* units", unitPrefix_.c_str());
      }
      break;
    case SchedulerCommand::Kind::Stop:
      if (!ok) {
        engine::logf(engine::LogLevel::Warn, "host", "reminders: stopping %s: %s %s",
                     command.argv.back().c_str(), program.c_str(), outcome.c_str());
      }
      break;
    case SchedulerCommand::Kind::Start: {
      auto it = reminders_.find(command.id);
      const bool current =
          it != reminders_.end() && it->second.due == command.due && it->second.delivery == Delivery::Queued;
      if (ok) {
        if (current) it->second.delivery = Delivery::Scheduler;
        break;
      }
      engine::logf(engine::LogLevel::Warn, "host",
                   "reminder %d: the session scheduler refused it (%s %s); shown only while the game runs",
                   command.id, program.c_str(), outcome.c_str());
      if (current) it->second.delivery = Delivery::InGame;
      break;
    }
  }
}

void DesktopHost::schedulerMissing(const std::string& reason) {
  schedulerQueue_.clear();
  for (auto& [id, reminder] : reminders_) {
    if (reminder.delivery == Delivery::Queued) reminder.delivery = Delivery::InGame;
  }
  if (schedulerState_ == SchedulerState::Missing) return;
  schedulerState_ = SchedulerState::Missing;
  engine::logf(engine::LogLevel::Warn, "host",
               "no user session scheduler answers (%s): reminders are shown only while the game runs",
               reason.c_str());
}

}  // namespace desktop
