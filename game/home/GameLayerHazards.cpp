// GameLayer: hazards on the home screen (over-tapping, shaking, darkness, old age), the
// food-death hand-off and the death routine every death on this screen goes through.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "home/GameLayer.h"
#include "host/DeviceNativeBridge.h"
#include "master/FoodManager.h"
#include "master/MasterFile.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"
#include "sequences/CutInLayer.h"
#include "sequences/CutinSuccessLayer.h"
#include "sequences/DeathLayer.h"
#include "sequences/DeathSuddenlyLayer.h"
#include "sequences/LevelUpLayer.h"
#include "sound/SoundManager.h"
#include "ui/ShakeAction.h"

namespace {

// Death ids of the hazards (the death catalogue's).
constexpr int kTappingDeath = 201;
constexpr int kFlashDeath = 202;
constexpr int kShakingDeath = 203;
constexpr int kDarknessDeath = 204;
constexpr int kOldAgeDeath = 301;

// Over-tapping: more than 70 taps on the creature within 10 s of a window's first tap.
constexpr int kTapsSurvived = 70;
constexpr float kTapWindowSeconds = 10.0f;
// The camera: the 10th screenshot within 30 s of a window's first one kills of the flash.
constexpr int kFlashDeathScreenshot = 10;
constexpr float kScreenshotWindowSeconds = 30.0f;
// Shaking: a sample beyond 1.85 g (the single-precision figure, widened) on any axis, before
// each of 30 one-second ticks in a row.
constexpr double kStrongShake = static_cast<double>(1.85f);
constexpr int kShakeSecondsSurvived = 29;
// Darkness: 30 brightness answers in a row of 30 or less (the host's scale).
constexpr int kDarkBrightness = 30;
constexpr int kDarkAnswersSurvived = 29;
// The darkness death: the creature swims 200 beyond the stage's right edge in 2.0 s, then the
// screen shakes three times.
constexpr float kSwimOffBeyondStage = 200;
constexpr float kSwimOffRaise = 50;
constexpr float kSwimOffSeconds = 2.0f;
constexpr int kDarknessShakes = 3;
constexpr float kDarknessShakeSeconds = 0.8f;
constexpr float kDarknessShakeStrength = 5;
// Timer of an action run on this layer while it is paused.
constexpr const char* kPausedActionKey = "paused-screen-action";

bool strong(double g) { return g > kStrongShake || g < -kStrongShake; }

}  // namespace

// ---- hazards ---------------------------------------------------------------------------------

void GameLayer::oneSecEvent(float) {
  if (isShaken && !DeathManager::didDeathByShake() && !isHazardDeathStarted) {
    isShaken = false;
    ++shakeSeconds;
    if (shakeSeconds > kShakeSecondsSurvived) {
      isHazardDeathStarted = true;
      shakeSeconds = 0;
      deathWithDeathID(kShakingDeath);
    }
  } else {
    shakeSeconds = 0;
  }
  checkBrightness();
}

void GameLayer::didAccelerate(const engine::Acceleration& sample) {
  if (!strong(sample.x) && !strong(sample.y) && !strong(sample.z)) return;
  addBubble();
  isShaken = true;
}

void GameLayer::checkBrightness() { DeviceNativeBridge::getDeviceBrightness(); }

void GameLayer::getBrightness(const engine::Notification& notification) {
  const auto* values = std::get_if<std::map<std::string, std::string>>(&notification.payload);
  if (!values || !values->count("brightness")) {
    // Not an answer: the count moves only with answers.
    engine::logMessage(engine::LogLevel::Warn, "home", "a brightness notification without a brightness");
    return;
  }
  const int brightness = MasterFile::parseInt(values->at("brightness"));
  if (brightness > kDarkBrightness) {
    darkSeconds = 0;
    return;
  }
  if (DeathManager::didDeathByDarkness() || isHazardDeathStarted) {
    darkSeconds = 0;
    return;
  }
  ++darkSeconds;
  if (darkSeconds > kDarkAnswersSurvived) {
    isHazardDeathStarted = true;
    darkSeconds = 0;
    deathByDarknessAnimation();
  }
}

