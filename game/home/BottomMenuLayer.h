#pragma once
// The row of four tabs at the bottom of the home screen: adventure, power-up, collection and
// recommended apps. The adventure and power-up tabs are locked (their disabled pictures, a
// message box when pressed) until rank 2 has been reached once, in any generation. A badge on
// the adventure tab shows the adventure points (hidden at 0 and while locked). The bar opens the
// adventure popups and the one-time tutorials of the two features on itself, asking its owner to
// pause and resume the home screen through BottomMenuDelegate, and it holds the point clock
// (LeftTimeManager) that regains adventure points every second while the home screen exists.
//
// Visibility: while the bar is in the running scene it observes "NotifTutorialPopupEvent",
// "NotifTutorialPopupSkill" and "NotifLeftTimeIncre" (the badge); leaving stops every observation.
//
// Layout: the home canvas (640 x 960, the stage centred at (320, 530)); the row of tabs, 10
// apart, centred at (320, stage y - 410 + tab height / 2), the icons 50 above it.
#include <string>

#include "adventure/BuyEventPointModalDelegate.h"
#include "adventure/EventModalPopupDelegate.h"
#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "home/BottomMenuDelegate.h"

class LeftTimeManager;

class BottomMenuLayer : public engine::Layer, public EventModalPopupDelegate, public BuyEventPointModalDelegate {
 public:
  /// Tags of the four tabs in the menu, left to right.
  static constexpr int kEventTabTag = 1;
  static constexpr int kSkillTabTag = 2;
  static constexpr int kLibraryTabTag = 3;
  static constexpr int kAppTabTag = 4;
  /// z-order of the badge, above the tabs and icons.
  static constexpr int kBadgeZOrder = 10;
  /// The rank whose first visit unlocks the adventure and power-up tabs.
  static constexpr int kUnlockRank = 2;

  /// A new autoreleased bar over `stage` (the home screen's stage background); null when it
  /// cannot be built. The owner sets the delegate and adds it at z 20.
  static BottomMenuLayer* initWithStage(engine::Sprite* stage);
  explicit BottomMenuLayer(engine::Sprite* stage);
  ~BottomMenuLayer() override;
  bool init() override;

  /// setBadge().
  void refresh();
  /// changeBadge(the current adventure points).
  void setBadge();
  /// Shows "home_badge_<points>-hd.png" when points > 0 and rank 2 was reached; hides it otherwise.
  void changeBadge(int points);
  /// Unlocked (rank 2 reached): the tabs' own pictures and the badge; locked: the disabled pictures
  /// and no badge. The pictures are only swapped when the state changes.
  void checkEventAndPowerupEnable();
  /// Enables or disables all four tabs, then checkEventAndPowerupEnable().
  void modifyMenu(bool enabled);

  // ---- tabs ------------------------------------------------------------------------------
  /// Adventure tab: the lock message, or the OK sound and the tutorial the first time, else
  /// showEvent().
  void showEventButtonAction();
  /// Power-up tab: the lock message, or the OK sound and the tutorial the first time, else
  /// showSkillView().
  void showSkillViewButtonAction();
  /// Collection tab. Its screen is not part of the game yet: a message box says so.
  void showLibraryView();
  /// Recommended-apps tab: the offer wall of AdManager's draw, then the interstitial.
  void showAdView();
  /// Pauses the home screen, disables the tabs and opens the set-out popup (points > 0) or the
  /// wait-for-points popup (no point) on this bar.
  void showEvent();
  /// The power-up screen. Not part of the game yet: a message box says so.
  void showSkillView();
  /// "NotifTutorialPopupEvent": records the tutorial as seen; with a delegate, resumes the home
  /// screen and showEvent().
  void tutorialEventClosed();
  /// "NotifTutorialPopupSkill": records the tutorial as seen; resumes the home screen (with a
  /// delegate) and showSkillView().
  void tutorialSkillClosed();
  void setDisableAllMenu();
  void setEnableAllMenu();

  // ---- popup answers ---------------------------------------------------------------------
  void didCloseEventModalPopup() override;
  void didCloseBuyEventPointModalPopup() override;
  /// Either popup closed: with a delegate, the tabs enabled again and the home screen resumed.
  void popupClosed();

  void setDelegate(BottomMenuDelegate* delegate) { delegate_ = delegate; }
  BottomMenuDelegate* getDelegate() const { return delegate_; }
  engine::Menu* getMenu() const { return menu_.get(); }
  engine::MenuItemSprite* getEventTab() const { return eventTab_.get(); }
  engine::MenuItemSprite* getSkillTab() const { return skillTab_.get(); }
  engine::Sprite* getBadge() const { return badge_.get(); }
  LeftTimeManager* getPointTimer() const { return pointTimer_.get(); }
  /// The y of the row's centre on the canvas.
  float getRowY() const { return rowY_; }
  /// True when rank 2 has been reached in some generation.
  static bool isUnlocked();

  void onEnter() override;
  void onExit() override;

 private:
  // A tab of `picture` ("home_tab_<name>-hd.png" and its "_on" pair); null (logged) without it.
  static engine::MenuItemImage* createTab(const std::string& name);
  // The tab's pictures become `normal` and `pressed`.
  static void setTabImages(engine::MenuItemSprite* tab, const std::string& normal, const std::string& pressed);
  // A notice without an answer (alert tag 9999).
  static void showNotice(const char* title, const char* text);

  engine::RefPtr<engine::Sprite> stage_;
  engine::Size winSize_;
  engine::RefPtr<engine::MenuItemSprite> eventTab_;
  engine::RefPtr<engine::MenuItemSprite> skillTab_;
  engine::RefPtr<engine::Menu> menu_;
  engine::RefPtr<engine::Sprite> badge_;
  engine::RefPtr<LeftTimeManager> pointTimer_;
  BottomMenuDelegate* delegate_ = nullptr;
  float rowY_ = 0;
  int lockShown_ = -1;  // -1 before the first check, then 0 locked / 1 unlocked
};
