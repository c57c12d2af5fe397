/*
 * Runs the creature's looks through actions on its sprite and timers on this node.
 * initTolpiWithLevel has to succeed first, because bounces, pulses and level changes return early
 * without a sprite. The idle loop carries a tag of its own, so changeLevel can replace it while
 * other sprite actions go on. A bounce ends in a notification, whereas the evolution flash counts
 * timer ticks in flashCount and ends by telling the delegate.
 */
#include "home/TolpiObject.h"

#include <string>
#include <vector>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/sprite_frame.h"
#include "home/TolpiScale.h"
#include "rules/TolpiManager.h"
#include "sound/SoundManager.h"

namespace {

std::string frameName(int level, int n) {
  return "tolpi_" + std::to_string(level) + "_" + std::to_string(n) + "-hd.png";
}

// A missing frame leaves the list empty, and the animation is still created from it.
engine::Animation* oneFrameAnimation(int level) {
  std::vector<engine::Ref*> frames;
  if (engine::SpriteFrame* frame =
          engine::SpriteFrameCache::instance().spriteFrameByName(frameName(level, 1))) {
    frames.push_back(frame);
  }
  return engine::Animation::create(frames, 0.2f);
}

}  // namespace

TolpiObject* TolpiObject::create() { return engine::create<TolpiObject>(); }

engine::Animation* TolpiObject::getTolpiAnimationWithLevel(int level) {
  // At 0.2 s a frame, levels 8 and 11 loop in 0.8 s and the others in 0.4 s.
  const int count = (level == 8 || level == 11) ? 4 : 2;
  std::vector<engine::Ref*> frames;
  engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  for (int n = 1; n <= count; ++n) {
    if (engine::SpriteFrame* frame = cache.spriteFrameByName(frameName(level, n))) frames.push_back(frame);
  }
  return engine::Animation::create(frames, 0.2f);
}

bool TolpiObject::initTolpiWithLevel(int level) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName(level, 1));
  engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("textures/tolpi_texture.png", 29);
  // Returning before the members are assigned leaves the object as it was, so after a failed first
  // init the other methods still see no sprite.
  if (!sprite || !batch) {
    engine::logf(engine::LogLevel::Error, "home", "creature of level %d: no sprite (sheet or frame missing)",
                 level);
    return false;
  }
  auto* idle = engine::RepeatForever::create(engine::Animate::create(getTolpiAnimationWithLevel(level)));
  idle->setTag(kIdleAnimationTag);
  sprite->runAction(idle);
  isMoving = false;
  isFacingRight = false;
  isEating = false;
  batch->addChild(sprite);
  // The bob runs on the batch node, so it adds to the sprite's own movement without disturbing it.
  // The two moves cancel out, and 2147483648 rounds of 4 s last about 272 years.
  auto* bob = engine::Sequence::create({
      engine::EaseInOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, 5)), 2.0f),
      engine::EaseInOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, -5)), 2.0f),
  });
  batch->runAction(engine::Repeat::create(bob, 2147483648u));
  sprite->setScale(1 + TolpiManager::getInstance()->getCurrentScale());
  tolpiSprite_ = sprite;
  tolpiSpriteBatchNode_ = batch;
  return true;
}

void TolpiObject::changeLevel(int level) {
  if (!tolpiSprite_) return;
  // The first frame goes on at once; if it is missing, the current picture stays.
  if (engine::SpriteFrame* first =
          engine::SpriteFrameCache::instance().spriteFrameByName(frameName(level, 1))) {
    tolpiSprite_->setSpriteFrame(first);
  }
  // The old idle loop must go first, or both loops would keep setting frames on the same sprite.
  tolpiSprite_->stopActionByTag(kIdleAnimationTag);
  auto* idle = engine::RepeatForever::create(engine::Animate::create(getTolpiAnimationWithLevel(level)));
  idle->setTag(kIdleAnimationTag);
  tolpiSprite_->runAction(idle);
}

