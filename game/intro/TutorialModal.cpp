/*
 * Shows one tutorial picture as a popup and announces its closing with a notification. The public
 * show methods differ only in picture and notification name; showOnLayer dims the layer, builds
 * the content and keeps the name until clickbtn posts it. A set container_ marks the popup as used
 * and closing_ marks the close as begun. Neither is reset, so each topic needs a new popup.
 */
#include "intro/TutorialModal.h"

#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/sprite.h"
#include "sound/SoundManager.h"

namespace {
// The picture sits a little above the centre, clear of the bottom letterbox bar.
constexpr float kContainerRaise = 40;
}  // namespace

TutorialModal* TutorialModal::create() { return engine::create<TutorialModal>(); }

TutorialModal::~TutorialModal() = default;

void TutorialModal::showStartTutorialOnLayer(engine::Node* layer) {
  showOnLayer(layer, "popover_bg_tutorial_start-hd.png", "NotifTutorialPopupStart");
}

void TutorialModal::showRankupTutorialOnLayer(engine::Node* layer) {
  showOnLayer(layer, "popover_bg_tutorial_evolution-hd.png", "NotifTutorialPopupRankup");
}

void TutorialModal::showFeverTutorialOnLayer(engine::Node* layer) {
  showOnLayer(layer, "popover_bg_tutorial_fever-hd.png", "NotifTutorialPopupFever");
}

void TutorialModal::showEventTutorialOnLayer(engine::Node* layer) {
  showOnLayer(layer, "popover_bg_tutorial_event-hd.png", "NotifTutorialPopupEvent");
}

void TutorialModal::showSkillTutorialOnLayer(engine::Node* layer) {
  showOnLayer(layer, "popover_bg_tutorial_skill-hd.png", "NotifTutorialPopupSkill");
}

void TutorialModal::showDeadTutorialOnLayer(engine::Node* layer) {
  showOnLayer(layer, "popover_bg_tutorial_dead-hd.png", "NotifTutorialPopupDead");
}

void TutorialModal::showOnLayer(engine::Node* layer, const char* picture, const char* notification) {
  // Checked before anything is dimmed or added, so a refused second call leaves the first topic
  // and its notification untouched.
  if (container_) {
    engine::logMessage(engine::LogLevel::Warn, "tutorial", "a tutorial popup shows one topic only");
    return;
  }
  addToLayerAndDim(layer);
  initViewWithImageName(picture);
  closeNotification_ = notification;
}

void TutorialModal::initViewWithImageName(std::string picture) {
  const engine::Size win = getWinSize();
  container_ = createContainer(kContainerRaise);

  // Without its picture the popup still gets its menu, so the rest of the setup goes on.
  if (auto* background = engine::Sprite::create(picture)) {
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    container_->addChild(background, 0, kBackgroundTag);
  }

  auto* close = engine::MenuItemImage::create("button_close-hd.png", "button_close_on-hd.png",
                                              [this](engine::Ref* sender) { clickbtn(sender); });
  // An empty menu stands in when the button cannot be made, so menu_ is set either way.
  menu_ = close ? engine::Menu::create({close}) : engine::Menu::create();
  // At the menu's origin, so the menu's position below is also the button's.
  if (close) close->setPosition(0, 0);
  // A quarter of the way up: 284 in a window 1136 high.
  menu_->setPosition(win.width * 0.5f, win.height * 25 / 100);
  container_->addChild(menu_);

  // Started last, when picture and button are already in the container and grow with it.
  growInContainer(container_);
}

void TutorialModal::clickbtn(engine::Ref*) {
  if (closing_) return;
  closing_ = true;
  // Disabling the menu stops further taps; the flag above also covers a direct call to this
  // handler.
  if (menu_) menu_->setEnabled(false);
  SoundManager::playSECancel();
  closeAlert(container_, this);
  // Posted at the start of the close, so the opening screen resumes while this still fades out.
  engine::NotificationCenter::instance().post(closeNotification_);
}
