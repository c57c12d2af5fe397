#pragma once
// What the two adventure start popups share: the container raised 80 over the window centre
// with the start panel P ("event_bg_popup_start-hd.png", tag 1234) in its middle, the message
// box inside P, the time box 60 below P's centre with the recovery countdown, and the countdown
// kept live from the point clock's notifications while the popup shows.
//
// Timing: the countdown shows LeftTimeManager::getLeftTime() when built, then follows
// "NotifLeftTime" {"time"} and "NotifLeftTimeMax" (posted every second by the point clock);
// observing stops when the popup closes, leaves the scene or is destroyed.
#include <string>

#include "engine/label.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "ui/PopupBaseLayer.h"

class EventPopupBase : public PopupBaseLayer {
 public:
  /// The countdown's lead text; the time follows it.
  static constexpr const char* kCountdownPrefix = "回復まであと ";
  /// z-order of the title, the time box and the countdown in the container.
  static constexpr int kFrontZOrder = 500;

  ~EventPopupBase() override;

  /// The countdown becomes the prefix followed by the dictionary's "time".
  void setLeftTime(const engine::Notification& notification);
  /// The countdown becomes the prefix followed by "00:00" (the points are full).
  void setLeftTimeMax();

  /// The container (tag 1122), null before the popup is shown.
  engine::Node* getContainer() const { return container_.get(); }
  /// The start panel P, null before the popup is shown.
  engine::Sprite* getPanel() const { return panel_.get(); }
  /// The countdown label, null before the popup is shown.
  engine::LabelTTF* getCountdownLabel() const { return countdown_.get(); }
  /// True once a close or a start began.
  bool isClosing() const { return closing_; }

 protected:
  /// Adds the popup to `layer` (dim) and starts observing the countdown notifications.
  void showOnLayer(engine::Node* layer);
  /// Builds the container, P, the message `text` in P and the time box with the countdown. The
  /// caller adds its buttons, then growIn().
  void buildFrame(const std::string& text);
  /// The container joins the popup and grows in.
  void growIn() { growInContainer(container_.get()); }
  /// Stops observing, marks the popup closing and starts the close animation. False when it was
  /// already closing (a second tap during the animation).
  bool beginClose();
  /// Stops observing every notification.
  void stopObserving();
  void onExit() override;

  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::Sprite> panel_;
  engine::RefPtr<engine::LabelTTF> countdown_;
  bool closing_ = false;
};
