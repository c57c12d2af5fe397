#pragma once
// The set-out popup of the adventure tab (at least one point): "死ぬか成長するか..." with the
// points left, the recovery countdown, a start button and a close button. Start leaves the home
// scene for a random open adventure (1.0 s turning-off tiles); the point is spent on the
// adventure screen. Close tells the delegate. See EventPopupBase for the frame and countdown.
#include "adventure/EventModalPopupDelegate.h"
#include "adventure/EventPopupBase.h"
#include "engine/menu.h"

class EventModalPopup : public EventPopupBase {
 public:
  /// Seconds of the transition to the adventure screen.
  static constexpr float kTransitionSeconds = 1.0f;

  /// A new autoreleased popup, not yet shown; null on failure.
  static EventModalPopup* create();
  ~EventModalPopup() override;

  /// Observes the countdown, adds itself to `layer` above everything, dims, builds with `points`.
  void showAlert(int points, engine::Node* layer);
  /// Builds the container, P, the title, the question, the countdown and the two buttons.
  void initView(int points);
  /// Go sound, close animation, then the adventure scene. Only the first tap counts.
  void clickStartBtn(engine::Ref* sender);
  /// Cancel sound, close animation, the delegate told. Only the first tap counts.
  void clickCloseBtn(engine::Ref* sender);

  void setDelegate(EventModalPopupDelegate* delegate) { delegate_ = delegate; }
  engine::Menu* getStartMenu() const { return startMenu_.get(); }
  engine::Menu* getCloseMenu() const { return closeMenu_.get(); }

 private:
  EventModalPopupDelegate* delegate_ = nullptr;
  engine::RefPtr<engine::Menu> startMenu_;
  engine::RefPtr<engine::Menu> closeMenu_;
};
