/*
 * Builds a death result screen from a death id and leads the player on to the next story. Layout
 * runs in a chain: the background's top places the headline and title, the panel's bottom places
 * both buttons, and the new-game button's middle places the weight text. After that, control
 * arrives through button callbacks and two notifications. Closing the tutorial enables the
 * buttons; closing the bonus popup changes the scene. The screen shares one death record with the
 * popup, which reads it again when the new-game button opens it.
 */
#include "sequences/DeathLayer.h"

#include "app/SceneRoutes.h"
#include "engine/create.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "host/GATracker.h"
#include "intro/TutorialModal.h"
#include "master/DeathList.h"
#include "master/MasterFile.h"
#include "rules/DeathManager.h"
#include "save/UserDefaultManager.h"
#include "sequences/DeathBonusPopup.h"
#include "share/ScreenShot.h"
#include "share/ScreenShotNativeBridge.h"
#include "share/ShareTextFormat.h"
#include "share/ShareTextManager.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"
#include "ui/Layout.h"

namespace {

constexpr const char* kFont = ui::kPixelFont;

// The window's middle, and the result panel 110 above it (the content raise of 50, plus 60).
constexpr float kCentreX = ui::kDesignCentre.x;
constexpr float kCentreY = ui::kDesignCentre.y;
constexpr float kPanelRaise = 110;
// The headline 30 below the background's top, the title 30 below the headline's middle.
constexpr float kHeadlineBelowTop = 30;
constexpr float kTitleBelowHeadline = 30;
// The cause's picture 220 above the window's middle, the description 10 below the picture.
constexpr float kPictureRaise = 220;
constexpr float kDescriptionGap = 10;
constexpr float kDescriptionSize = 32;
const engine::Color3B kDescriptionColor(192, 54, 0);
// The share button 70 above the panel's bottom; the new-game button under the panel's right
// corner, 20 below it.
constexpr float kShareAbovePanelBottom = 70;
constexpr float kNewGameBelowPanel = 20;
// "最終体重:" right-aligned at x 260, 20 above the new-game button's middle; the weight under it.
constexpr float kWeightRightX = 260;
constexpr float kCaptionAboveNewGame = 20;
constexpr float kWeightGap = 30;
constexpr float kWeightSize = 36;

// A missing picture is logged and comes back as null, so callers test the result and skip that
// element or fall back.
engine::Sprite* picture(const std::string& name) {
  engine::Sprite* sprite = engine::Sprite::create(name);
  if (!sprite) engine::logf(engine::LogLevel::Warn, "death", "result screen: %s is missing", name.c_str());
  return sprite;
}

// Both edge helpers assume a centred anchor and no scaling, and answer in the parent's
// coordinates. They don't fit the title or the description, which are anchored at their top edge.
float top(const engine::Node* node) { return node->getPositionY() + node->getContentSize().height / 2; }
float bottom(const engine::Node* node) { return node->getPositionY() - node->getContentSize().height / 2; }

// An id the catalogue lacks gives an empty string, so the screen still builds with a blank
// description and the share text is filled with an empty name.
std::string catalogueText(int id, const char* key) {
  const engine::Value* cause = DeathList::sharedInstance()->getDicFromID(id);
  if (!cause) {
    engine::logf(engine::LogLevel::Warn, "death", "death %d is not in the death catalogue", id);
    return std::string();
  }
  return MasterFile::textValue(*cause, key);
}

}  // namespace

