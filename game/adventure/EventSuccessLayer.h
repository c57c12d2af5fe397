#pragma once
// The success screen of an adventure: Tolpi in a turning light, falling stars and twinkles, and
// a close button back to the home scene (1.0 s turning-off tiles), which feeds the reward weight
// into the bar while Tolpi bounces. The rewards are paid and saved while the screen is built, so
// leaving it at any moment (or the app being killed) keeps them: the bonus weight grows by
// trunc(reward_weight x the weight-bonus multiplier) and the MP by reward_mp.
//
// Timing: a twinkle every 0.3 s, each gone after its 1.1 s (removed, so a screen left open does
// not pile them up); the light turns 7 degrees every 0.2 s.
//
// Layout: the 640 x 1136 window, with the base's bottom band doubled; the background and the
// light centred at (320, 618), the success label at (320, 718).
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "master/EventModel.h"
#include "ui/BaseLayer.h"

class EventSuccessLayer : public BaseLayer {
 public:
  /// Seconds between two twinkles, and of a twinkle's fade in, fade out and half turn.
  static constexpr float kTwinkleSeconds = 0.3f;
  static constexpr float kTwinkleInSeconds = 0.3f;
  static constexpr float kTwinkleOutSeconds = 0.8f;
  static constexpr float kTwinkleTurnDegrees = 180;
  /// Tag of every twinkle sprite (tests count them).
  static constexpr int kTwinkleTag = 77;
  /// Seconds of the transition home.
  static constexpr float kTransitionSeconds = 1.0f;

  /// A new autoreleased scene holding a new success screen for `event`; the rewards are paid.
  /// Null on failure.
  static engine::Scene* sceneWithEvent(EventModel* event);
  static EventSuccessLayer* create(EventModel* event);
  explicit EventSuccessLayer(EventModel* event);
  ~EventSuccessLayer() override;
  bool init() override;
  /// Builds the screen (see the layout), pays the rewards, starts the stars, the twinkles and the
  /// success jingle, reports the screen view.
  bool initWithEvent(EventModel* event);
  /// Bonus weight += trunc(reward weight x multiplier), MP += reward MP, both saved. Once.
  void setReward(EventModel* event);
  /// Every 0.3 s: a twinkle at a random place over the background.
  void addTwinkle(float dt);
  /// The close button: the home scene of the welcome back. Only the first tap routes.
  void closeBtn();

  /// The weight reward: trunc(reward weight x multiplier), in single precision.
  static int rewardWeightOf(EventModel* event);

  engine::Sprite* getBackground() const { return background_.get(); }
  engine::Menu* getCloseMenu() const { return closeMenu_.get(); }

 private:
  engine::RefPtr<EventModel> event_;
  engine::Size canvas_;
  engine::RefPtr<engine::Sprite> background_;
  engine::RefPtr<engine::Menu> closeMenu_;
  bool rewarded_ = false;
  bool leaving_ = false;
};
