#pragma once
// The story: five pictures, the egg rising in the first, a mask, then the story text scrolling
// up for 40 s, and a fade through white to the home screen (46.7 s in all). "skip" goes to the
// fade at once.
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "ui/BaseLayer.h"

class StoryLayer : public BaseLayer {
 public:
  /// Action tag of the text's scroll.
  static constexpr int kScrollActionTag = 10;
  /// z-orders: pictures 0 (each above the one before), the mask 10, the skip menu 100.
  static constexpr int kMaskZOrder = 10;
  static constexpr int kSkipZOrder = 100;
  /// Timing, seconds.
  static constexpr float kEggDelay = 0.7f;
  static constexpr float kEggRise = 2.5f;
  static constexpr float kFadeIn = 0.7f;
  static constexpr float kScroll = 40.0f;

  /// A new autoreleased scene holding a new story layer.
  static engine::Scene* scene();
  /// A new autoreleased story layer, or null if building fails.
  static StoryLayer* create();
  StoryLayer() = default;
  /// Base screen, banner hidden, skip button, the first picture, the story music.
  bool init() override;

  /// The skip button's handler: moveToGame().
  void skipCallback();
  /// Replaces the running scene with a new home screen through a 2.0 s fade via white. Only the
  /// first call does so (skip and the end of the scroll cannot both route).
  void moveToGame();

  /// View 1 at once with the egg below it; after 0.7 s the egg rises to (320, 526) in 2.5 s.
  void showView1();
  /// Views 2 to 5: each picture fades in over the previous ones in 0.7 s.
  void showView2();
  void showView3();
  void showView4();
  void showView5();
  /// The mask fades in over 0.7 s.
  void showViewMask();
  /// The text scrolls from (320, 148), anchored at its top, until its bottom edge reaches the
  /// top of the window, in 40 s (action tag 10).
  void startScrollingText();
  /// "skip", 40 units, white, in a menu at (540, 160).
  void showSkipButton();

  engine::Menu* getSkipMenu() const { return skipMenu_; }
  engine::Sprite* getScrollText() const { return scrollText_; }
  bool hasRouted() const { return routed_; }

 private:
  // Adds `picture` centred above the previous ones, fades it in, then runs `next`.
  void fadeInPicture(const char* picture, void (StoryLayer::*next)());
  engine::Vec2 centre() const;

  engine::RefPtr<engine::Menu> skipMenu_;
  engine::RefPtr<engine::Sprite> scrollText_;
  bool routed_ = false;
};
