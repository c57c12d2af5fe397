#pragma once
// The splash: the launch picture while the opening ad gets a chance to load. Every 0.5 s a tick;
// from tick 5 (2.5 s) the ad is shown as soon as the host has it (never on the first launch);
// at tick 8 (4.0 s) the game goes on without it. It routes exactly once.
#include "engine/layer.h"
#include "engine/scene.h"

class SplashLayer : public engine::Layer {
 public:
  /// The launch picture, centred in the window.
  static constexpr const char* kPicture = "Default-568h@2x.png";
  /// Seconds between ticks.
  static constexpr float kTickInterval = 0.5f;
  /// Ticks up to this one only wait (2.0 s).
  static constexpr int kWaitTicks = 4;
  /// Past this tick the splash gives up on the ad (tick 8, 4.0 s).
  static constexpr int kLastAdTick = 7;

  /// A new autoreleased scene with one splash layer; the scene is empty if the layer fails.
  static engine::Scene* scene();
  /// A new autoreleased splash layer, or null if building fails.
  static SplashLayer* create();
  SplashLayer() = default;
  bool init() override;

  /// The tick timer's callback (every 0.5 s).
  void checkAidAd(float dt);
  /// Shows the banner and replaces the splash with the story (first launch) or the home screen.
  /// Only the first call routes.
  void moveToGame();

  /// Ticks so far.
  int getTick() const { return tick; }
  /// True once moveToGame has routed.
  bool hasRouted() const { return routed_; }

 private:
  int tick = 0;
  bool routed_ = false;
};
