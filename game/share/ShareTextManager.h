#pragma once
// The five share texts: built-in defaults, replaced once per run by the remote share-text
// document when it is valid. Each text may hold only the placeholders of its default ("%s" in
// the same number, "%%" for a percent sign); fill them with ShareTextFormat::fill.
#include <string>

#include "engine/http_client.h"
#include "engine/node.h"

class ShareTextManager : public engine::Node {
 public:
  /// Path of the document on the static file host.
  static constexpr const char* kDocumentPath = "/tolpi/android/share/text.json";
  /// Longest remote text accepted, bytes of UTF-8.
  static constexpr std::size_t kMaxTextBytes = 1024;

  /// The one instance; the first call sets the defaults and starts the fetch (checkAPI).
  static ShareTextManager* sharedInstance();

  /// Starts an asynchronous GET of the document from the configured static file host (nothing
  /// when no host is configured); the answer arrives in onHttpRequestCompleted on the main loop.
  void checkAPI();
  /// Reads an answer: when it is a JSON object whose five keys all hold acceptable texts, the
  /// five texts are replaced; otherwise all five stay as they were.
  void onHttpRequestCompleted(const engine::HttpResponse& response);

  /// The screenshot text (no placeholder; still filled with ShareTextFormat::fill(text, {}), which
  /// turns its "%%" into '%').
  std::string getScreenshotShareText() const { return screenshot_; }
  /// The death-result text ("%s" cause name, "%s" weight).
  std::string getDeadShareText() const { return dead_; }
  /// The evolution text ("%s" rank name).
  std::string getLevelUpShareText() const { return levelup_; }
  /// The death-collection text ("%s" cause description).
  std::string getLibDeadShareText() const { return libDead_; }
  /// The evolution-collection text ("%s" of "ランク%d:%s").
  std::string getLibTolpiShareText() const { return libTolpi_; }

  /// Whether `text` may replace `current`: the same placeholders, a sane length, no NUL byte.
  static bool isAcceptableReplacement(const std::string& text, const std::string& current);

 private:
  ShareTextManager() = default;
  bool init() override;

  std::string screenshot_, dead_, levelup_, libDead_, libTolpi_;
};
