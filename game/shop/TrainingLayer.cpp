/*
 * Builds a menu screen whose buttons lead to further screens, and keeps its balance label and the
 * host's advertising in step with entering and leaving. init() lays out the parts once; each door
 * then plays the confirm sound and hands a new scene to pushWithMoveIn(), leaving this one on the
 * stack beneath. Coming back therefore runs onEnterTransitionDidFinish() again but not init(), so
 * whatever can change while a list is open has to be refreshed there.
 */
#include "shop/TrainingLayer.h"

#include "engine/director.h"
#include "engine/menu.h"
#include "host/AdManager.h"
#include "host/AdNativeBridge.h"
#include "host/AlertNativeBridge.h"
#include "shop/FoodNumLayer.h"
#include "shop/ShopParts.h"
#include "shop/SkillBuyLayer.h"
#include "sound/SoundManager.h"

namespace {

// The info button stands in the header's left end, as far in as down.
constexpr engine::Vec2 kInfoPosition{44, -44};  // y from the window's top
// The description picture and the three doors, centred on the window's width (heights fixed in
// the 640 x 960 canvas the pictures were drawn for).
constexpr float kDescriptionY = 944;
// The doors are 192 units apart (760, 568, 376), so moving one means moving the others to keep the
// spacing even.
constexpr float kEventButtonY = 760;
constexpr float kFoodButtonY = 568;
constexpr float kFoodNumButtonY = 376;
// The info box: its tag, and texts.
constexpr int kInfoAlertTag = 2;
constexpr const char* kInfoTitle = "トルピポイントの入手方法";
constexpr const char* kInfoMessage = "１．トルピが進化する\n２．突然の死になる\n３．冒険に成功する";

engine::MenuItem* button(const char* image, const char* pressed, float x, float y, std::function<void()> action) {
  engine::MenuItem* item =
      engine::MenuItemImage::create(image, pressed, [action](engine::Ref*) { action(); });
  if (item) item->setPosition(x, y);
  return item;
}

}  // namespace

bool TrainingLayer::init() {
  // Has to come first, since it makes the layer that the later parts are added to. With
  // Buttons::Close the screen has no back button, so the back key also returns to the root scene.
  if (!initScreen(kScreenColor, Buttons::Close)) return false;
  const engine::Size win = engine::Director::instance().getWinSize();
  mpLabel_ = shop::addHeaderParts(this);
  if (engine::Sprite* description = engine::Sprite::create("skill_label_description-hd.png")) {
    description->setPosition(win.width / 2, kDescriptionY);
    addChild(description);
  }
  engine::Menu* menu = engine::Menu::create({
      button("button_question-hd.png", "button_question_on-hd.png", kInfoPosition.x, win.height + kInfoPosition.y,
             [this] { infoAction(); }),
      button("skill_button_live-hd.png", "skill_button_live_on-hd.png", win.width / 2, kEventButtonY,
             [this] { goEventList(); }),
      button("skill_button_food-hd.png", "skill_button_food_on-hd.png", win.width / 2, kFoodButtonY,
             [this] { goFoodList(); }),
      button("skill_button_mount-hd.png", "skill_button_mount_on-hd.png", win.width / 2, kFoodNumButtonY,
             [this] { goFoodNumList(); }),
  });
  // With the menu at the origin, item positions are window coordinates: in a window 1136 high the
  // info button lands at (44, 1092).
  menu->setPosition(0, 0);
  // The layer itself claims each touch that reaches it, so these buttons work only while their
  // menu is asked before the layer.
  menu->setTouchPriority(shop::kRowMenuPriority);
  addChild(menu);
  return true;
}

void TrainingLayer::goEventList() {
  SoundManager::playSEOK();
  // A local passed by address: the pointer is valid only until this method returns.
  int kind = SkillBuyLayer::kAdventureList;
  pushWithMoveIn(SkillBuyLayer::scene(&kind));
}

void TrainingLayer::goFoodList() {
  SoundManager::playSEOK();
  int kind = SkillBuyLayer::kFoodList;
  pushWithMoveIn(SkillBuyLayer::scene(&kind));
}

void TrainingLayer::goFoodNumList() {
  SoundManager::playSEOK();
  pushWithMoveIn(FoodNumLayer::scene());
}

void TrainingLayer::infoAction() {
  AlertNativeBridge::showAlert(kInfoAlertTag, kInfoTitle, kInfoMessage, shop::kOkButton);
}

void TrainingLayer::onEnterTransitionDidFinish() {
  PushedScreenLayer::onEnterTransitionDidFinish();
  shop::showCurrentMP(mpLabel_.get());
  AdNativeBridge::hideBannerAd();
  // Every wall type but kWallApplipromotion gets the icon, so a newly added type would too.
  if (AdManager::sharedInstance()->getWallAdType() != AdManager::kWallApplipromotion) {
    AdNativeBridge::showGFIcon();
  } else {
    AdNativeBridge::showPowerupAppliproBanner();
  }
}

void TrainingLayer::onExitTransitionDidStart() {
  AdNativeBridge::showBannerAd();
  // Hides both, whichever was shown, so the wall type need not be remembered or read again here.
  AdNativeBridge::hidePowerupAppliproBanner();
  AdNativeBridge::hideGFIcon();
  PushedScreenLayer::onExitTransitionDidStart();
}
