#pragma once
// The death-bonus popup of the result screen: the MP this death paid, the rank the creature died
// at and, when the death record says so, the survival-chance row (before -> after) and the
// weight-bonus row (before -> after). Its OK button posts "NotifDeathPopupClosed" (no payload);
// it has no delegate.
//
// Layout: the background B ("popover_bonus_bg-hd.png") centred on the window; positions inside a
// picture are from that picture's bottom-left corner.
#include "engine/menu.h"
#include "engine/ref.h"
#include "ui/PopupBaseLayer.h"

class DeathBonusPopup : public PopupBaseLayer {
 public:
  /// The notification the OK button posts.
  static constexpr const char* kClosedNotification = "NotifDeathPopupClosed";
  /// Tags of the optional rows inside B, so a screen or test can find them.
  static constexpr int kSurviveRowTag = 1;
  static constexpr int kWeightRowTag = 2;

  /// A new autoreleased popup, not yet shown; null on failure.
  static DeathBonusPopup* create();
  ~DeathBonusPopup() override;

  /// Shows the popup over `layer` (z above everything, dim to 80 over 0.4 s) and builds its
  /// content from DeathManager's death record. The owner has disabled its own menus.
  void showAlertOnLayer(engine::Node* layer);
  /// Builds the container, B and the rows, and starts the grow-in.
  void initViewWithBlock();
  /// The OK button: OK sound, the close animation, then the notification. Only the first call
  /// does anything.
  void clickBtn(engine::Ref* sender);

  /// The container (tag 1122), null before the popup is shown.
  engine::Node* getContainer() const { return container_; }
  /// B (tag 1234 in the container), null before the popup is shown or when the picture is missing.
  engine::Node* getBackground() const { return background_; }

 private:
  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::Node> background_;
  engine::RefPtr<engine::Menu> menu_;
  bool closing_ = false;
};