void GameLayer::countTolpiTap() {
  if (DeathManager::didDeathByTapping()) return;
  // The window's timer is on this layer, so a pause stretches the window.
  if (tapCount == 0) scheduleOnce(&GameLayer::resetTouchCount, kTapWindowSeconds);
  ++tapCount;
  if (tapCount > kTapsSurvived && !isTapDeathDone) {
    isTapDeathDone = true;
    deathWithDeathID(kTappingDeath);
  }
}

void GameLayer::resetTouchCount(float) { tapCount = 0; }

void GameLayer::takeScreenShot() {
  // The window's timer is on this layer, so a popup (which pauses it) stretches the window.
  if (screenshotCount == 0) scheduleOnce(&GameLayer::resetScreenshotCount, kScreenshotWindowSeconds);
  ++screenshotCount;
  if (screenshotCount == kFlashDeathScreenshot && !DeathManager::didDeathByFlash()) {
    if (statusLayer) statusLayer->modifyMenu(false);
    SoundManager::playSECamera();
    flashScreenWithBlock();
    deathWithDeathID(kFlashDeath);
    return;
  }
  openScreenShotShareModal();
}

void GameLayer::resetScreenshotCount(float) { screenshotCount = 0; }

void GameLayer::deathByDarknessAnimation() {
  pauseGameActions();
  engine::Sprite* sprite = tolpi ? tolpi->getTolpiSprite() : nullptr;
  if (!sprite) {
    deathByDarknessShake();
    return;
  }
  sprite->resume();
  sprite->stopActionByTag(TolpiObject::kWanderTag);
  tolpi->isMoving = true;
  const engine::Size stage = stageBg->getContentSize();
  const float h = sprite->getContentSize().height;
  const engine::Vec2 away(static_cast<float>(static_cast<int>(stage.width + kSwimOffBeyondStage)),
                          static_cast<float>(static_cast<int>(stage.height / 2 + kSwimOffRaise + h)));
  auto* swim = engine::Sequence::create({
      engine::MoveTo::create(kSwimOffSeconds, away),
      engine::CallFunc::create([this] { deathByDarknessShake(); }),
  });
  swim->setTag(TolpiObject::kWanderTag);
  sprite->runAction(swim);
}

void GameLayer::deathByDarknessShake() {
  std::vector<engine::FiniteTimeAction*> steps;
  for (int i = 0; i < kDarknessShakes; ++i) {
    steps.push_back(
        ShakeAction::create(kDarknessShakeSeconds, engine::Vec2(kDarknessShakeStrength, kDarknessShakeStrength)));
  }
  steps.push_back(engine::CallFunc::create([this] { deathByDarknessDeath(); }));
  runWhilePaused(engine::Sequence::create(steps));
}

void GameLayer::deathByDarknessDeath() { deathWithDeathID(kDarknessDeath); }

void GameLayer::deathByLifeSpan() { deathWithDeathID(kOldAgeDeath); }

void GameLayer::runWhilePaused(engine::Action* action) {
  if (!action) return;
  // The pause stops every action of this layer, new ones included; the unpaused clock steps
  // this one by hand, frame by frame, as the action manager would.
  pausedScreenAction_ = action;
  action->startWithTarget(this);
  unpausedClock_->schedule(
      kPausedActionKey,
      [this](float dt) {
        engine::RefPtr<engine::Action> running = pausedScreenAction_;
        if (!running) return;
        running->step(dt);
        if (!running->isDone()) return;
        if (running->getTarget()) running->stop();
        unpausedClock_->unschedule(kPausedActionKey);
        if (pausedScreenAction_ == running) pausedScreenAction_ = nullptr;
      },
      0);
}

// ---- the food-death hand-off -----------------------------------------------------------------

void GameLayer::checkFoodDeath(FoodModel* food) {
  if (FoodManager::getInstance()->needShowCutIn(food) && !isFever) {
    currentFood = food;
    showCutIn();
    return;
  }
  increaseWeight(food);
}

