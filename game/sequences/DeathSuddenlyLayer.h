#pragma once
// The sudden-death sequence played over the screen where the creature died: four word pictures
// stamp in over three darkening overlays (0, 0.25, 0.5, 0.75 s), a jagged burst (1.0 s), then the
// dead creature sinks in and the big caption stamps (1.8 s); the delegate hears of the end at
// 2.3 s. The layer takes no touches and stays, the dead creature bobbing, until the owner leaves.
//
// Layout: canvas W x H (the window, 640 x 1136, unless changeWinSize made it the 640 x 960 home
// canvas); centre line y = H / 2 + 50.
#include "engine/geometry.h"
#include "engine/layer.h"
#include "sequences/DeathSuddenlyDelegate.h"

class DeathSuddenlyLayer : public engine::Layer {
 public:
  /// Steps 1..4 are the words, 5 the burst, 6 the caption.
  static constexpr int kWordCount = 4;
  /// Overlays are added with the first three words only.
  static constexpr int kOverlayCount = 3;
  /// z-orders: overlays under the words and the burst, the dead creature above them, the
  /// caption on top.
  static constexpr int kOverlayZOrder = 1;
  static constexpr int kWordZOrder = 10;
  static constexpr int kDeadTolpiZOrder = 20;
  static constexpr int kCaptionZOrder = 30;

  /// A new autoreleased sequence at step 1 over the window-sized canvas; null on failure.
  static DeathSuddenlyLayer* create();
  DeathSuddenlyLayer();
  ~DeathSuddenlyLayer() override;

  /// Makes the canvas the 640 x 960 home canvas (call before start).
  void changeWinSize();
  /// Begins the sequence (the first word). Only the first call does anything.
  void start();

  // The stages, each started by the end of the previous one's action.
  void showWord();
  void showWordCallback();
  void showGizaGiza();
  void showGizaGizaCallback();
  void showDeathTolpi();
  void showGaaan();
  void showGaaanCallback();

  void setDelegate(DeathSuddenlyDelegate* delegate) { delegate_ = delegate; }
  DeathSuddenlyDelegate* getDelegate() const { return delegate_; }
  int getStep() const { return step_; }
  engine::Size getCanvasSize() const { return canvas_; }
  /// The height everything is centred on: H / 2 + 50.
  float centreLine() const;

 private:
  // A stamp picture centred at `at`, scale 2, transparent, added at `z`. A missing picture is
  // logged and an empty sprite stands in, so the sequence still runs to its end.
  engine::Node* addStamp(const char* picture, engine::Vec2 at, int z);

  int step_ = 1;
  engine::Size canvas_;
  DeathSuddenlyDelegate* delegate_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
};
