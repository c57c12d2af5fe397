/*
 * Builds a popup with two image buttons and reacts to their taps. showAlert attaches it to a layer
 * and then builds the view. Both buttons share one handler, clickEventBtn, which tells them apart
 * by tag: one opens the ad walls and leaves the popup up, the other starts closing and informs the
 * delegate.
 */
#include "adventure/BuyEventPointModal.h"

#include "host/AdManager.h"
#include "sound/SoundManager.h"

namespace {

constexpr const char* kMessage = "ぼうけんポイントがありません。";
// The pass-the-time button stands 0.8 of its own height above P's bottom.
constexpr float kKillTimeHeightShare = 0.8f;
// The close button's height on the window, a share of the window's height.
constexpr float kCloseHeightShare = 23.0f / 100;

}  // namespace

BuyEventPointModal* BuyEventPointModal::create() { return engine::create<BuyEventPointModal>(); }

BuyEventPointModal::~BuyEventPointModal() = default;

void BuyEventPointModal::showAlert(engine::Node* layer) {
  showOnLayer(layer);
  initView();
}

void BuyEventPointModal::initView() {
  buildFrame(kMessage);
  const engine::Size win = getWinSize();
  const engine::Size p = panel_->getContentSize();
  // Captures a bare this, so the buttons must not fire once the popup is destroyed.
  auto handler = [this](engine::Ref* sender) { clickEventBtn(sender); };

  auto* killTime = engine::MenuItemImage::create("event_button_killtime-hd.png", "event_button_killtime_on-hd.png",
                                                 handler);
  // Without its item the menu is created empty, so the calls below still have a menu to work on.
  killTimeMenu_ = killTime ? engine::Menu::create({killTime}) : engine::Menu::create();
  killTimeMenu_->setPosition(0, 0);
  if (killTime) {
    killTime->setTag(kKillTimeTag);
    // In panel coordinates: a button 100 high sits at y = 80.
    killTime->setPosition(p.width / 2, killTime->getContentSize().height * kKillTimeHeightShare);
  }
  panel_->addChild(killTimeMenu_);

  auto* close = engine::MenuItemImage::create("button_close-hd.png", "button_close_on-hd.png", handler);
  closeMenu_ = close ? engine::Menu::create({close}) : engine::Menu::create();
  closeMenu_->setPosition(0, 0);
  if (close) {
    close->setTag(kCloseTag);
    // Measured on the window, hence the container as parent: a height of 1000 gives y = 230.
    close->setPosition(win.width / 2, win.height * kCloseHeightShare);
  }
  container_->addChild(closeMenu_);

  growIn();
}

void BuyEventPointModal::clickEventBtn(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (!item) return;
  if (item->getTag() == kKillTimeTag) {
    if (!closing_) showAd();
    return;
  }
  // When beginClose returns false, neither the sound nor the delegate call happens.
  if (item->getTag() != kCloseTag || !beginClose()) return;
  SoundManager::playSECancel();
  if (delegate_) delegate_->didCloseBuyEventPointModalPopup();
}

void BuyEventPointModal::showAd() { AdManager::sharedInstance()->openWalls(); }