void TolpiObject::bounceTolpi() {
  if (!tolpiSprite_) return;
  SoundManager::playSETouch();
  // Each target includes the growth offset read here: with an offset of 0.2 the steps go to 1.5,
  // 0.9, 1.35 and 1.2. The callback comes last in the sequence, so the notification is posted only
  // once the sprite has settled.
  tolpiSprite_->runAction(engine::Sequence::create({
      TolpiScale::createWithCurrentScale(0.07f, 1.3f),
      TolpiScale::createWithCurrentScale(0.07f, 0.7f),
      TolpiScale::createWithCurrentScale(0.07f, 1.15f),
      TolpiScale::createWithCurrentScale(0.07f, 1.0f),
      engine::CallFunc::create([this] { bounceCallback(); }),
  }));
}

void TolpiObject::bounceTolpiNoBlock(float) { bounceTolpi(); }

void TolpiObject::scaleUp() {
  if (!tolpiSprite_) return;
  // The offset is read when the actions are built, so a growth change has to be made before this
  // call for the pulse to settle at the new size.
  tolpiSprite_->runAction(engine::Sequence::create({
      TolpiScale::createWithCurrentScale(0.07f, 1.3f),
      TolpiScale::createWithCurrentScale(0.07f, 1.0f),
  }));
}

// The 0.3 s interval is just longer than the 0.28 s bounce, so scheduled bounces don't overlap.
void TolpiObject::startBounceSchedule() { schedule(&TolpiObject::bounceTolpiNoBlock, 0.3f); }

// Only the timer stops; a bounce already running finishes and still posts its notification.
void TolpiObject::stopBounceSchedule() { unschedule(&TolpiObject::bounceTolpiNoBlock); }

void TolpiObject::bounceCallback() { engine::NotificationCenter::instance().post("NotifTolpiBounceDone"); }

void TolpiObject::startLevelUpAnimation() {
  startLevelUpAnimation(TolpiManager::getInstance()->currentLevel() - 1);
}

void TolpiObject::startLevelUpAnimation(int fromLevel) {
  const int level = TolpiManager::getInstance()->currentLevel();
  // The members hold both animations because the ticks use them long after this call returns.
  newLevelAnimation_ = oneFrameAnimation(level);
  oldLevelAnimation_ = oneFrameAnimation(fromLevel);
  flashCount = 0;
  schedule(&TolpiObject::flashTick, 0.1f);
}

void TolpiObject::showFlashFrame(engine::Animation* frame) {
  SoundManager::playSEEvolution();
  if (tolpiSprite_ && frame) tolpiSprite_->runAction(engine::Animate::create(frame));
}

void TolpiObject::flashTick(float) {
  // Set again on each tick, so a scale action running at the same time can't take over the size.
  if (tolpiSprite_) tolpiSprite_->setScale(1.8f);
  const int c = flashCount;
  // The slow part: the new creature appears at ticks 5, 10, 15 and 20, and the old one a tick
  // later each time.
  if (c <= 21) {
    if (c == 5 || c == 10 || c == 15 || c == 20) showFlashFrame(newLevelAnimation_);
    if (c == 6 || c == 11 || c == 16 || c == 21) showFlashFrame(oldLevelAnimation_);
  } else if (c <= 40) {
    // The fast part, ticks 22 to 40, swaps on every tick: odd shows the new creature, even the old
    // one.
    showFlashFrame(c % 2 == 1 ? newLevelAnimation_.get() : oldLevelAnimation_.get());
  } else {
    // Reached at count 41, the 42nd tick, hence 4.2 s. This stops the bounce timer as well as the
    // flash.
    unscheduleAllCallbacks();
    if (tolpiSprite_) tolpiSprite_->setScale(1.0f);
    SoundManager::playSEUp();
    // Keep this object alive through the delegate call, which may rebuild the screen around it.
    engine::RefPtr<TolpiObject> self(this);
    if (delegate) delegate->didFinishLevelupAnimation(this);
    newLevelAnimation_ = nullptr;
    oldLevelAnimation_ = nullptr;
  }
  flashCount = c + 1;
}
