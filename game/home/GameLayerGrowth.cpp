// GameLayer: growth shown on the screen (the floating gains, the flash, the stage of the rank),
// the evolution, the life choice and the welcome back from an adventure.
#include <algorithm>
#include <string>

#include "adventure/EventSuccessLayer.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "home/BottomMenuLayer.h"
#include "home/GameLayer.h"
#include "home/HomeScene.h"
#include "host/AlertNativeBridge.h"
#include "host/AppConfig.h"
#include "host/Host.h"
#include "host/OpenURLNativeBridge.h"
#include "intro/TutorialModal.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "master/TolpiList.h"
#include "rules/TolpiManager.h"
#include "save/UserDefaultManager.h"
#include "sequences/LevelUpLayer.h"
#include "share/ImageForShare.h"
#include "share/ScreenShotNativeBridge.h"
#include "share/ShareTextFormat.h"
#include "share/ShareTextManager.h"
#include "sound/PlaySoundAction.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"
#include "ui/Layout.h"

namespace {

// The floating gains.
constexpr float kGainFontSize = 50;
constexpr float kGainSeconds = 0.6f;
constexpr float kWeightGainRaise = 20;  // above the creature, and as far again while it rises
constexpr float kMpGainRise = 40;
// The weight gain's orange is as light as the shallow sea: a dark edge makes it read there.
constexpr int kWeightGainOutline = 3;
// The "MP +n" label stands by the status bar's MP count (right edge at x 220; the count is
// right-aligned at x 200, 160 below the stage top, with the panel right above it). It starts
// 105 below the count, so that even at the top of its rise it stays clear of the count: both
// read.
constexpr float kMpGainRight = 220;
constexpr float kMpGainBelowStageTop = 160 + 105;
// The white of the flashes, and how long the stage flash takes to fade.
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr float kFlashSeconds = 0.5f;

// The life choice.
constexpr const char* kThunder = "sounds/se_kaminari.mp3";
constexpr float kLifeFadeInSeconds = 3.0f;
constexpr float kLifeCreatureDropY = -100;  // the creature centred this much lower, up front
constexpr int kLifeCreatureZOrder = 130;    // above everything on the layer, the band included
constexpr int kCreatureZOrder = 12;
constexpr int kLifeAfterFlashes = 4;
constexpr float kLifeAfterFlashSeconds = 1.0f;
// The answers' short delay, which runs although the screen is paused then.
constexpr float kAlertDelaySeconds = 0.1f;

// Alert tags and the buttons that accept.
constexpr int kLifeChoiceTag = 7;
constexpr int kShareOfferTag = 8;
constexpr int kRatingTag = 9;
constexpr int kNoticeTag = 9999;
constexpr int kAcceptIndex = 1;
// The life choice: the second button ("皆からの祝福") leads to rank 8, any other answer to 11.
constexpr int kBlessedLevel = 8;
constexpr int kFreeLevel = 11;
// Levels that ask for a rating (level 2 only outside fever).
constexpr int kFirstRatingLevel = 2;
constexpr int kSecondRatingLevel = 7;
// MP paid when the rating is accepted, once.
constexpr int kRatingRewardMP = 200;

int intOf(const engine::Notification& info, const char* key) {
  return static_cast<int>(engine::Value(info.get(key)).asInt());
}

}  // namespace

std::string GameLayer::stageImageName() {
  return "home_bg_" + std::to_string(TolpiManager::getInstance()->getLevel()) + "-hd.png";
}

// ---- growth on the screen --------------------------------------------------------------------

