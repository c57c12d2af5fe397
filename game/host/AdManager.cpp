/*
 * Fetches four advertising weights and uses two of them to draw which offer wall to open. The
 * first sharedInstance call creates the manager and starts the request; the answer is checked in
 * full before it replaces the weights. Walls can be opened before the answer arrives, and the draw
 * then works with zeros.
 */
#include "host/AdManager.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/log.h"
#include "engine/seams.h"
#include "host/AdNativeBridge.h"
#include "host/AppConfig.h"
#include "host/RemoteDocument.h"

namespace {

constexpr const char* kTag = "ad";

// A weight: a JSON number from 0 to INT32_MAX, truncated toward zero. Anything else (a text, a
// negative or oversized number) would make the wall draw meaningless or overflow.
std::optional<int> weight(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  // is_number_integer is also true for unsigned values, so they are handled first and compared in
  // their own type.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    if (v < 0 || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  // Truncating before the range check accepts 2147483647.9 as 2147483647 and -0.5 as 0. The check
  // has to precede the cast, since converting an out-of-range double to int is undefined.
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < 0 || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

AdManager* AdManager::sharedInstance() {
  // A function-local static runs this block once, so later calls neither build a second manager
  // nor repeat the request.
  static AdManager* instance = [] {
    auto* manager = new AdManager();
    manager->init();
    manager->checkAPI();
    return manager;
  }();
  return instance;
}

AdManager::~AdManager() = default;

void AdManager::checkAPI() {
  const std::string host = AppConfig::get().staticHost();
  if (host.empty()) {
    engine::logMessage(engine::LogLevel::Info, kTag, "no static host configured: wall weights stay 0");
    return;
  }
  engine::RefPtr<AdManager> self(this);  // held by the request until its answer
  engine::HttpClient::instance().get(
      AppConfig::get().staticUrl(kDocumentPath),
      [self](const engine::HttpResponse& response) { self->onHttpRequestCompleted(response); }, this);
}

void AdManager::onHttpRequestCompleted(const engine::HttpResponse& response) {
  if (!response.ok()) {
    // The status is reported only when the response carries no error text of its own.
    const std::string why =
        response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
    engine::logf(engine::LogLevel::Warn, kTag, "error buffer: %s", why.c_str());
    return;
  }
  RemoteDocumentResult doc = RemoteDocument::parseObject(response.body, kDocumentPath);
  if (!doc.ok()) {
    engine::logf(engine::LogLevel::Warn, kTag, "ad document refused: %s", doc.error.c_str());
    return;
  }
  const auto newAp = weight(doc.value, "ap");
  const auto newGf = weight(doc.value, "gf");
  const auto newAid = weight(doc.value, "aid");
  const auto newPop = weight(doc.value, "pop");
  // All or nothing: one bad weight rejects the document, so ap and gf never come from different
  // answers.
  if (!newAp || !newGf || !newAid || !newPop) {
    engine::logMessage(engine::LogLevel::Warn, kTag,
                       "ad document refused: \"ap\", \"gf\", \"aid\" and \"pop\" must all be numbers "
                       "from 0 to 2147483647");
    return;
  }
  ap = *newAp;
  gf = *newGf;
  aid = *newAid;
  pop = *newPop;
  engine::logf(engine::LogLevel::Info, kTag, "ap %d", ap);
  engine::logf(engine::LogLevel::Info, kTag, "gf %d", gf);
  engine::logf(engine::LogLevel::Info, kTag, "pop %d", pop);
  engine::logf(engine::LogLevel::Info, kTag, "aid %d", aid);
}

int AdManager::getWallAdType() const {
  // In 64 bits: two weights near INT32_MAX must not overflow the sum.
  uint64_t total = static_cast<uint64_t>(ap) + static_cast<uint64_t>(gf);
  // Avoids a modulo by zero. With both weights 0, r is 0, which is not below ap, so the GF wall is
  // chosen.
  if (total == 0) total = 1;
  const uint64_t r = static_cast<uint64_t>(engine::Random::get().next()) % total;
  // With ap 3 and gf 1, r runs from 0 to 3: 0, 1 and 2 give AppliPromotion, 3 gives GF.
  return r >= static_cast<uint64_t>(ap) ? kWallGF : kWallApplipromotion;
}

void AdManager::openWalls() const {
  if (getWallAdType() == kWallApplipromotion) {
    AdNativeBridge::showApplipromotionAd();
  } else {
    AdNativeBridge::showGFWallAd();
  }
  AdNativeBridge::showAidAd();
}
