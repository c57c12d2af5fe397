/*
 * Builds the turtle in one step: initTurtle loads the sheet, puts a sprite into a batch node and
 * starts its paddling loop. The members are assigned last, so a failed call leaves them unchanged.
 */
#include "home/Turtle.h"

#include <string>
#include <vector>

#include "engine/action_interval.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/sprite_frame.h"

Turtle* Turtle::create() { return engine::autoreleased(new Turtle()); }

bool Turtle::initTurtle() {
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  engine::SheetResult sheet = frames.addSpriteFramesWithFile("textures/turtle.plist", "textures/turtle.png");
  // A sheet error is only logged here; whether the nodes can be made decides the result.
  if (!sheet.ok()) engine::logf(engine::LogLevel::Error, "home", "turtle sheet: %s", sheet.error.c_str());
  engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("textures/turtle.png", 29);
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("home_sea_turtle_1-hd.png");
  if (!batch || !sprite) {
    engine::logf(engine::LogLevel::Error, "home", "turtle: no sprite (sheet or frame missing)");
    return false;
  }
  batch->addChild(sprite);
  std::vector<engine::Ref*> paddle;
  for (int n = 1; n <= 2; ++n) {
    const std::string name = "home_sea_turtle_" + std::to_string(n) + "-hd.png";
    // A missing second frame is no failure: the loop then has a single picture and the turtle
    // doesn't paddle.
    if (engine::SpriteFrame* frame = frames.spriteFrameByName(name)) paddle.push_back(frame);
  }
  sprite->runAction(
      engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(paddle, 0.2f))));
  sprite_ = sprite;
  batchNode_ = batch;
  return true;
}