void GameLayer::weightUpAnimWithWeight(int weight) {
  if (!tolpi || !tolpi->getTolpiSprite()) return;
  const std::string text = "+" + TolpiManager::getInstance()->getWeightStringWithWeight(weight) + "kg";
  engine::LabelTTF* label = engine::LabelTTF::create(text, ui::kPixelFont, kGainFontSize);
  if (!label) return;
  label->setOutline(kWeightGainOutline);
  label->setColor(engine::Color3B(255, 126, 1));
  // The sprite's place on this layer: its position inside the bobbing batch node.
  const engine::Vec2 at =
      tolpi->getTolpiSpriteBatchNode()->getPosition() + tolpi->getTolpiSprite()->getPosition();
  // Near the screen's edges the label is moved in, so the whole gain is read.
  const float half = label->getContentSize().width / 2;
  const float x = std::clamp(at.x, half, std::max(half, designSize.width - half));
  label->setPosition(x, at.y + kWeightGainRaise);
  addChild(label, 13);
  label->runAction(engine::Sequence::create({
      engine::MoveBy::create(kGainSeconds, engine::Vec2(0, kWeightGainRaise)),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::mpUpAnimWithMP(int mp) {
  SoundManager::playSEMPUp();
  engine::LabelTTF* label = engine::LabelTTF::create("MP +" + std::to_string(mp), ui::kPixelFont, kGainFontSize);
  if (!label) return;
  label->setColor(engine::Color3B(99, 37, 0));
  label->setAnchorPoint(engine::Vec2(1, 0.5f));
  const float stageTop = stageBg->getPositionY() + stageBg->getContentSize().height / 2;
  label->setPosition(kMpGainRight, stageTop - kMpGainBelowStageTop);
  addChild(label, 21);
  label->runAction(engine::Sequence::create({
      engine::MoveBy::create(kGainSeconds, engine::Vec2(0, kMpGainRise)),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::flashScreen() {
  engine::LayerColor* flash = engine::LayerColor::create(kWhite);
  if (!flash) return;
  addChild(flash, 0);
  flash->runAction(engine::Sequence::create({
      engine::FadeTo::create(kFlashSeconds, 0),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::setStageBg() {
  if (engine::Texture* texture = engine::TextureCache::instance().addImage(stageImageName())) {
    stageBg->setTexture(texture);
  }
}

// ---- evolution -------------------------------------------------------------------------------

void GameLayer::didLevelUp() {
  stopEventSuccessAnimation();
  pauseGameActions();
  levelUpTolpiWithLevel(TolpiManager::getInstance()->currentLevel() - 1);
  if (statusLayer) statusLayer->refresh();
}

void GameLayer::levelUpTolpiWithLevel(int fromLevel) {
  isTolpiTouchable = false;
  isLevelUpCutIn = true;
  levelUpFromLevel_ = fromLevel;
  levelUpLayer = LevelUpLayer::initWithStage(stageBg, fromLevel);
  if (!levelUpLayer) {
    // Without its cut-in the evolution still plays out, so the rank is never left half done.
    engine::logf(engine::LogLevel::Error, "home", "evolution cut-in of rank %d could not be built", fromLevel);
    didFinishLevelupCutin(nullptr);
    return;
  }
  levelUpLayer->setDelegate(this);
  addChild(levelUpLayer.get(), ui::kSequenceZOrder);
}

void GameLayer::didFinishLevelupCutin(LevelUpLayer*) {
  isLevelUpCutIn = false;
  pauseGameActions();
  if (tolpi && tolpi->getTolpiSprite()) {
    tolpi->getTolpiSprite()->resume();
    tolpi->getTolpiSprite()->stopActionByTag(TolpiObject::kWanderTag);
  }
  moveTolpiToCenter();
  if (isAlternateLife) {
    startAlternateLifeAnim();
    return;
  }
  if (tolpi) tolpi->startLevelUpAnimation(levelUpFromLevel_);
}

void GameLayer::didFinishLevelupAnimation(TolpiObject*) {
  flashScreen();
  setStageBg();
  FoodManager::getInstance()->refresh();
  EventManager::getInstance()->refresh();
  if (levelUpLayer) levelUpLayer->showTextBox();
  if (tolpi && tolpi->getTolpiSprite()) {
    tolpi->getTolpiSprite()->stopAllActions();
    tolpi->changeLevel(TolpiManager::getInstance()->getLevel());
  }
  isLevelUpAnimDone = true;
}

void GameLayer::resumeFromLevelupCutin() {
  isTolpiTouchable = true;
  if (levelUpLayer) {
    levelUpLayer->removeFromParentAndCleanup(true);
    levelUpLayer = nullptr;
  }
  isLevelUpAnimDone = false;
  if (tolpi) tolpi->isMoving = false;
  if (bottomMenu) bottomMenu->checkEventAndPowerupEnable();  // rank 2 opens the adventures
  resumeGameActions();
  TolpiManager* status = TolpiManager::getInstance();
  mpUpAnimWithMP(status->currentRewardMPStash());
  if (statusLayer) {
    statusLayer->refresh();
    statusLayer->checkBonus();
  }
  if (!UserDefaultManager::isTutorialRankupFinished()) {
    pauseGameActions();
    if (TutorialModal* modal = TutorialModal::create()) modal->showRankupTutorialOnLayer(this);
    return;  // the tutorial's close carries on
  }
  const int level = status->getLevel();
  if ((level == kFirstRatingLevel && !isFever) || level == kSecondRatingLevel) {
    if (!UserDefaultManager::isReviewedThisVersion()) showRateAlert();
  } else {
    showShareAlert();
  }
  checkIsSuccessAnimating();
}

void GameLayer::tutorialRankupClosed() {
  resumeGameActions();
  UserDefaultManager::didFinishedTutorialRankup();
  showEventAndSkillUnlock();
  checkIsSuccessAnimating();
}

void GameLayer::showEventAndSkillUnlock() {
  AlertNativeBridge::showAlert(kNoticeTag, "レベルアップ！", "「冒険」と「パワーアップ」が使えるようになりました！", "OK");
}

void GameLayer::showRateAlert() {
  AlertNativeBridge::showAlert(kRatingTag, "トルピの評価",
                               "トルピをここまで育てていただきありがとうございます。\nもしよければ、評価をお願いします。\n"
                               "今すぐ評価で200MPプレゼント！",
                               "今はしない", "評価する");
}

void GameLayer::openStore() {
  // The reward is for the first acceptance; a second answer only opens the page again.
  if (!UserDefaultManager::isReviewedThisVersion()) {
    UserDefaultManager::didReviewedThisVersion();
    TolpiManager::getInstance()->changeMP(kRatingRewardMP);
    if (statusLayer) statusLayer->refresh();
  }
  OpenURLNativeBridge::openURL(AppConfig::get().storeUrl());
}

void GameLayer::openShareView() {
  const int level = TolpiManager::getInstance()->getLevel();
  const std::string text = ShareTextFormat::fill(ShareTextManager::sharedInstance()->getLevelUpShareText(),
                                                 {TolpiList::getInstance()->getRankNameFromLevel(level)});
  // The rank's stand-alone picture on white, as the share sheet takes it.
  const std::string picture =
      ImageForShare::getImageFromLocalImageName("tolpi_" + std::to_string(level) + "_1-hd.png");
  if (!ScreenShotNativeBridge::hasFileExists(picture)) {
    engine::logMessage(engine::LogLevel::Warn, "home", "no picture for the evolution share: not started");
    return;  // the offer's answer has resumed the screen already
  }
  ScreenShotNativeBridge::shareToSNS(text, picture);
}

void GameLayer::alertCallback(const engine::Notification& info) {
  const int tag = intOf(info, "tag");
  const int index = intOf(info, "index");
  switch (tag) {
    case kLifeChoiceTag:
      // Only the answer to the choice on show may change the rank, and only once.
      if (!isLifeSelectShown_) return;
      isLifeSelectShown_ = false;
      TolpiManager::getInstance()->levelUpWithLevel(index == kAcceptIndex ? kBlessedLevel : kFreeLevel);
      unpausedClock_->scheduleOnce(
          "life-select", [this](float) { lifeSelectCallback(); }, kAlertDelaySeconds);
      break;
    case kShareOfferTag:
      if (index == kAcceptIndex) {
        unpausedClock_->scheduleOnce(
            "share-view", [this](float) { openShareView(); }, kAlertDelaySeconds);
      }
      resumeGameActions();
      break;
    case kRatingTag:
      if (index == kAcceptIndex) {
        unpausedClock_->scheduleOnce(
            "open-store", [this](float) { openStore(); }, kAlertDelaySeconds);
      }
      break;
    default:
      break;
  }
}

// ---- the life choice -------------------------------------------------------------------------

void GameLayer::alternateTolpiLife() {
  isAlternateLife = true;
  stopEventSuccessAnimation();
  pauseGameActions();
  levelUpTolpiWithLevel(TolpiManager::getInstance()->currentLevel());
}

engine::LayerColor* GameLayer::addLifeFlashLayer(uint8_t opacity) {
  engine::LayerColor* white = engine::LayerColor::create(kWhite);
  if (!white) return nullptr;
  white->setOpacity(opacity);
  addChild(white, ui::kSequenceZOrder);
  return white;
}

void GameLayer::startAlternateLifeAnim() {
  engine::LayerColor* white = addLifeFlashLayer(0);
  if (!white) {
    lifeAnimCallback(nullptr);
    return;
  }
  white->runAction(engine::Sequence::create({
      engine::Spawn::create({engine::FadeTo::create(kLifeFadeInSeconds, 255), PlaySoundAction::create(kThunder)}),
      engine::CallFuncN::create([this](engine::Node* node) { lifeAnimCallback(node); }),
  }));
}

void GameLayer::lifeAnimCallback(engine::Node* layer) {
  removeObject(layer);
  if (tolpi && tolpi->getTolpiSprite()) {
    tolpi->getTolpiSprite()->resume();
    moveTolpiToCenterWithOffsetX(0, kLifeCreatureDropY);
    reorderChild(tolpi->getTolpiSpriteBatchNode(), kLifeCreatureZOrder);
  }
  showTolpiLifeSelectDialogWithNode(layer);
}

void GameLayer::showTolpiLifeSelectDialogWithNode(engine::Node*) {
  pauseGameActions();
  isLifeSelectShown_ = true;
  AlertNativeBridge::showAlert(kLifeChoiceTag, "トルピの人生選択", "ある朝、トルピは己に問う。\n自分の魚生では何が大事か？",
                               "自由と希望", "皆からの祝福");
}

void GameLayer::lifeSelectCallback() {
  if (statusLayer) statusLayer->levelupReqWeight();
  engine::LayerColor* white = addLifeFlashLayer(0);
  flashScreen();
  isAlternateLife = false;
  if (!white) {
    lifeSelectedAnimCallback(nullptr);
    return;
  }
  auto* oneFlash = engine::Sequence::create({
      engine::CallFuncN::create([](engine::Node* node) { node->setOpacity(255); }),
      engine::Spawn::create(
          {engine::FadeTo::create(kLifeAfterFlashSeconds, 0), PlaySoundAction::create(kThunder)}),
  });
  white->runAction(engine::Sequence::create({
      engine::Repeat::create(oneFlash, kLifeAfterFlashes),
      engine::CallFuncN::create([this](engine::Node* node) { lifeSelectedAnimCallback(node); }),
  }));
}

void GameLayer::lifeSelectedAnimCallback(engine::Node* layer) {
  if (tolpi && tolpi->getTolpiSprite()) {
    tolpi->getTolpiSprite()->resume();
    tolpi->getTolpiSprite()->stopActionByTag(TolpiObject::kWanderTag);
  }
  removeObject(layer);
  if (tolpi) {
    tolpi->startLevelUpAnimation(levelUpFromLevel_);
    reorderChild(tolpi->getTolpiSpriteBatchNode(), kCreatureZOrder);
  }
}

// ---- welcome back from a won adventure -------------------------------------------------------

engine::Scene* createHomeSceneFromEventSuccess(EventModel* event) { return GameLayer::sceneFromEventSuccess(event); }

engine::Scene* GameLayer::sceneFromEventSuccess(EventModel* event) {
  engine::Scene* scene = engine::Scene::create();
  GameLayer* layer = GameLayer::create();
  if (!scene || !layer) return nullptr;
  layer->initFromEventSuccess(event);
  scene->addChild(layer);
  return scene;
}

void GameLayer::initFromEventSuccess(EventModel* event) {
  isFromEventSuccess = true;
  // The bar's feeding waits until the creature starts bouncing.
  if (statusLayer) statusLayer->pause();
  moveTolpiToCenter();
  eventRewardWeight = event ? EventSuccessLayer::rewardWeightOf(event) : 0;
  eventRewardMP = event ? event->getRewardMP() : 0;
}

void GameLayer::eventSuccessAnimation() {
  isTolpiTouchable = false;
  isEventSuccessAnimating = true;
  weightUpAnimWithWeight(eventRewardWeight);
  mpUpAnimWithMP(eventRewardMP);
  startTolpiBouncing();
  // Nothing pending to feed (an adventure paying no weight): no feeding will ever end the
  // celebration, so it ends at once.
  if (!statusLayer || !statusLayer->isFeeding()) eventSuccessAnimatinFinished();
}

void GameLayer::didFinishBonus() {
  if (isEventSuccessAnimating) eventSuccessAnimatinFinished();
}

void GameLayer::eventSuccessAnimatinFinished() {
  isTolpiTouchable = true;
  isEventSuccessAnimating = false;
  stopEventSuccessAnimation();
  resumeGameActions();
}

void GameLayer::stopEventSuccessAnimation() {
  if (tolpi) tolpi->stopBounceSchedule();
}

void GameLayer::checkIsSuccessAnimating() {
  if (isEventSuccessAnimating) startTolpiBouncing();
}
