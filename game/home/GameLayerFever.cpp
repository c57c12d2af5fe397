// GameLayer: the fever turtle and fever mode.
#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/label.h"
#include "engine/seams.h"
#include "home/GameLayer.h"
#include "host/AlertNativeBridge.h"
#include "intro/TutorialModal.h"
#include "rules/AchievementManager.h"
#include "save/UserDefaultManager.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

namespace {

// The turtle comes at most once an hour: a draw only when the last fever began longer ago.
constexpr int64_t kFeverQuietSeconds = 3599;
// Each draw brings the turtle with 8 chances in 100 (values 0..7 of the draw modulo 100).
constexpr uint32_t kTurtleDrawModulo = 100;
constexpr uint32_t kTurtleDrawHighest = 7;
// The swim: from the stage's right edge at half the canvas height to 100 past the left edge,
// over 7 s, bobbing 15 up and down every 4 s twice (8 s, which ends the swim).
constexpr float kTurtleY = 480;
constexpr float kTurtleExitX = -100;
constexpr float kTurtleSwimSeconds = 7.0f;
constexpr float kTurtleBob = 15;
constexpr float kTurtleBobSeconds = 2.0f;
constexpr float kTurtleBobEaseRate = 2.0f;
constexpr int kTurtleBobs = 2;
// Where the hidden turtle waits, far from any touch: after a tap, after a swim untouched.
constexpr engine::Vec2 kTappedParking{20000, 20000};
constexpr engine::Vec2 kSwumParking{10000, 10000};
// The tapped turtle swells and fades away.
constexpr float kTurtleExitScale = 1.3f;
constexpr float kTurtleExitScaleSeconds = 0.3f;
constexpr float kTurtleExitFadeSeconds = 0.5f;
// The "!" by the creature.
constexpr float kExclamationSeconds = 0.5f;
constexpr int kExclamationZOrder = 13;
// The caption.
constexpr const char* kFeverCaption = "ｷﾀ━━(ﾟ∀ﾟ)━━!!";
constexpr float kCaptionFontSize = 60;
constexpr engine::Vec2 kCaptionAt{320, 480};
constexpr int kCaptionZOrder = 20;
constexpr float kCaptionGrow = 1.5f;
constexpr float kCaptionGrowSeconds = 1.0f;
constexpr float kCaptionShrink = 0.1f;
constexpr float kCaptionShrinkSeconds = 0.5f;
// The frenzy: a food and a flash every 0.3 s for 10 s, then 2 s more of fever's safe, fast gulps.
constexpr float kRainSeconds = 0.3f;
constexpr float kFeverSeconds = 10.0f;
constexpr float kInvincibleTailSeconds = 2.0f;
// A share that comes while a fever runs brings the turtle once it is over; checked every 1 s.
constexpr float kShareRetrySeconds = 1.0f;
constexpr const char* kShareRetryKey = "fever-by-share";
// The host's result for a completed share.
constexpr int kShareCompleted = -1;
constexpr int kShareOfferTag = 8;

}  // namespace

void GameLayer::initFeverTurtle() {
  turtle = Turtle::create();
  if (turtle->initTurtle()) {
    engine::SpriteBatchNode* batch = turtle->getBatchNode();
    batch->setVisible(false);
    batch->setPosition(kTappedParking);
    addChild(batch, 10, kTurtleTag);
  }
}

// ---- the turtle ------------------------------------------------------------------------------

void GameLayer::feverCheck(float) {
  // A turtle on its way swims on; drawing another would jump it back to the right edge.
  if (turtle && turtle->getBatchNode() && turtle->getBatchNode()->isVisible()) return;
  if (engine::Clock::get().now() - UserDefaultManager::getLastFeverDate() <= kFeverQuietSeconds) return;
  if (engine::Random::get().next() % kTurtleDrawModulo <= kTurtleDrawHighest) showFeverObject();
}

void GameLayer::showFeverObject() {
  if (!turtle || !turtle->getBatchNode()) return;
  engine::SpriteBatchNode* batch = turtle->getBatchNode();
  engine::Sprite* sprite = turtle->getSprite();
  batch->setVisible(true);
  sprite->setOpacity(255);
  // The tapped turtle left swollen; it comes back at its own size.
  sprite->setScale(1);
  batch->stopAllActions();
  const engine::Size size = batch->getContentSize();
  batch->setPosition(static_cast<float>(stageWidth()) + size.width / 2, kTurtleY + size.height / 2);
  auto* bob = engine::Repeat::create(
      engine::Sequence::create({
          engine::EaseInOut::create(engine::MoveBy::create(kTurtleBobSeconds, engine::Vec2(0, kTurtleBob)),
                                    kTurtleBobEaseRate),
          engine::EaseInOut::create(engine::MoveBy::create(kTurtleBobSeconds, engine::Vec2(0, -kTurtleBob)),
                                    kTurtleBobEaseRate),
      }),
      kTurtleBobs);
  batch->runAction(engine::Sequence::create({
      engine::Spawn::create({
          engine::MoveTo::create(kTurtleSwimSeconds,
                                 engine::Vec2(-size.width + kTurtleExitX, kTurtleY + size.height / 2)),
          bob,
      }),
      engine::CallFuncN::create([this](engine::Node* node) { turtleAction(node); }),
  }));
}

