/*
 * Builds the home screen's tab row with its icons, badge and point clock, and routes each tab
 * press. The adventure and power-up tabs first check the rank lock, then the tutorial flag, and
 * either open the feature or start its tutorial, whose closing notification continues to the
 * feature. Popups are opened with this bar as their delegate, and their answers meet in
 * popupClosed(), which gives the tabs and the home screen back. The lock state and the badge are
 * recomputed from saved data at each check, so modifyMenu() also brings the lock pictures up to
 * date.
 */
#include "home/BottomMenuLayer.h"

#include <string>

#include "adventure/BuyEventPointModal.h"
#include "adventure/EventModalPopup.h"
#include "collection/StatusViewLayer.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/texture.h"
#include "host/AdManager.h"
#include "host/AlertNativeBridge.h"
#include "intro/TutorialModal.h"
#include "rules/LeftTimeManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"
#include "shop/TrainingLayer.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

namespace {

constexpr const char* kTag = "menu";
// Text menu items on the home screen: the pixel font at this size.
constexpr float kMenuFontSize = 26;
// The row's centre stands this far below the stage's centre (plus half a tab's height).
constexpr float kRowBelowStage = 410;
// Tabs and icons are this far apart.
constexpr float kTabSpacing = 10;
// The first icon's x, and how far the icons stand above the row (the apps icon a little more).
constexpr float kFirstIconX = 90;
constexpr float kIconAboveRow = 50;
constexpr float kAppIconAboveRow = 53;
// The badge's x (over the adventure tab's corner); it stands its own height above the row.
constexpr float kBadgeX = 130;
// Alert tag of notices that expect no answer.
constexpr int kNoticeTag = 9999;

constexpr const char* kLockedText = "トルピランクが２になったら開放";
constexpr const char* kEventTitle = "ぼうけん";
constexpr const char* kSkillTitle = "パワーアップ";

// Three points give "home_badge_3-hd.png".
std::string badgeImage(int points) { return "home_badge_" + std::to_string(points) + "-hd.png"; }

}  // namespace

BottomMenuLayer* BottomMenuLayer::initWithStage(engine::Sprite* stage) {
  return engine::create<BottomMenuLayer>(stage);
}

BottomMenuLayer::BottomMenuLayer(engine::Sprite* stage) : stage_(stage) {}

// The observers' callbacks hold a bare this, so none may outlive the bar, even when it is
// destroyed without onExit().
BottomMenuLayer::~BottomMenuLayer() { engine::NotificationCenter::instance().removeAllObservers(this); }

bool BottomMenuLayer::isUnlocked() { return GameData::sharedInstance()->getTolpiDataFromID(kUnlockRank); }

// The tab comes without a callback; init() sets the callbacks once all four tabs are known to
// exist.
engine::MenuItemImage* BottomMenuLayer::createTab(const std::string& name) {
  const std::string base = "home_tab_" + name;
  return engine::MenuItemImage::create(base + "-hd.png", base + "_on-hd.png");
}

