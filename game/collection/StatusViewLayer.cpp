/*
 * Builds the status screen and opens the two collection screens from it. init() lays out the
 * pictures, keeps the creature sprite and the two value labels, and finishes with setTolpiImage()
 * and setStatus(), which replace the first contents with values from TolpiManager. The two menu
 * buttons lead to deadAction() and scaleAction(), which hand a new scene to pushWithMoveIn().
 * Entering and leaving the screen switch between the banner and the advertising strips.
 */
#include "collection/StatusViewLayer.h"

#include <string>

#include "collection/CollectionLabels.h"
#include "collection/DeadViewLayer.h"
#include "collection/ScaleViewLayer.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "host/AdManager.h"
#include "host/AdNativeBridge.h"
#include "rules/TolpiManager.h"
#include "sound/SoundManager.h"

namespace {

constexpr const char* kTitleImage = "status_title@2x.png";
// Design-unit centres on the 640-wide canvas; x at the window's middle unless given.
constexpr const char* kBackgroundImage = "status_detail_bg@2x.png";
constexpr float kBackgroundY = 568;
constexpr const char* kCaptionImage = "status_label_now@2x.png";
constexpr float kCaptionY = 994;
constexpr const char* kFrameImage = "status_bg_tolpi@2x.png";
constexpr const char* kFirstTolpiImage = "status_detail_scale_icon_1@2x.png";
constexpr engine::Vec2 kTolpiCentre{140, 804};
constexpr const char* kPanelImage = "status_bg_param@2x.png";
constexpr engine::Vec2 kPanelCentre{416, 804};
constexpr engine::Vec2 kGenerationCentre{486, 824};
constexpr engine::Vec2 kWeightCentre{486, 782};
constexpr float kDeadButtonY = 592;
constexpr float kDeadCaptionY = 472;
constexpr float kScaleButtonY = 320;
constexpr float kScaleCaptionY = 204;

std::string tolpiImage(int rank) { return "status_detail_scale_icon_" + std::to_string(rank) + "@2x.png"; }

// Returns null and adds nothing when the sprite cannot be made; init() goes on, so a missing
// picture leaves a gap instead of failing the screen.
engine::Sprite* addSprite(engine::Node* parent, const char* image, engine::Vec2 centre) {
  engine::Sprite* sprite = engine::Sprite::create(image);
  if (!sprite) return nullptr;
  sprite->setPosition(centre);
  parent->addChild(sprite);
  return sprite;
}

}  // namespace

bool StatusViewLayer::init() {
  if (!initScreen(kScreenColor, Buttons::Close)) return false;
  setTitle(kTitleImage);
  const float midX = engine::Director::instance().getWinSize().width / 2;
  // Added first: siblings of equal z draw in the order they are added, so the background must stay
  // ahead of the rest.
  addSprite(this, kBackgroundImage, {midX, kBackgroundY});
  addSprite(this, kCaptionImage, {midX, kCaptionY});
  addSprite(this, kFrameImage, kTolpiCentre);
  tolpi_ = addSprite(this, kFirstTolpiImage, kTolpiCentre);
  addSprite(this, kPanelImage, kPanelCentre);
  // The "1" in both labels only lasts until setStatus() runs at the end of init().
  generation_ = collection::addValueLabel(this, "1", kGenerationCentre.x, kGenerationCentre.y);
  weight_ = collection::addValueLabel(this, "1", kWeightCentre.x, kWeightCentre.y);

  menu_ = engine::Menu::create();
  // With the menu at the origin, the buttons' positions are plain canvas coordinates.
  menu_->setPosition(0, 0);
  menu_->setTouchPriority(kControlTouchPriority);
  addChild(menu_);
  if (auto* dead = engine::MenuItemImage::create("status_button_dead@2x.png", "status_button_dead_on@2x.png",
                                                 [this](engine::Ref*) { deadAction(); })) {
    dead->setPosition(midX, kDeadButtonY);
    menu_->addChild(dead);
  }
  if (auto* scale = engine::MenuItemImage::create("status_button_scale@2x.png", "status_button_scale_on@2x.png",
                                                  [this](engine::Ref*) { scaleAction(); })) {
    scale->setPosition(midX, kScaleButtonY);
    menu_->addChild(scale);
  }
  addSprite(this, "status_label_dead@2x.png", {midX, kDeadCaptionY});
  addSprite(this, "status_label_scale@2x.png", {midX, kScaleCaptionY});

  setTolpiImage();
  setStatus();
  return true;
}

void StatusViewLayer::setTolpiImage() {
  collection::changePictureKeepingSize(tolpi_.get(), tolpiImage(TolpiManager::getInstance()->currentLevel()));
}

void StatusViewLayer::setStatus() {
  TolpiManager* tolpi = TolpiManager::getInstance();
  if (generation_) generation_->setString(std::to_string(tolpi->getGeneration()) + "代目");
  if (weight_) weight_->setString(tolpi->getWeightString() + "kg");
}

void StatusViewLayer::deadAction() {
  SoundManager::playSEOK();
  pushWithMoveIn(DeadViewLayer::scene());
}

void StatusViewLayer::scaleAction() {
  SoundManager::playSEOK();
  pushWithMoveIn(ScaleViewLayer::scene());
}

void StatusViewLayer::onEnter() {
  PushedScreenLayer::onEnter();
  AdNativeBridge::hideBannerAd();
  if (AdManager::sharedInstance()->getWallAdType() != 0) {
    AdNativeBridge::showGFIcon();
  } else {
    AdNativeBridge::showLibAppliproBanner();
  }
}

void StatusViewLayer::onExit() {
  // Both strips are hidden here because the screen does not remember which one onEnter() chose.
  AdNativeBridge::showBannerAd();
  AdNativeBridge::hideLibAppliproBanner();
  AdNativeBridge::hideGFIcon();
  PushedScreenLayer::onExit();
}
