/*
 * Loads the JSON settings on first use and answers lookups from the parsed tree. Every named
 * getter goes through text(), which gives the caller's fallback when a key is absent, so a missing
 * or broken file needs no special handling elsewhere.
 */
#include "host/AppConfig.h"

#include "engine/file_utils.h"
#include "engine/log.h"

AppConfig& AppConfig::get() {
  static AppConfig config;
  return config;
}

AppConfig::AppConfig() { reload(); }

void AppConfig::reload() {
  // Clearing first means each early return below leaves an empty object, so a failed reload drops
  // the earlier settings and lookups fall back to defaults.
  root_ = nlohmann::json::object();
  loaded_ = false;
  const auto& files = engine::FileUtils::instance();
  std::string path = files.fullPathForName(kFileName);
  if (path.empty()) {
    engine::logf(engine::LogLevel::Warn, "config", "%s not found: using built-in defaults", kFileName);
    return;
  }
  auto text = files.readFile(path);
  if (!text) {
    engine::logf(engine::LogLevel::Warn, "config", "%s: cannot be read: using built-in defaults",
                 path.c_str());
    return;
  }
  try {
    nlohmann::json parsed = nlohmann::json::parse(*text);
    if (!parsed.is_object()) {
      engine::logf(engine::LogLevel::Warn, "config", "%s: root is not an object: using built-in defaults",
                   path.c_str());
      return;
    }
    // Stored only after parsing and the root check, so root_ is always an object.
    root_ = std::move(parsed);
    loaded_ = true;
  } catch (const nlohmann::json::parse_error& e) {
    engine::logf(engine::LogLevel::Warn, "config", "%s: offset %zu: %s: using built-in defaults",
                 path.c_str(), e.byte, e.what());
  }
}

std::string AppConfig::text(const std::string& path, const std::string& fallback) const {
  const nlohmann::json* node = &root_;
  std::size_t start = 0;
  // For "game_services/leaderboard" the keys are cut at 0 to 13 and 14 to 25; start then becomes
  // 26, past the size of 25, and the walk ends. Because of the <=, an empty path or a trailing '/'
  // looks up an empty key.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string key = path.substr(start, end - start);
    if (!node->is_object()) return fallback;
    auto it = node->find(key);
    if (it == node->end()) return fallback;
    node = &*it;
    start = end + 1;
  }
  // An empty text in the file counts as a value and is returned instead of the fallback.
  return node->is_string() ? node->get<std::string>() : fallback;
}

std::string AppConfig::achievementId(const std::string& name) const {
  return text("game_services/achievements/" + name, "tolpi." + name);
}

std::string AppConfig::leaderboardId() const {
  return text("game_services/leaderboard", "tolpi.LEADERBOARD_MAX_WEIGHT");
}

std::string AppConfig::staticHost() const {
  // Without a configured host there is nothing to fetch from.
  std::string host = text("static_host", "");
  while (!host.empty() && host.back() == '/') host.pop_back();
  // All trailing slashes are gone by now, so a path starting with '/' can be appended directly.
  return host;
}

// Without a host this is just the path, so callers check staticHost() first, as
// AdManager::checkAPI does.
std::string AppConfig::staticUrl(const std::string& path) const { return staticHost() + path; }

std::string AppConfig::webPageUrl() const { return text("links/web_page", "https://tolpi.example.jp/"); }

std::string AppConfig::storeUrl() const {
  return text("links/store", "https://play.google.com/store/apps/details?id=jp.example.tolpi");
}

std::string AppConfig::twitterUrl() const {
  return text("links/twitter", "https://twitter.com/tolpi_example");
}

std::string AppConfig::termsUrl() const {
  const std::string host = staticHost();
  return text("links/terms", host.empty() ? std::string() : host + kTermsPath);
}
