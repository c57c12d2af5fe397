/*
 * Runs the sequence as a chain of engine actions: each stage stamps a sprite into the layer, and a
 * callback at the end of that sprite's action starts the next stage, so no timer or update method
 * is needed. The words loop between showWord and showWordCallback, with step_ choosing the picture
 * and its place, until the burst takes over; the burst's callback then starts the dead creature
 * and the caption together. Positions are worked out from canvas_ as each stage is built, so the
 * canvas has to be settled before start.
 */
#include "sequences/DeathSuddenlyLayer.h"

#include <string>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "rules/TolpiManager.h"
#include "sound/SoundManager.h"
#include "ui/Layout.h"
#include "ui/ShakeAction.h"

namespace {

// Content sits this far above the canvas's middle.
constexpr float kCentreRaise = 50;
// Words: the first 150 left of the middle, each next one 100 further right.
constexpr float kFirstWordOffsetX = -150;
constexpr float kWordSpacing = 100;
// The overlays are stretched vertically so they cover the screen with room to spare.
constexpr float kOverlayStretchY = 1.5f;
// Stamps start twice their size and transparent.
constexpr float kStampStartScale = 2;
// Timings, seconds.
constexpr float kStampIn = 0.1f;
// Added to kStampIn this gives 0.25 s per word, so four words end at 1.0 s. The burst adds 0.4 +
// 0.4 s (1.8 s) and the caption 0.1 + 0.4 s (2.3 s); changing one of these moves every later
// stage.
constexpr float kWordShake = 0.15f;
constexpr int kWordShakes = 5;
constexpr float kBurstIn = 0.4f;
constexpr float kBurstHold = 0.4f;
constexpr float kCaptionShake = 0.4f;
constexpr float kSink = 2.0f;
constexpr float kSinkEaseRate = 2.0f;
// Shake strengths, design units.
constexpr float kWordShakeStrength = 5;
constexpr float kBurstShakeStrength = 10;
constexpr float kCaptionShakeStrength = 5;
// The dead creature comes in 300 above the canvas middle and bobs between +160 and +150; the
// caption stands 300 above the centre line.
constexpr float kDeadTolpiStartY = 300;
constexpr float kDeadTolpiHighY = 160;
constexpr float kDeadTolpiLowY = 150;
constexpr float kCaptionRaise = 300;

}  // namespace

DeathSuddenlyLayer* DeathSuddenlyLayer::create() { return engine::create<DeathSuddenlyLayer>(); }

DeathSuddenlyLayer::DeathSuddenlyLayer() : canvas_(engine::Director::instance().getWinSize()) {}

DeathSuddenlyLayer::~DeathSuddenlyLayer() = default;

void DeathSuddenlyLayer::changeWinSize() { canvas_ = ui::kCanvasSize; }

// 1136 / 2 + 50 = 618 on the tall screen, 960 / 2 + 50 = 530 on the home canvas.
float DeathSuddenlyLayer::centreLine() const { return canvas_.height / 2 + kCentreRaise; }

void DeathSuddenlyLayer::start() {
  // A second chain would advance the same step_ and skip words.
  if (started_) return;
  started_ = true;
  showWord();
}

engine::Node* DeathSuddenlyLayer::addStamp(const char* picture, engine::Vec2 at, int z) {
  engine::Sprite* stamp = engine::Sprite::create(picture);
  if (!stamp) stamp = engine::Sprite::create();
  stamp->setPosition(at);
  stamp->setScale(kStampStartScale);
  // The caller's action must fade the stamp in and bring it to scale 1, or it stays invisible.
  stamp->setOpacity(0);
  addChild(stamp, z);
  return stamp;
}

