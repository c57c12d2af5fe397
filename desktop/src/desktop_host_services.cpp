// Game services kept locally (sign-in state, unlocked achievements, best scores) and analytics
// appended as JSON lines; both files live in the data folder.
#include <nlohmann/json.hpp>

#include <ctime>

#include "desktop/desktop_host.h"
#include "engine/append_log.h"
#include "engine/atomic_file.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/seams.h"
#include "host/NativeEntryPoints.h"

namespace desktop {
namespace {

using Json = nlohmann::json;

std::string dumpJson(const Json& value, int indent) {
  // Replace rather than throw on text that is not UTF-8: a stray byte must not lose the record.
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Scores count tenths of a kilogram: 123 gives 123 / 10 = 12 and 123 % 10 = 3, so "12.3kg", and 7
// gives "0.7kg". A negative score is returned as the bare number, because division and remainder
// would both carry the sign: -15 would read "-1.-5kg".
std::string scoreText(int score) {
  if (score < 0) return std::to_string(score);
  return std::to_string(score / 10) + "." + std::to_string(score % 10) + "kg";
}

// A local date and time of the game clock, "2026/01/01 09:00".
std::string dateText(int64_t when) {
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm local{};
  ::localtime_r(&t, &local);
  // The format yields 16 characters for a four-digit year, so 32 bytes leave room for the
  // terminator.
  char out[32];
  std::strftime(out, sizeof out, "%Y/%m/%d %H:%M", &local);
  return out;
}

}  // namespace

// Clears the state first, so a second load never mixes with the first. Each field is checked for
// its type and skipped if it is wrong, so one bad entry does not cost the rest. A file that cannot
// be read, parsed or taken as an object goes to the catch block.
void DesktopHost::loadGameServices() {
  signedIn_ = false;
  achievements_.clear();
  unlockedAt_.clear();
  bestScores_.clear();
  bestGenerations_.clear();
  const std::string path = dataDir_ + kGameServicesFile;
  auto& files = engine::FileUtils::instance();
  // A first run ends here with the cleared state and no warning.
  if (files.checkSavedFile(path) != engine::SavedFileState::Regular) return;
  auto content = files.readFile(path);
  try {
    // Thrown so that an unreadable file takes the same path as broken JSON.
    if (!content) throw std::runtime_error("cannot be read");
    const Json root = Json::parse(*content);
    if (!root.is_object()) throw std::runtime_error("not an object");
    if (root.contains("signed_in") && root["signed_in"].is_boolean())
      signedIn_ = root["signed_in"].get<bool>();
    if (root.contains("achievements") && root["achievements"].is_array()) {
      for (const Json& id : root["achievements"]) {
        if (id.is_string()) achievements_.insert(id.get<std::string>());
      }
    }
    if (root.contains("leaderboards") && root["leaderboards"].is_object()) {
      for (const auto& [id, score] : root["leaderboards"].items()) {
        if (score.is_number_integer()) bestScores_[id] = score.get<int>();
      }
    }
    // Added later: files without them still load, the dates and generations unknown.
    if (root.contains("unlocked_at") && root["unlocked_at"].is_object()) {
      for (const auto& [id, when] : root["unlocked_at"].items()) {
        // A date is kept only for an achievement already loaded, so the achievements must be read
        // before this block.
        if (when.is_number_integer() && achievements_.count(id)) unlockedAt_[id] = when.get<int64_t>();
      }
    }
    if (root.contains("leaderboard_generations") && root["leaderboard_generations"].is_object()) {
      for (const auto& [id, generation] : root["leaderboard_generations"].items()) {
        // Likewise depends on the leaderboards having been read: a generation without a score is
        // dropped.
        if (generation.is_number_integer() && bestScores_.count(id)) bestGenerations_[id] = generation.get<int>();
      }
    }
  } catch (const std::exception& e) {
    engine::logf(engine::LogLevel::Warn, "host", "%s: %s: starting signed out with nothing stored",
                 path.c_str(), e.what());
    // The next save writes to this same path, so the unusable file is dealt with before that can
    // happen.
    files.setAside(path);
    // An exception may come after some fields were filled in, so everything is reset again rather
    // than left half loaded.
    signedIn_ = false;
    achievements_.clear();
    unlockedAt_.clear();
    bestScores_.clear();
    bestGenerations_.clear();
  }
}

// Writes the whole state each time, not just the change. If it fails, the change stays in memory
// and goes out with the next save that succeeds.
bool DesktopHost::saveGameServices() {
  // Starting from an explicit object makes an empty map come out as {} instead of null.
  Json boards = Json::object();
  for (const auto& [id, score] : bestScores_) boards[id] = score;
  Json generations = Json::object();
  for (const auto& [id, generation] : bestGenerations_) generations[id] = generation;
  Json dates = Json::object();
  for (const auto& [id, when] : unlockedAt_) dates[id] = when;
  // Each inner pair begins with a string, so the JSON library builds an object from this list, not
  // an array. The achievements become an array of ids, the form the loader expects.
  const Json root{{"signed_in", signedIn_},
                  {"achievements", achievements_},
                  {"unlocked_at", std::move(dates)},
                  {"leaderboards", std::move(boards)},
                  {"leaderboard_generations", std::move(generations)}};
  std::string error;
  if (!engine::writeFileAtomically(dataDir_ + kGameServicesFile, dumpJson(root, 2) + "\n", &error)) {
    engine::logf(engine::LogLevel::Error, "host", "game services not saved: %s", error.c_str());
    return false;
  }
  return true;
}

// Status 0 means success. Any other status leaves the stored state as it was, and the file is
// written only when the state changes. The flag is set before the game is told, so a query made
// during that call already sees the new state.
void DesktopHost::signedInAnswer(int status, int target) {
  if (status == 0 && !signedIn_) {
    signedIn_ = true;
    saveGameServices();
  }
  engine::logf(engine::LogLevel::Info, "host", "sign-in finished: status %d", status);
  googlePlayGameServicesSignInCompleted(status, target);
}

// Silent sign-in succeeds only for a player who signed in before; otherwise it stays quiet,
// as a silent attempt must never ask anything.
void DesktopHost::googlePlayGameServicesTrySigningInSilently(int target, const std::string&) {
  if (signedIn_) post(Op::SignIn, 0, target);
}

// The desktop's profile is the local one: signing in needs no account, so it is answered at once.
void DesktopHost::googlePlayGameServicesSignIn(int target, const std::string&) {
  // A scripted answer replaces the default success and may be a failure status. Neither path sets
  // signedIn_ here; signedInAnswer does that.
  if (auto answer = scripted("signin")) {
    post(Op::SignIn, *answer, target);
    return;
  }
  post(Op::SignIn, 0, target);
}

void DesktopHost::googlePlayGameServicesSignOut() {
  engine::logf(engine::LogLevel::Info, "host", "signed out");
  if (!signedIn_) return;
  signedIn_ = false;
  saveGameServices();
}

bool DesktopHost::googlePlayGameServicesIsSignedIn() { return signedIn_; }

// Keeps the highest score per leaderboard. With a best of 120, another 120 is ignored and keeps
// its first generation, while 121 replaces it and is saved.
void DesktopHost::googlePlayGameServicesUpdateLeaderboard(const std::string& id, int score) {
  if (id.empty()) {
    engine::logf(engine::LogLevel::Warn, "host", "leaderboard score %d without a leaderboard id: ignored",
                 score);
    return;
  }
  // Uses find because indexing would insert a 0, and a first score of 0 or less would then be
  // lost.
  auto it = bestScores_.find(id);
  if (it != bestScores_.end() && it->second >= score) return;
  bestScores_[id] = score;
  if (config_.generation) bestGenerations_[id] = config_.generation();
  engine::logf(engine::LogLevel::Info, "host", "leaderboard %s: new best %d", id.c_str(), score);
  saveGameServices();
}

void DesktopHost::googlePlayGameServicesShowLeaderboards() {
  std::string text;
  for (const auto& [id, score] : bestScores_) {
    if (!text.empty()) text += "\n\n";
    // With a score of 123 and generation 3 the entry reads "最高体重: 12.3kg（3代目）", with the
    // leaderboard id on the next line.
    text += "最高体重: " + scoreText(score);
    if (auto g = bestGenerations_.find(id); g != bestGenerations_.end())
      text += "（" + std::to_string(g->second) + "代目）";
    text += "\n" + id;
  }
  showInfo("ランキング", text.empty() ? "まだ記録がありません。" : text);
}

// Lists the configured achievements in their given order, then unlocked ones the configuration
// does not name. The count at the top covers both kinds of unlocked achievement.
void DesktopHost::onShowAchievementsRequested() {
  std::string text = "解除した実績: " + std::to_string(achievements_.size());
  std::set<std::string> listed;
  auto line = [&](const std::string& id, const std::string& name) {
    // Remembered so that the second loop does not repeat this id.
    listed.insert(id);
    text += "\n" + name + ": ";
    if (!achievements_.count(id)) {
      text += "未解除";
      return;
    }
    text += "解除";
    // An achievement loaded from a file without dates shows as unlocked with no date.
    if (auto when = unlockedAt_.find(id); when != unlockedAt_.end()) text += "（" + dateText(when->second) + "）";
  };
  // The callback is optional; without it only unlocked achievements appear, under their ids.
  const std::vector<AchievementEntry> all =
      config_.achievements ? config_.achievements() : std::vector<AchievementEntry>{};
  for (const AchievementEntry& a : all) {
    if (!a.id.empty()) line(a.id, a.name.empty() ? a.id : a.name);
  }
  for (const std::string& id : achievements_) {
    if (!listed.count(id)) line(id, id);
  }
  showInfo("実績", text);
}

void DesktopHost::unlockAchievement(const std::string& id) {
  if (id.empty()) {
    engine::logf(engine::LogLevel::Warn, "host", "achievement without an id: ignored");
    return;
  }
  // Insert reports false for an id already present, so a repeated unlock keeps the first date and
  // does not rewrite the file.
  if (!achievements_.insert(id).second) return;
  unlockedAt_[id] = engine::Clock::get().now();
  engine::logf(engine::LogLevel::Info, "host", "achievement unlocked: %s", id.c_str());
  saveGameServices();
}

// The caller supplies the trailing newline. A failure is logged and returned, but the tracking
// methods ignore it, so lost analytics do not disturb the game.
bool DesktopHost::appendAnalytics(const std::string& line) {
  std::string error;
  if (!engine::appendRecord(dataDir_ + kAnalyticsFile, line, &error)) {
    engine::logf(engine::LogLevel::Warn, "host", "analytics record not written: %s", error.c_str());
    return false;
  }
  return true;
}

void DesktopHost::trackScreenView(const std::string& name) {
  const Json record{{"time", engine::Clock::get().now()}, {"type", "screen_view"}, {"name", name}};
  // Indent -1 puts the record on one line, and JSON escapes any newline inside the name, so one
  // record stays one line.
  appendAnalytics(dumpJson(record, -1) + "\n");
}

void DesktopHost::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                             int value) {
  // The library's default object sorts its keys, so the fields are written alphabetically,
  // starting with "action", whatever their order here.
  const Json record{{"time", engine::Clock::get().now()},
                    {"type", "event"},
                    {"category", category},
                    {"action", action},
                    {"label", label},
                    {"value", value}};
  appendAnalytics(dumpJson(record, -1) + "\n");
}

}  // namespace desktop
