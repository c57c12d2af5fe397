/*
 * Makes a bubble sprite that rises and sways at the same time and leaves its parent when the rise
 * ends.
 */
#include "home/Bubble.h"

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "rules/RandUtil.h"

engine::Sprite* Bubble::getBubbleWithStage(int stageHeight) {
  engine::Sprite* bubble = engine::Sprite::create("icon_bubble-hd.png");
  if (!bubble) return nullptr;
  bubble->setPosition(static_cast<float>(RandUtil::randomWithMin(0, 640)), 50);
  auto* rise = engine::Sequence::create({
      engine::MoveBy::create(8.0f, engine::Vec2(0, static_cast<float>(stageHeight))),
      engine::CallFuncN::create([](engine::Node* node) { Bubble::callback(node); }),
  });
  // One sway lasts 0.8 s and ends where it began, so ten fit into the 8 s rise. The huge repeat
  // count never runs out; removing the sprite with cleanup stops it.
  auto* sway = engine::Repeat::create(
      engine::Sequence::create({
          engine::EaseInOut::create(engine::MoveBy::create(0.4f, engine::Vec2(20, 0)), 2.0f),
          engine::EaseInOut::create(engine::MoveBy::create(0.4f, engine::Vec2(-20, 0)), 2.0f),
      }),
      2147483648u);
  bubble->runAction(engine::Spawn::create({rise, sway}));
  return bubble;
}

void Bubble::callback(engine::Node* node) {
  if (node) node->removeFromParentAndCleanup(true);
}