void GameLayer::turtleAction(engine::Node* node) {
  node->setVisible(false);
  node->setPosition(kSwumParking);
  node->stopAllActions();
}

void GameLayer::checkFeverTurtleTap() {
  if (isFever || !turtle || !turtle->getBatchNode()) return;
  if (!checkTouch(lastTouch, turtle->getBatchNode())) return;
  if (!UserDefaultManager::isTutorialFeverFinished() && !isFeverTutorial) {
    isFeverTutorial = true;
    UserDefaultManager::didFinishedTutorialFever();
    turtle->getBatchNode()->setVisible(false);
    pauseGameActions();
    if (TutorialModal* modal = TutorialModal::create()) modal->showFeverTutorialOnLayer(this);
    return;
  }
  if (!isFeverTutorial) startFever();
}

void GameLayer::tutorialFeverClosed() {
  isFeverTutorial = false;
  resumeGameActions();
  startFever();
}

// ---- fever -----------------------------------------------------------------------------------

void GameLayer::startFever() {
  exclamationAnim();
  SoundManager::playSEFever();
  SoundManager::playBGMFever();
  UserDefaultManager::setFeverDate();

  if (turtle && turtle->getBatchNode()) {
    turtle->getBatchNode()->stopAllActions();
    turtle->getSprite()->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::ScaleTo::create(kTurtleExitScaleSeconds, kTurtleExitScale),
                               engine::FadeOut::create(kTurtleExitFadeSeconds)}),
        engine::CallFunc::create([this] { callbackFeverObj(); }),
    }));
  }

  isFever = true;

  if (engine::LabelTTF* caption = engine::LabelTTF::create(kFeverCaption, ui::kPixelFont, kCaptionFontSize)) {
    caption->setColor(engine::Color3B(255, 0, 0));
    caption->setPosition(kCaptionAt);
    addChild(caption, kCaptionZOrder);
    caption->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kCaptionGrowSeconds, kCaptionGrow),
        engine::ScaleTo::create(kCaptionShrinkSeconds, kCaptionShrink),
        engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
    }));
  }

  // The rain ignores the food cap.
  schedule(&GameLayer::addFood, kRainSeconds);
  schedule(&GameLayer::flashScreen, kRainSeconds);
  scheduleOnce(&GameLayer::stopFever, kFeverSeconds);

  AchievementManager::sharedInstance()->incrementFeverCount();
}

void GameLayer::exclamationAnim() {
  if (!tolpi || !tolpi->getTolpiSprite()) return;
  engine::Sprite* mark = engine::Sprite::create("home_icon_exclamation-hd.png");
  if (!mark) return;
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  const engine::Size size = sprite->getContentSize();
  // The creature's place on this layer, inside its bobbing batch node.
  const engine::Vec2 at = tolpi->getTolpiSpriteBatchNode()->getPosition() + sprite->getPosition();
  if (tolpi->isFacingRight) {
    mark->setFlipX(true);
    mark->setPosition(at.x + size.width / 2, at.y + size.height / 2);
  } else {
    mark->setPosition(at.x - size.width / 2, at.y + size.height / 2);
  }
  addChild(mark, kExclamationZOrder);
  mark->runAction(engine::Sequence::create({
      engine::DelayTime::create(kExclamationSeconds),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::callbackFeverObj() {
  if (!turtle || !turtle->getBatchNode()) return;
  engine::SpriteBatchNode* batch = turtle->getBatchNode();
  batch->setVisible(false);
  batch->setPosition(kTappedParking);
  batch->stopAllActions();
}

void GameLayer::stopFever() {
  SoundManager::playBGMMain();
  unschedule(&GameLayer::addFood);
  unschedule(&GameLayer::flashScreen);
  scheduleOnce(&GameLayer::mutekiEnd, kInvincibleTailSeconds);
}

void GameLayer::mutekiEnd() { isFever = false; }

// ---- fever for a share -----------------------------------------------------------------------

void GameLayer::showShareAlert() {
  pauseGameActions();
  AlertNativeBridge::showAlert(kShareOfferTag, "☆フィーバーモードチャンス★",
                               "進化結果をTwitterかFacebookにシェアで 黄金の亀をプレゼント！", "キャンセル",
                               "友達に教える");
}

void GameLayer::shareCallback(const engine::Notification& info) {
  resumeGameActions();
  if (engine::Value(info.get("result")).asInt() == kShareCompleted) startFeverByShare();
}

void GameLayer::startFeverByShare() {
  if (isFever) {
    scheduleOnce(
        kShareRetryKey, [this](float) { startFeverByShare(); }, kShareRetrySeconds);
    return;
  }
  showFeverObject();
}