void GameLayer::showCutIn() {
  isFoodCutIn = true;
  isTolpiTouchable = false;
  pauseGameActions();
  cutInLayer = CutInLayer::initWithFood(currentFood);
  if (!cutInLayer) {
    // Without its pictures the cut-in is skipped; the food's fate is still drawn.
    engine::logMessage(engine::LogLevel::Error, "home", "the food-death cut-in could not be built");
    didFinishCutIn();
    return;
  }
  cutInLayer->setDelegate(this);
  addChild(cutInLayer, ui::kSequenceZOrder);
}

void GameLayer::didFinishCutIn() {
  isFoodCutIn = false;
  isTolpiTouchable = true;
  if (cutInLayer) {
    removeObject(cutInLayer);
    cutInLayer = nullptr;
  }
  if (!currentFood) return;
  // A hazard death that came during the cut-in has the screen now; the food's fate is moot (a
  // survival would resume and pay the food into the next generation).
  if (deathId != 0) return;
  if (FoodManager::getInstance()->deathOrLive(currentFood)) {
    showSuccessTextBox();
  } else {
    deathWithDeathID(currentFood->getDeathID());
  }
}

void GameLayer::showSuccessTextBox() {
  cutinSuccessLayer = CutinSuccessLayer::initWithStage(stageBg);
  if (cutinSuccessLayer) addChild(cutinSuccessLayer, ui::kSequenceZOrder);
  isSuccessTextBox = true;
}

void GameLayer::touchSequences() {
  if (isSuccessTextBox) {
    if (cutinSuccessLayer) {
      removeObject(cutinSuccessLayer);
      cutinSuccessLayer = nullptr;
    }
    resumeGameActions();
    if (currentFood) increaseWeight(currentFood);
    isSuccessTextBox = false;
  }
  if (isFoodCutIn && cutInLayer) cutInLayer->proceedCutIn();
  if (isLevelUpCutIn && levelUpLayer) levelUpLayer->proceedCutIn();
  if (isWaitingDeathResult) showDeathResult();
  if (isLevelUpAnimDone) resumeFromLevelupCutin();
}

// ---- the death routine -----------------------------------------------------------------------

void GameLayer::deathWithDeathID(int id) {
  if (deathId != 0) {
    // Two hazards may fire close together (a tap death during the darkness swim-off); the
    // first death is the creature's, a second would record a death that never happened.
    engine::logf(engine::LogLevel::Warn, "home", "death %d ignored: death %d is under way", id, deathId);
    return;
  }
  isTolpiTouchable = false;
  deathId = id;
  DeathManager::sharedInstance()->updateStatusData(id);
  if (tolpi && tolpi->getTolpiSprite()) tolpi->getTolpiSprite()->setVisible(false);
  if (statusLayer) statusLayer->resetBonusData();
  pauseGameActions();
  deathSuddenlyLayer = DeathSuddenlyLayer::create();
  if (!deathSuddenlyLayer) {
    engine::logMessage(engine::LogLevel::Error, "home", "the sudden-death sequence could not be built");
    didFinishDeathSuddenly(nullptr);
    return;
  }
  deathSuddenlyLayer->setDelegate(this);
  deathSuddenlyLayer->changeWinSize();
  deathSuddenlyLayer->start();
  addChild(deathSuddenlyLayer, ui::kSequenceZOrder);
}

void GameLayer::didFinishDeathSuddenly(DeathSuddenlyLayer*) {
  isWaitingDeathResult = true;
  isTolpiTouchable = false;
}

void GameLayer::showDeathResult() {
  isWaitingDeathResult = false;
  isTolpiTouchable = true;
  engine::Scene* result = DeathLayer::sceneWithDeathID(deathId);
  TolpiManager::getInstance()->resetTolpiStatus();
  if (!result) {
    engine::logf(engine::LogLevel::Error, "home", "the result screen of death %d could not be built", deathId);
    return;
  }
  engine::Director::instance().replaceScene(result);
}