engine::Scene* DeathLayer::sceneWithDeathID(int deathId) {
  engine::Scene* scene = engine::Scene::create();
  // Passing the parameter's address is enough, because init copies the number into deathId_ before
  // create returns.
  DeathLayer* layer = DeathLayer::create(&deathId);
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

DeathLayer* DeathLayer::create(const int* deathId) {
  // The lambda picks the init that takes the id; the private one without arguments would only set
  // up a bare layer.
  return engine::createWith<DeathLayer>([deathId](DeathLayer* layer) { return layer->init(deathId); });
}

DeathLayer::DeathLayer() {
  engine::NotificationCenter& centre = engine::NotificationCenter::instance();
  centre.addObserver(this, "NotifTutorialPopupDead", [this](const engine::Notification&) { tutorialClosed(); });
  centre.addObserver(this, DeathBonusPopup::kClosedNotification,
                     [this](const engine::Notification&) { deathPopupClosed(); });
}

// The observers capture this and were registered under it as their key. Without the removal, a
// later post would call into a destroyed layer.
DeathLayer::~DeathLayer() { engine::NotificationCenter::instance().removeAllObservers(this); }

bool DeathLayer::init(const int* deathId) {
  if (!deathId || !engine::Layer::init()) return false;
  deathId_ = *deathId;
  const DeathManager* record = DeathManager::sharedInstance();

  // 1-2. The background and the result panel.
  engine::Sprite* background = picture("event_bg-hd.png");
  // Without the background picture the headline hangs from the window's middle. With one 1136 high
  // centred at 568, the top is 1136, the headline's middle 1106 and the title's top edge 1076.
  float backgroundTop = kCentreY;
  if (background) {
    background->setPosition(kCentreX, kCentreY);
    addChild(background);
    backgroundTop = top(background);
  }
  popupBg_ = picture("bg_popup_dead-hd.png");
  if (!popupBg_) {
    // The panel must exist even without its picture, since both buttons and the weight text are
    // placed from its edges.
    popupBg_ = engine::Sprite::create();
    if (!popupBg_) return false;
  }
  popupBg_->setPosition(kCentreX, kCentreY + kPanelRaise);
  addChild(popupBg_);
  const float panelBottom = bottom(popupBg_);
  const float panelRight = popupBg_->getPositionX() + popupBg_->getContentSize().width / 2;

  // 3. Text menu items use the game's font.
  engine::MenuItemFont::setFontName(kFont);

  // 4-6. Headline, the cause's title and picture.
  float headlineY = backgroundTop - kHeadlineBelowTop;
  if (engine::Sprite* headline = picture("headline_dead_result-hd.png")) {
    headline->setPosition(kCentreX, headlineY);
    addChild(headline);
  }
  if (engine::Sprite* title = picture("title_dead_result_" + std::to_string(deathId_) + "-hd.png")) {
    // Anchored at its top edge, so titles of different heights start on the same line and grow
    // downwards.
    title->setAnchorPoint(engine::Vec2(0.5f, 1));
    title->setPosition(kCentreX, headlineY - kTitleBelowHeadline);
    addChild(title);
  }
  // Holds the picture's middle until a picture loads, then its bottom edge. For a middle at 788
  // and a height of 200 the bottom is 688, and the description starts at 678.
  float pictureBottom = kCentreY + kPictureRaise;
  if (engine::Sprite* image = picture("img_dead_result_" + std::to_string(deathId_) + "-hd.png")) {
    image->setPosition(kCentreX, kCentreY + kPictureRaise);
    addChild(image);
    pictureBottom = bottom(image);
  }

  // 7. The description.
  if (engine::LabelTTF* description =
          engine::LabelTTF::create(getDeathDescFromDeathID(deathId_), kFont, kDescriptionSize)) {
    description->setColor(kDescriptionColor);
    description->setAnchorPoint(engine::Vec2(0.5f, 1));
    description->setPosition(kCentreX, pictureBottom - kDescriptionGap);
    addChild(description);
  }

  // 8-9. The two buttons, each in its own menu.
  auto* shareItem = engine::MenuItemImage::create("button_share_android.png", "button_share_android_on.png",
                                                  [this](engine::Ref*) { share(); });
  // A menu is created even without its item, so the positioning and addChild below have an object
  // to work on. With the item at the menu's origin, the menu's position is also the button's
  // middle.
  shareMenu_ = shareItem ? engine::Menu::create({shareItem}) : engine::Menu::create();
  if (shareItem) shareItem->setPosition(0, 0);
  shareMenu_->setPosition(kCentreX, panelBottom + kShareAbovePanelBottom);
  addChild(shareMenu_);

  auto* newGameItem = engine::MenuItemImage::create("button_newgame-hd.png", "button_newgame_on-hd.png",
                                                    [this](engine::Ref*) { closeAction(); });
  newGameMenu_ = newGameItem ? engine::Menu::create({newGameItem}) : engine::Menu::create();
  float newGameY = panelBottom - kNewGameBelowPanel;
  if (newGameItem) {
    const engine::Size s = newGameItem->getContentSize();
    newGameItem->setPosition(0, 0);
    // Turns the button's top edge into its middle: panel bottom 400, less the gap of 20, less half
    // of a height of 60, gives 350. The caption then sits at 370. Without the item, newGameY stays
    // at 380 and the weight text is still placed.
    newGameY -= s.height / 2;
    newGameMenu_->setPosition(panelRight - s.width / 2, newGameY);
  } else {
    newGameMenu_->setPosition(panelRight, newGameY);
  }
  addChild(newGameMenu_);

  // 10-11. The final weight.
  const float captionY = newGameY + kCaptionAboveNewGame;
  if (engine::LabelTTF* caption = engine::LabelTTF::create("最終体重:", kFont, kWeightSize)) {
    caption->setColor(engine::Color3B::black());
    // The right edge is fixed, so caption and weight line up at x 260 and longer numbers grow to
    // the left.
    caption->setAnchorPoint(engine::Vec2(1, 0.5f));
    caption->setPosition(kWeightRightX, captionY);
    addChild(caption);
  }
  if (engine::LabelTTF* weight = engine::LabelTTF::create(record->deathWeightString + "kg", kFont, kWeightSize)) {
    weight->setColor(engine::Color3B::black());
    weight->setAnchorPoint(engine::Vec2(1, 0.5f));
    // Leaves 30 between the caption's middle and the weight's top edge. With the caption at 370
    // and a label 40 high, the weight's middle is at 320.
    weight->setPosition(kWeightRightX, captionY - (kWeightGap + weight->getContentSize().height / 2));
    addChild(weight);
  }

  // 12. Music off, the failure jingle.
  SoundManager::stopBGM();
  SoundManager::playSEFailure();

  // 13. The first death explains itself; the buttons wait for the tutorial to close.
  if (!UserDefaultManager::isTutorialDeadFinished()) {
    // Has to come after both menus are filled, because modifyMenu changes the items present at the
    // time of the call.
    modifyMenu(false);
    if (TutorialModal* tutorial = TutorialModal::create()) tutorial->showDeadTutorialOnLayer(this);
  }

  // 14. Analytics.
  GATracker::sendView("DeathView");
  return true;
}

std::string DeathLayer::getDeathDescFromDeathID(int id) { return MasterFile::unescapeLineBreaks(catalogueText(id, "description")); }

std::string DeathLayer::getDeathNoteNameFromDeathID(int id) { return catalogueText(id, "name_note"); }

// The values are passed in a fixed order, name first and weight second. The weight goes in as
// recorded, without the "kg" that init appends for the screen.
std::string DeathLayer::getShareText() {
  return ShareTextFormat::fill(ShareTextManager::sharedInstance()->getDeadShareText(),
                               {getDeathNoteNameFromDeathID(deathId_), DeathManager::sharedInstance()->deathWeightString});
}

void DeathLayer::share() {
  const std::string path = ScreenShot::setScreeShotPath();
  // The path alone does not prove that a capture was written, so the file is checked before the
  // share sheet is asked for.
  if (!ScreenShotNativeBridge::hasFileExists(path)) {
    engine::logMessage(engine::LogLevel::Warn, "death", "share: no screenshot of the result screen, nothing shared");
    return;
  }
  ScreenShotNativeBridge::shareToSNS(getShareText(), path);
}

void DeathLayer::closeAction() {
  // Disabled before the popup appears, so a second tap cannot stack another popup or open the
  // share sheet beneath it. The popup's notification then leads off this screen.
  modifyMenu(false);
  if (DeathBonusPopup* popup = DeathBonusPopup::create()) popup->showAlertOnLayer(this);
}

// Switches the items, not the menus themselves. A menu not yet built is skipped, as are children
// that are not menu items.
void DeathLayer::modifyMenu(bool enabled) {
  for (engine::Menu* menu : {shareMenu_.get(), newGameMenu_.get()}) {
    if (!menu) continue;
    for (const auto& child : menu->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) item->setEnabled(enabled);
    }
  }
}

void DeathLayer::tutorialClosed() {
  // Recorded first, so the next result screen skips the tutorial and leaves its buttons enabled.
  UserDefaultManager::didFinishedTutorialDead();
  modifyMenu(true);
}

// Arrives while the popup is still shrinking, since the popup posts right after starting its close
// animation.
void DeathLayer::deathPopupClosed() { newGameWithDeathId(deathId_); }

void DeathLayer::newGameWithDeathId(int) {
  if (routed_) return;
  // Set before the music and the scene change, so a repeated notification can neither restart the
  // music nor route twice.
  routed_ = true;
  SoundManager::playBGMMain();
  SceneRoutes::deathToStory();
}
