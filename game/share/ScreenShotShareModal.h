#pragma once
// The screenshot popup over the home screen: the capture at a quarter of its size on
// "screenshot_bg_popup-hd.png", a line that says whether a share pays an adventure point today,
// the share button, "保存する" and the close button.
//
// Order: showAlertOnLayer builds it and starts observing "NotifShareCallback" and
// "NotifSaveImage"; share and save switch the share and save buttons off until the host's answer
// (the close button stays usable); a completed share (-1) while checkShereTime() holds pays one
// adventure point and stamps "last_ss_share_time". The close button posts "NotifSSModalClosed"
// (no payload), shrinks the popup out and stops observing.
#include <string>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "engine/texture.h"
#include "ui/PopupBaseLayer.h"

class ScreenShotShareModal : public PopupBaseLayer {
 public:
  /// Posted by the close button.
  static constexpr const char* kClosedNotification = "NotifSSModalClosed";
  /// Tags of the share and save menus inside the container.
  static constexpr int kShareMenuTag = 1;
  static constexpr int kSaveMenuTag = 0;
  /// Seconds between two paid shares.
  static constexpr int64_t kRewardIntervalSeconds = 86400;
  /// A completed share, as the host answers it; a save that worked.
  static constexpr int kShareCompleted = -1;
  static constexpr int kSaveDone = 1;

  /// A new autoreleased popup, not yet shown; null on failure.
  static ScreenShotShareModal* create();
  ~ScreenShotShareModal() override;

  /// Adds the popup to `layer` above everything, dims, observes the host's answers and builds the
  /// content around `image` (the capture; null shows the popup without it, and share and save
  /// then do nothing but give their buttons back).
  void showAlertOnLayer(engine::Node* layer, engine::Texture* image);
  /// Builds the container, the background, the line, the buttons and the picture; grows in.
  void initViewWithImage(engine::Texture* image);
  /// True when a completed share pays now: a day has passed since the last paid share and the
  /// adventure points are below their maximum.
  bool checkShereTime();
  /// Switches the share and save buttons on or off (the close button stays on).
  void setTouchBtn(bool enabled);
  /// The share button: the capture drawn on white as "tweet_screenshot.png", then the host's
  /// share sheet with the screenshot text; without the picture the buttons come back at once.
  void clickShareButton(engine::Ref* sender);
  /// "保存する": the same picture to the host's photo library.
  void saveToPhotoImage();
  /// The close button (once): cancel sound, "NotifSSModalClosed", the close animation.
  void clickCancelBtn(engine::Ref* sender);
  /// "NotifShareCallback": the buttons back; a completed share pays when checkShereTime().
  void checkShereSocial(const engine::Notification& notification);
  /// "NotifSaveImage": the buttons back and a message box saying whether it was saved.
  void resposeSaveToImage(const engine::Notification& notification);

  /// The container (tag 1122), null before the popup is shown.
  engine::Node* getContainer() const { return container_; }
  /// The line over the background, null before the popup is shown.
  engine::LabelTTF* getMessageLabel() const { return message_; }
  engine::Menu* getShareMenu() const { return shareMenu_; }
  engine::Menu* getSaveMenu() const { return saveMenu_; }
  engine::Menu* getCloseMenu() const { return closeMenu_; }

 private:
  // The capture drawn on white and saved for the host; "" when there is none.
  std::string sharePicture();
  void stopObserving();

  engine::RefPtr<engine::Texture> image_;
  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::LabelTTF> message_;
  engine::RefPtr<engine::Menu> shareMenu_;
  engine::RefPtr<engine::Menu> saveMenu_;
  engine::RefPtr<engine::Menu> closeMenu_;
  bool closed_ = false;
};