void DeathSuddenlyLayer::showWord() {
  SoundManager::playSEDeathEffect1();
  const float w = canvas_.width;
  // Earlier overlays are left in place, so the screen darkens with each of the first three words;
  // the fourth adds none.
  if (step_ <= kOverlayCount) {
    if (auto* overlay = engine::Sprite::create("home_bg_cutin_overlay-hd.png")) {
      overlay->setContentSize(canvas_);
      // The overlay is centred 50 above the middle, so at plain canvas height it would leave a
      // strip of 50 uncovered at the bottom. Stretched on a 1136 canvas it is 1704 high and
      // reaches from -234 to 1470.
      overlay->setScaleY(kOverlayStretchY);
      overlay->setPosition(w / 2, centreLine());
      addChild(overlay, kOverlayZOrder);
    }
  }
  const std::string picture = "img_deadend_" + std::to_string(step_) + "-hd.png";
  // On a 640 wide canvas the words land at x 170, 270, 370 and 470. The casts drop fractions so
  // that the pictures stand on whole units.
  const engine::Vec2 at(static_cast<float>(static_cast<int>(w / 2 + kFirstWordOffsetX + (step_ - 1) * kWordSpacing)),
                        static_cast<float>(static_cast<int>(centreLine())));
  engine::Node* word = addStamp(picture.c_str(), at, kWordZOrder);
  word->runAction(engine::Sequence::create({
      engine::Spawn::create({engine::ScaleTo::create(kStampIn, 1), engine::FadeIn::create(kStampIn)}),
      ShakeAction::create(kWordShake, engine::Vec2(kWordShakeStrength, kWordShakeStrength), false, kWordShakes),
      engine::CallFunc::create([this] { showWordCallback(); }),
  }));
}

void DeathSuddenlyLayer::showWordCallback() {
  // Counting comes before the test: after the fourth word step_ is 5, which ends the loop and is
  // also the burst's step.
  ++step_;
  if (step_ > kWordCount) {
    showGizaGiza();
  } else {
    showWord();
  }
}

void DeathSuddenlyLayer::showGizaGiza() {
  SoundManager::playSEDeathEffect1();
  engine::Node* burst = addStamp("img_deadend_5-hd.png", engine::Vec2(canvas_.width / 2, centreLine()), kWordZOrder);
  burst->runAction(engine::Sequence::create({
      engine::Spawn::create({
          engine::EaseBounceOut::create(engine::ScaleTo::create(kBurstIn, 1)),
          engine::FadeIn::create(kBurstIn),
          ShakeAction::create(kBurstIn, engine::Vec2(kBurstShakeStrength, kBurstShakeStrength), false, 0),
      }),
      engine::DelayTime::create(kBurstHold),
      engine::CallFunc::create([this] { showGizaGizaCallback(); }),
  }));
}

void DeathSuddenlyLayer::showGizaGizaCallback() {
  ++step_;
  // The creature is outside the chain: if there is none, the caption still stamps and the sequence
  // still ends.
  showDeathTolpi();
  showGaaan();
}

void DeathSuddenlyLayer::showDeathTolpi() {
  engine::Sprite* dead = TolpiManager::getDeathtolpi();
  if (!dead) return;
  const float x = canvas_.width / 2, middle = canvas_.height / 2;
  dead->setPosition(x, middle + kDeadTolpiStartY);
  addChild(dead, kDeadTolpiZOrder);
  // Captures by reference, which holds because both calls happen before this method returns. The
  // targets are absolute, so the endless repeat does not drift: from +300 down to +160 in 2 s,
  // then between +150 and +160, 2 s each way.
  auto sinkTo = [&](float dy) {
    return engine::EaseInOut::create(engine::MoveTo::create(kSink, engine::Vec2(x, middle + dy)), kSinkEaseRate);
  };
  // The first high move is the sink from above; after it the pair is a bob.
  dead->runAction(engine::RepeatForever::create(
      engine::Sequence::create({sinkTo(kDeadTolpiHighY), sinkTo(kDeadTolpiLowY)})));
}

void DeathSuddenlyLayer::showGaaan() {
  SoundManager::playSEDeathEffect2();
  engine::Node* caption = addStamp("img_deadend_6-hd.png", engine::Vec2(canvas_.width / 2, centreLine() + kCaptionRaise),
                                   kCaptionZOrder);
  caption->runAction(engine::Sequence::create({
      engine::Spawn::create({engine::ScaleTo::create(kStampIn, 1), engine::FadeIn::create(kStampIn)}),
      ShakeAction::create(kCaptionShake, engine::Vec2(kCaptionShakeStrength, kCaptionShakeStrength), false, 0),
      engine::CallFunc::create([this] { showGaaanCallback(); }),
  }));
}

void DeathSuddenlyLayer::showGaaanCallback() {
  // The flag is set before the delegate is called, so a repeated call, even from inside the
  // delegate, returns here.
  if (finished_) return;
  finished_ = true;
  if (delegate_) delegate_->didFinishDeathSuddenly(this);
}
