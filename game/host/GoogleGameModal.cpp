#include "host/GoogleGameModal.h"

#include <charconv>
#include <string>

#include "engine/log.h"
#include "engine/sprite.h"
#include "host/AlertNativeBridge.h"
#include "host/GooglePlayGameServices.h"
#include "sound/SoundManager.h"

namespace {

constexpr float kContainerRaise = 80;
constexpr float kBackgroundRaise = 25;
// The first button's top edge below B's top edge, and the gap between buttons.
constexpr float kFirstButtonBelowTop = 76;
constexpr float kButtonGap = 40;
// The close button below the window centre.
constexpr float kCloseBelowCentre = 300;
// The title over the buttons.
constexpr int kTitleZOrder = 500;
// The sign-in answer's status for a player now signed in.
constexpr int kSignedInStatus = 0;
// Notice boxes need no answer.
constexpr int kNoticeTag = 9999;

// A menu of one image button, the button anchored at its top centre at (x, top) of `parent`.
// Returns the menu (placed at the parent's origin) and the button's height through `height`.
engine::Menu* addTopButton(engine::Node* parent, const std::string& base, float x, float top,
                           engine::MenuCallback callback, float& height) {
  auto* item = engine::MenuItemImage::create(base + ".png", base + "_on.png", std::move(callback));
  engine::Menu* menu = item ? engine::Menu::create({item}) : engine::Menu::create();
  height = 0;
  if (item) {
    item->setAnchorPoint(engine::Vec2(0.5f, 1));
    item->setPosition(x, top);
    height = item->getContentSize().height;
  }
  menu->setPosition(0, 0);
  parent->addChild(menu);
  return menu;
}

void tellToLogIn() {
  AlertNativeBridge::showAlert(kNoticeTag, GoogleGameModal::kMessageTitle, "ログインしてください", "OK");
}

}  // namespace

GoogleGameModal* GoogleGameModal::create() { return engine::create<GoogleGameModal>(); }

GoogleGameModal::~GoogleGameModal() { engine::NotificationCenter::instance().removeAllObservers(this); }

void GoogleGameModal::showAlert(engine::Node* layer) {
  if (container_) {
    engine::logMessage(engine::LogLevel::Warn, "game", "the game-services popup is shown once");
    return;
  }
  addToLayerAndDim(layer);
  engine::NotificationCenter::instance().addObserver(
      this, "NotifGameServies", [this](const engine::Notification& n) { signInCompleted(n); });
  initView();
  setMenuItemBtn();
  growInContainer(container_);
}

void GoogleGameModal::initView() {
  const engine::Size win = getWinSize();
  container_ = createContainer(kContainerRaise);
  engine::Sprite* b = engine::Sprite::create("gameservices_bg_popup.png");
  if (!b) b = engine::Sprite::create();  // the buttons stay reachable without it
  b->setPosition(win.width / 2, win.height / 2 + kBackgroundRaise);
  container_->addChild(b, 0, kBackgroundTag);
  background_ = b;
  if (engine::Sprite* title = engine::Sprite::create("gameservices_title.png")) {
    title->setPosition(b->getPositionX(), b->getPositionY() + b->getContentSize().height / 2);
    container_->addChild(title, kTitleZOrder);
  }
}

void GoogleGameModal::setMenuItemBtn() {
  const engine::Size win = getWinSize();
  engine::Node* b = background_;
  const engine::Size bs = b->getContentSize();
  const float x = bs.width / 2;
  float top = bs.height - kFirstButtonBelowTop;
  float height = 0;
  addTopButton(b, "gameservices_button_leaderboards", x, top,
               [this](engine::Ref* s) { clickLeaderboardBtn(s); }, height);
  top -= height + kButtonGap;
  addTopButton(b, "gameservices_button_achivements", x, top, [this](engine::Ref* s) { clickArchivementBtn(s); },
               height);
  top -= height + kButtonGap;
  loginMenu_ = addTopButton(b, "gameservices_button_login", x, top, [this](engine::Ref* s) { clickLoginBtn(s); },
                            height);
  logoutMenu_ = addTopButton(b, "gameservices_button_logout", x, top,
                             [this](engine::Ref* s) { clickLogoutBtn(s); }, height);
  showSignedIn(GooglePlayGameServices::isSignedIn());

  auto* close = engine::MenuItemImage::create("button_close-hd.png", "button_close_on-hd.png",
                                              [this](engine::Ref* s) { clickCloseBtn(s); });
  engine::Menu* closeMenu = close ? engine::Menu::create({close}) : engine::Menu::create();
  if (close) close->setPosition(0, 0);
  closeMenu->setPosition(win.width / 2, win.height / 2 - kCloseBelowCentre);
  container_->addChild(closeMenu);
}

void GoogleGameModal::showSignedIn(bool signedIn) {
  // A hidden menu would still take touches, so the hidden one is switched off too.
  loginMenu_->setVisible(!signedIn);
  loginMenu_->setEnabled(!signedIn);
  logoutMenu_->setVisible(signedIn);
  logoutMenu_->setEnabled(signedIn);
}

void GoogleGameModal::clickLoginBtn(engine::Ref*) { GooglePlayGameServices::signIn(); }

void GoogleGameModal::clickLogoutBtn(engine::Ref*) {
  GooglePlayGameServices::signOut();
  showSignedIn(false);
  AlertNativeBridge::showAlert(kNoticeTag, kMessageTitle, "ログアウトしました", "OK");
}

void GoogleGameModal::clickLeaderboardBtn(engine::Ref*) {
  if (GooglePlayGameServices::isSignedIn()) {
    GooglePlayGameServices::showLeaderboards();
  } else {
    tellToLogIn();
  }
}

void GoogleGameModal::clickArchivementBtn(engine::Ref*) {
  if (GooglePlayGameServices::isSignedIn()) {
    GooglePlayGameServices::showAchievementsRequested();
  } else {
    tellToLogIn();
  }
}

void GoogleGameModal::signInCompleted(const engine::Notification& notification) {
  // Only a status that reads whole as the number 0 counts; a missing or garbled one is no sign-in.
  const std::string text = notification.get("status");
  int status = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return;
  if (status == kSignedInStatus) showSignedIn(true);
}

void GoogleGameModal::clickCloseBtn(engine::Ref*) {
  if (closed_) return;
  closed_ = true;
  SoundManager::playSECancel();
  engine::NotificationCenter::instance().removeAllObservers(this);
  for (engine::Menu* menu : {loginMenu_.get(), logoutMenu_.get()}) menu->setEnabled(false);
  closeAlert(container_, this);
  if (delegate_) delegate_->didClosedGoogleGameModalPopup();
}