bool BottomMenuLayer::init() {
  // The stage is required because the row's height on the canvas is derived from its position.
  if (!engine::Layer::init() || !stage_) return false;
  // 1. Window size and the text items' font.
  winSize_ = engine::Director::instance().getWinSize();
  // These are static settings of MenuItemFont, so they also apply to text items that other code
  // creates afterwards.
  engine::MenuItemFont::setFontSize(kMenuFontSize);
  engine::MenuItemFont::setFontName(ui::kPixelFont);

  // 2. The four tabs in a row.
  engine::MenuItemImage* event = createTab("event");
  engine::MenuItemImage* skill = createTab("skill");
  engine::MenuItemImage* library = createTab("collection");
  engine::MenuItemImage* app = createTab("app");
  if (!event || !skill || !library || !app) {
    engine::logf(engine::LogLevel::Error, kTag, "a tab picture is missing: no bottom menu");
    return false;
  }
  event->setCallback([this](engine::Ref*) { showEventButtonAction(); });
  skill->setCallback([this](engine::Ref*) { showSkillViewButtonAction(); });
  library->setCallback([this](engine::Ref*) { showLibraryView(); });
  app->setCallback([this](engine::Ref*) { showAdView(); });
  event->setTag(kEventTabTag);
  skill->setTag(kSkillTabTag);
  library->setTag(kLibraryTabTag);
  app->setTag(kAppTabTag);
  eventTab_ = event;
  skillTab_ = skill;
  menu_ = engine::Menu::create({event, skill, library, app});
  if (!menu_) return false;
  menu_->alignItemsHorizontallyWithPadding(kTabSpacing);
  // With the stage at y 530, a tab 100 high gives 530 - 410 + 50 = 170. The row's lower edge
  // therefore stays at 120 whatever the tab's height.
  rowY_ = stage_->getPositionY() - kRowBelowStage + event->getContentSize().height / 2;
  menu_->setPosition(winSize_.width / 2, rowY_);
  addChild(menu_);

  // 3. The icons above the tabs.
  float iconX = kFirstIconX;
  const struct {
    const char* picture;
    float widthBefore;  // the width of the tab this icon moves past
    float above;
  } icons[] = {
      {"home_tab_icon_event-hd.png", 0, kIconAboveRow},
      {"home_tab_icon_skill-hd.png", skill->getContentSize().width, kIconAboveRow},
      {"home_tab_icon_collection-hd.png", library->getContentSize().width, kIconAboveRow},
      {"home_tab_icon_recommend-hd.png", app->getContentSize().width, kAppIconAboveRow},
  };
  for (const auto& icon : icons) {
    // Each icon after the first moves right by its own tab's width plus the gap: with tabs 150
    // wide, x runs 90, 250, 410, 570. The first icon's width of 0 skips the step.
    if (icon.widthBefore > 0) iconX += icon.widthBefore + kTabSpacing;
    // A missing icon is left out, but iconX has already moved, so the icons after it keep their
    // places.
    if (engine::Sprite* sprite = engine::Sprite::create(icon.picture)) {
      sprite->setPosition(iconX, rowY_ + icon.above);
      addChild(sprite);
    }
  }

  // 4. The badge.
  badge_ = engine::Sprite::create(badgeImage(1));
  // An empty sprite keeps badge_ non-null after init(); checkEventAndPowerupEnable() uses it
  // without a test.
  if (!badge_) badge_ = engine::Sprite::create();
  if (!badge_) return false;
  badge_->setPosition(kBadgeX, rowY_ + badge_->getContentSize().height);
  addChild(badge_, kBadgeZOrder);
  setBadge();

  // 5. The point clock.
  pointTimer_ = LeftTimeManager::create();
  // The bar works without the clock; then no "NotifLeftTimeIncre" comes from it and the badge
  // changes only on the other calls to setBadge().
  if (pointTimer_) {
    addChild(pointTimer_);
    pointTimer_->startTimer();
  }

  // 6. Locked or not.
  checkEventAndPowerupEnable();
  return true;
}

// ---- visibility ------------------------------------------------------------------------------

void BottomMenuLayer::onEnter() {
  engine::Layer::onEnter();
  // The bar does not observe the point clock while it is off screen, so the badge catches up here.
  setBadge();
  auto& centre = engine::NotificationCenter::instance();
  centre.addObserver(this, "NotifTutorialPopupEvent", [this](const engine::Notification&) { tutorialEventClosed(); });
  centre.addObserver(this, "NotifTutorialPopupSkill", [this](const engine::Notification&) { tutorialSkillClosed(); });
  centre.addObserver(this, "NotifLeftTimeIncre", [this](const engine::Notification&) { setBadge(); });
}

void BottomMenuLayer::onExit() {
  engine::NotificationCenter::instance().removeAllObservers(this);
  engine::Layer::onExit();
}

// ---- badge and lock --------------------------------------------------------------------------

void BottomMenuLayer::refresh() { setBadge(); }

void BottomMenuLayer::setBadge() { changeBadge(TolpiManager::getInstance()->getEventPoint()); }

void BottomMenuLayer::changeBadge(int points) {
  if (!badge_) return;
  // The lock is tested here as well, so a point regained before the unlock cannot bring the badge
  // up.
  if (points <= 0 || !isUnlocked()) {
    badge_->setVisible(false);
    return;
  }
  // If the picture cannot be loaded, the sprite keeps the one it had.
  if (engine::Texture* texture = engine::TextureCache::instance().addImage(badgeImage(points))) {
    // Every badge picture has the size of the first: keep the sprite's rectangle.
    const engine::Size size = badge_->getContentSize();
    badge_->setTexture(texture);
    badge_->setTextureRect(engine::Rect(0, 0, size.width, size.height));
  }
  badge_->setVisible(true);
}

void BottomMenuLayer::setTabImages(engine::MenuItemSprite* tab, const std::string& normal,
                                   const std::string& pressed) {
  if (!tab) return;
  // The two pictures are replaced independently; one that cannot be loaded leaves the tab's
  // present picture in place.
  if (engine::Sprite* image = engine::Sprite::create(normal)) tab->setNormalImage(image);
  if (engine::Sprite* image = engine::Sprite::create(pressed)) tab->setSelectedImage(image);
}

