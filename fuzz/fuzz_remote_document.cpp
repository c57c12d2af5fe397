// The two documents fetched from the static file host at launch, as any bytes a server could
// send: the JSON reader must refuse or accept without a crash, a hang or deep recursion; the
// share texts and the ad weights must change all together or not at all, and only to values the
// game can use (the placeholders of the built-in texts, weights from 0 to 2^31 - 1).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "host/AdManager.h"
#include "host/AppConfig.h"
#include "host/RemoteDocument.h"
#include "share/ShareTextFormat.h"
#include "share/ShareTextManager.h"

namespace {

struct Texts {
  std::string t[5];
  bool operator==(const Texts&) const = default;
};

const char* const kShareKeys[5] = {"screenshot", "dead", "levelup", "lib_dead", "lib_tolpi"};
const int kPlaceholders[5] = {0, 2, 1, 1, 1};

Texts shareTexts() {
  const ShareTextManager* m = ShareTextManager::sharedInstance();
  return {{m->getScreenshotShareText(), m->getDeadShareText(), m->getLevelUpShareText(),
           m->getLibDeadShareText(), m->getLibTolpiShareText()}};
}

// A settings file with no static host, so that making the managers starts no request.
void setUp() {
  engine::setLogLevel(engine::LogLevel::Off);
  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path(ec) / ("tolpi-fuzz-remote-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "config", ec);
  std::ofstream(dir / "config" / "settings.json") << "{\"static_host\": \"\"}";
  engine::FileUtils::instance().setSearchPaths({dir.string() + "/"});
  AppConfig::get().reload();
  if (!AppConfig::get().staticHost().empty()) std::abort();
  ShareTextManager::sharedInstance();
  AdManager::sharedInstance();
  if (engine::HttpClient::instance().pending() != 0) std::abort();
  std::filesystem::remove_all(dir, ec);
}

void checkDocument(const std::string& body, const RemoteDocumentResult& doc) {
  if (!doc.ok()) {
    if (doc.error.empty() || !doc.value.is_null()) std::abort();
    return;
  }
  if (!doc.value.is_object()) std::abort();
  if (body.size() > RemoteDocument::kMaxBytes) std::abort();
  if (RemoteDocument::nestingDepth(body, RemoteDocument::kMaxDepth) > RemoteDocument::kMaxDepth) std::abort();
}

void checkShareTexts(const RemoteDocumentResult& doc, const Texts& before) {
  const Texts after = shareTexts();
  for (int i = 0; i < 5; ++i) {
    if (ShareTextFormat::placeholderCount(after.t[i]) != kPlaceholders[i]) std::abort();
  }
  // A document whose five texts are all acceptable is taken whole.
  bool acceptable = doc.ok();
  for (int i = 0; acceptable && i < 5; ++i) {
    auto it = doc.value.find(kShareKeys[i]);
    acceptable = it != doc.value.end() && it->is_string() &&
                 ShareTextManager::isAcceptableReplacement(it->get<std::string>(), before.t[i]);
  }
  if (acceptable) {
    for (int i = 0; i < 5; ++i) {
      if (after.t[i] != doc.value[kShareKeys[i]].get<std::string>()) std::abort();
    }
  }
  if (after == before) return;
  // Changed: then all five come from the document.
  if (!doc.ok()) std::abort();
  for (int i = 0; i < 5; ++i) {
    auto it = doc.value.find(kShareKeys[i]);
    if (it == doc.value.end() || !it->is_string() || it->get<std::string>() != after.t[i]) std::abort();
    if (after.t[i].size() > ShareTextManager::kMaxTextBytes) std::abort();
  }
  // Filling never reads past the arguments it is given.
  const std::vector<std::string> args = {"a", "b"};
  for (int i = 0; i < 5; ++i) ShareTextFormat::fill(after.t[i], args);
}

void checkWeights(const RemoteDocumentResult& doc, const int (&before)[4]) {
  const AdManager* m = AdManager::sharedInstance();
  const int after[4] = {m->getAp(), m->getGf(), m->getAid(), m->getPop()};
  const char* const keys[4] = {"ap", "gf", "aid", "pop"};
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    if (after[i] < 0) std::abort();
    changed = changed || after[i] != before[i];
  }
  if (changed) {
    if (!doc.ok()) std::abort();
    for (int i = 0; i < 4; ++i) {
      auto it = doc.value.find(keys[i]);
      if (it == doc.value.end() || !it->is_number()) std::abort();
      // Each weight is its number truncated toward zero.
      const double truncated = it->is_number_float()      ? std::trunc(it->get<double>())
                               : it->is_number_unsigned() ? static_cast<double>(it->get<uint64_t>())
                                                          : static_cast<double>(it->get<int64_t>());
      if (truncated != static_cast<double>(after[i])) std::abort();
    }
  }
  const int wall = m->getWallAdType();
  if (wall != AdManager::kWallApplipromotion && wall != AdManager::kWallGF) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUp();
    return true;
  }();
  (void)ready;
  const std::string body(reinterpret_cast<const char*>(data), size);

  const RemoteDocumentResult doc = RemoteDocument::parseObject(body, "fuzz");
  checkDocument(body, doc);

  engine::HttpResponse response;
  response.status = 200;
  response.body = body;

  const Texts texts = shareTexts();
  ShareTextManager::sharedInstance()->onHttpRequestCompleted(response);
  checkShareTexts(doc, texts);

  const AdManager* ad = AdManager::sharedInstance();
  const int weights[4] = {ad->getAp(), ad->getGf(), ad->getAid(), ad->getPop()};
  AdManager::sharedInstance()->onHttpRequestCompleted(response);
  checkWeights(doc, weights);

  // The share-text checker against the same bytes as a text: escaped, any text is literal.
  const std::string escaped = ShareTextFormat::escape(body);
  if (ShareTextFormat::placeholderCount(escaped) != 0) std::abort();
  if (ShareTextFormat::fill(escaped, {}) != body) std::abort();
  return 0;
}
