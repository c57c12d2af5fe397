#pragma once
// The weights of the two offer walls (and two weights no rule uses), read once per run from the
// remote advertising document. All four are 0 until a valid document has been read.
#include <cstdint>

#include "engine/http_client.h"
#include "engine/node.h"

class AdManager : public engine::Node {
 public:
  /// Path of the document on the static file host.
  static constexpr const char* kDocumentPath = "/tolpi/android/ad/v1.0.0.json";
  /// Wall types answered by getWallAdType.
  static constexpr int kWallApplipromotion = 0;
  static constexpr int kWallGF = 1;

  /// The one instance; the first call starts the fetch (checkAPI).
  static AdManager* sharedInstance();
  ~AdManager() override;

  /// Starts an asynchronous GET of the document from the configured static file host (nothing
  /// when no host is configured); the answer arrives in onHttpRequestCompleted on the main loop.
  void checkAPI();
  /// Reads an answer: only an object holding "ap", "gf", "aid" and "pop" as numbers from 0 up to
  /// 2^31 - 1 replaces the weights (each truncated toward zero); anything else keeps them.
  void onHttpRequestCompleted(const engine::HttpResponse& response);

  /// 0 for the AppliPromotion wall, 1 for the GF wall: a draw of engine::Random modulo ap + gf
  /// (1 when both are 0) is the GF wall when it is at least ap.
  int getWallAdType() const;
  /// Opens the offer wall getWallAdType draws (AppliPromotion or GF), then the interstitial that
  /// follows a wall, whatever the wall: the recommended-apps tab and the pass-the-time button.
  void openWalls() const;

  int getAp() const { return ap; }
  int getGf() const { return gf; }
  int getAid() const { return aid; }
  int getPop() const { return pop; }

 private:
  AdManager() = default;

  int aid = 0;
  int pop = 0;
  int ap = 0;
  int gf = 0;
};