void BottomMenuLayer::checkEventAndPowerupEnable() {
  const bool unlocked = isUnlocked();
  const int state = unlocked ? 1 : 0;
  // lockShown_ starts at -1, which matches neither state, so the first check always sets the
  // pictures. Later calls with the same state load nothing.
  if (state != lockShown_) {
    lockShown_ = state;
    if (unlocked) {
      setTabImages(eventTab_.get(), "home_tab_event-hd.png", "home_tab_event_on-hd.png");
      setTabImages(skillTab_.get(), "home_tab_skill-hd.png", "home_tab_skill_on-hd.png");
    } else {
      setTabImages(eventTab_.get(), "home_tab_event_disable-hd.png", "home_tab_event_disable-hd.png");
      setTabImages(skillTab_.get(), "home_tab_skill_disable-hd.png", "home_tab_skill_disable-hd.png");
    }
  }
  if (unlocked) {
    // setBadge() has the last word: unlocked with 0 points, the badge is shown here and hidden
    // again at once.
    badge_->setVisible(true);
    setBadge();
  } else {
    badge_->setVisible(false);
  }
}

// Locked tabs are enabled along with the others, since a press on them must still reach the lock
// notice. The closing check picks up a rank reached since the last call.
void BottomMenuLayer::modifyMenu(bool enabled) {
  if (menu_) {
    for (const auto& child : menu_->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) item->setEnabled(enabled);
    }
  }
  checkEventAndPowerupEnable();
}

// ---- tabs ------------------------------------------------------------------------------------

void BottomMenuLayer::showNotice(const char* title, const char* text) {
  AlertNativeBridge::showAlert(kNoticeTag, title, text, "OK");
}

void BottomMenuLayer::showEventButtonAction() {
  if (!isUnlocked()) {
    showNotice(kEventTitle, kLockedText);
    return;
  }
  SoundManager::playSEOK();
  // After a first press the feature opens only through the tutorial's closing notification, which
  // leads to tutorialEventClosed().
  if (UserDefaultManager::isTutorialEventFinished()) {
    showEvent();
    return;
  }
  setDisableAllMenu();
  if (TutorialModal* tutorial = TutorialModal::create()) tutorial->showEventTutorialOnLayer(this);
}

void BottomMenuLayer::tutorialEventClosed() {
  UserDefaultManager::didFinishedTutorialEvent();
  if (!delegate_) return;
  // The resume must come before showEvent(), which pauses the home screen again. The home screen's
  // pause is a flag, not a count, so resuming afterwards would set it running under the popup.
  delegate_->enableAllMenu();
  showEvent();
}

void BottomMenuLayer::showEvent() {
  if (delegate_) delegate_->disableAllMenu();
  // The owner's pause already disables the tabs; this call also covers a bar without a delegate.
  modifyMenu(false);
  const int points = TolpiManager::getInstance()->getEventPoint();
  // With 0 points the wait-for-points popup opens; with 3, the set-out popup opens and receives
  // the 3.
  if (points < 1) {
    if (BuyEventPointModal* popup = BuyEventPointModal::create()) {
      popup->setDelegate(this);
      popup->showAlert(this);
    }
  } else if (EventModalPopup* popup = EventModalPopup::create()) {
    popup->setDelegate(this);
    popup->showAlert(points, this);
  }
}

void BottomMenuLayer::showSkillViewButtonAction() {
  if (!isUnlocked()) {
    showNotice(kSkillTitle, kLockedText);
    return;
  }
  SoundManager::playSEOK();
  if (UserDefaultManager::isTutorialSkillFinished()) {
    showSkillView();
    return;
  }
  setDisableAllMenu();
  if (TutorialModal* tutorial = TutorialModal::create()) tutorial->showSkillTutorialOnLayer(this);
}

void BottomMenuLayer::tutorialSkillClosed() {
  UserDefaultManager::didFinishedTutorialSkill();
  if (delegate_) delegate_->enableAllMenu();
  // The power-up feature is a scene of its own rather than a popup on this bar, so the home screen
  // is resumed first and not paused again.
  showSkillView();
}

void BottomMenuLayer::showSkillView() {
  // A null scene is not pushed, and the home screen simply stays.
  if (engine::Scene* scene = TrainingLayer::scene()) engine::Director::instance().pushScene(scene);
}

void BottomMenuLayer::showLibraryView() {
  if (engine::Scene* scene = StatusViewLayer::scene()) engine::Director::instance().pushScene(scene);
}

void BottomMenuLayer::showAdView() { AdManager::sharedInstance()->openWalls(); }

void BottomMenuLayer::setDisableAllMenu() {
  if (delegate_) delegate_->disableAllMenu();
}

void BottomMenuLayer::setEnableAllMenu() {
  if (delegate_) delegate_->enableAllMenu();
}

// ---- popup answers ---------------------------------------------------------------------------

void BottomMenuLayer::didCloseEventModalPopup() { popupClosed(); }

void BottomMenuLayer::didCloseBuyEventPointModalPopup() { popupClosed(); }

void BottomMenuLayer::popupClosed() {
  if (!delegate_) return;
  // Enabled directly as well, because the home screen's resume does nothing when it was not
  // paused.
  modifyMenu(true);
  delegate_->enableAllMenu();
}
