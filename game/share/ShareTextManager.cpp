/*
 * Holds the share texts, first built from constants plus the web page address, then swapped for
 * the remote ones if the fetched document passes each check. The first sharedInstance call runs
 * init, which sets the defaults before it starts the fetch, because the answer is measured against
 * the texts then in place. A refusal returns before a member is written, so the getters give
 * either the full old set or the full new one.
 */
#include "share/ShareTextManager.h"

#include <utility>

#include "engine/log.h"
#include "host/AppConfig.h"
#include "host/RemoteDocument.h"
#include "share/ShareTextFormat.h"

namespace {

constexpr const char* kTag = "share";

constexpr const char* kDefaultScreenshot =
    "いや、寄生虫いやぁあああー！！！ ３億匹の仲間はみな死んだ。無料育成ゲーム【トルピア】 #トルピ";
constexpr const char* kDefaultDead =
    "がんばって育てたトルピが…\n＿人人 人人＿\n＞ 突然の死 ＜\n￣Y^Y^Y^Y￣\n死因: [%s]\n体重：%skg\n"
    "無料育成ゲーム【トルピア】\n#トルピ";
constexpr const char* kDefaultLevelup = "トルピが%sに進化しました！\n無料育成ゲーム【トルピア】\n#トルピ";
constexpr const char* kDefaultLibDead = "◆死因 %s 無料育成ゲーム【トルピア】 #トルピ";
constexpr const char* kDefaultLibTolpi = "トルピが「%s」に進化したよ！ 無料育成ゲーム【トルピア】 #トルピ";

}  // namespace

// The initialiser of the static runs once, on the first call, so the defaults are set before a
// caller gets the pointer.
ShareTextManager* ShareTextManager::sharedInstance() {
  static ShareTextManager* instance = [] {
    auto* manager = new ShareTextManager();
    manager->init();
    return manager;
  }();
  return instance;
}

bool ShareTextManager::init() {
  if (!Node::init()) return false;
  engine::logMessage(engine::LogLevel::Info, kTag, "init sharetext manager");
  // The address may hold percent-escapes; doubled, they stay literal when the text is filled.
  const std::string page = " " + ShareTextFormat::escape(AppConfig::get().webPageUrl());
  // An address part "a%20b" is held as "a%%20b" and filled back to "a%20b". Undoubled, it would
  // make placeholderCount answer -1 for the default, and no replacement could then match it.
  screenshot_ = kDefaultScreenshot + page;
  dead_ = kDefaultDead + page;
  levelup_ = kDefaultLevelup + page;
  libDead_ = kDefaultLibDead + page;
  libTolpi_ = kDefaultLibTolpi + page;
  checkAPI();
  return true;
}

void ShareTextManager::checkAPI() {
  const std::string host = AppConfig::get().staticHost();
  if (host.empty()) {
    engine::logMessage(engine::LogLevel::Info, kTag, "no static host configured: built-in share texts");
    return;
  }
  // The capture keeps the manager alive until the answer, like any requester.
  engine::RefPtr<ShareTextManager> self(this);
  engine::HttpClient::instance().get(
      AppConfig::get().staticUrl(kDocumentPath),
      [self](const engine::HttpResponse& response) { self->onHttpRequestCompleted(response); }, this);
}

bool ShareTextManager::isAcceptableReplacement(const std::string& text, const std::string& current) {
  // The limit is in bytes: a kana or common kanji takes three in UTF-8, so 1024 holds 341 of them.
  if (text.size() > kMaxTextBytes || text.find('\0') != std::string::npos) return false;
  const int count = ShareTextFormat::placeholderCount(text);
  // The test for count >= 0 is needed because two malformed texts would both give -1 and compare
  // equal. The built-in death text has two "%s", so its replacement needs exactly two.
  return count >= 0 && count == ShareTextFormat::placeholderCount(current);
}

void ShareTextManager::onHttpRequestCompleted(const engine::HttpResponse& response) {
  if (!response.ok()) {
    engine::logf(engine::LogLevel::Warn, kTag, "error buffer: %s",
                 response.error.empty() ? ("HTTP status " + std::to_string(response.status)).c_str()
                                        : response.error.c_str());
    return;
  }
  RemoteDocumentResult doc = RemoteDocument::parseObject(response.body, kDocumentPath);
  if (!doc.ok()) {
    engine::logf(engine::LogLevel::Warn, kTag, "share-text document refused: %s", doc.error.c_str());
    return;
  }
  struct Slot {
    const char* key;
    std::string* text;
  };
  const Slot slots[] = {{"screenshot", &screenshot_},
                        {"dead", &dead_},
                        {"levelup", &levelup_},
                        {"lib_dead", &libDead_},
                        {"lib_tolpi", &libTolpi_}};
  // The new texts are gathered here and moved into the members only after the loop has accepted
  // all of them; four good texts and a bad fifth change nothing.
  std::string replacement[std::size(slots)];
  for (std::size_t i = 0; i < std::size(slots); ++i) {
    auto it = doc.value.find(slots[i].key);
    if (it == doc.value.end() || !it->is_string()) {
      engine::logf(engine::LogLevel::Warn, kTag, "share-text document refused: \"%s\" is not a text",
                   slots[i].key);
      return;
    }
    replacement[i] = it->get<std::string>();
    if (!isAcceptableReplacement(replacement[i], *slots[i].text)) {
      engine::logf(engine::LogLevel::Warn, kTag,
                   "share-text document refused: \"%s\" has other placeholders than the built-in text "
                   "or is too long",
                   slots[i].key);
      return;
    }
  }
  for (std::size_t i = 0; i < std::size(slots); ++i) {
    *slots[i].text = std::move(replacement[i]);
    engine::logMessage(engine::LogLevel::Info, kTag, std::string(slots[i].key) + ": " + *slots[i].text);
  }
}
