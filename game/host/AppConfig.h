#pragma once
// Settings that are not code: game-service identifiers, the static file host, store and web links.
// Read once from "config/settings.json" in the asset folder; every value has a default, used when
// the file or the key is missing or is not a text. The keys (all texts):
//   game_services/achievements/ACHIEVEMENT_DEATH_50_COUNT   (and _DEATH_99PER, _DEATH_200MG,
//                                                             _FEVER_100, _TAP_3000)
//   game_services/leaderboard      the leaderboard of heaviest weights
//   static_host                    "https://host.example" (the share-text and ad documents)
//   links/web_page, links/store, links/twitter, links/community
//   links/terms                    the terms page; without it, the page on the static file host
// Other subsystems may read further keys of their own with text().
#include <nlohmann/json.hpp>
#include <string>

class AppConfig {
 public:
  /// Asset name of the file.
  static constexpr const char* kFileName = "config/settings.json";

  /// The loaded settings (loaded from the asset search paths on first use).
  static AppConfig& get();
  /// Reads the file again (tests; a changed asset folder).
  void reload();

  /// Text at a '/'-separated path of object keys ("game_services/leaderboard"), or `fallback`.
  std::string text(const std::string& path, const std::string& fallback) const;

  /// The game service's identifier of the achievement named `name` ("ACHIEVEMENT_TAP_3000").
  std::string achievementId(const std::string& name) const;
  /// The leaderboard of heaviest weights.
  std::string leaderboardId() const;
  /// Base address of the static file host, without a trailing '/' ("https://host.example").
  std::string staticHost() const;
  /// The static file host's address followed by `path` (which starts with '/').
  std::string staticUrl(const std::string& path) const;
  /// The game's web page (appended to the default share texts).
  std::string webPageUrl() const;
  /// The app's store page (rating request, settings row).
  std::string storeUrl() const;
  /// The official social-network account page.
  std::string twitterUrl() const;
  /// The terms of use: the setting links/terms, else kTermsPath on the static file host; empty
  /// when neither is configured.
  std::string termsUrl() const;
  /// Where the terms page lives on the static file host.
  static constexpr const char* kTermsPath = "/tolpi/html/terms/index.html";
  /// True when the file was found and parsed.
  bool loaded() const { return loaded_; }

 private:
  AppConfig();
  nlohmann::json root_;
  bool loaded_ = false;
};
