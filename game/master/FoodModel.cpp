/*
 * Turns catalogue entries into food records and, as a separate second step, builds the animated
 * nodes that show a food. A record from createWithDict holds data only; initFood needs the food id
 * already set, because the sprite frame names are built from it. Two animations then run
 * independently: the sprite flaps between its two frames while its batch node bobs up and down.
 */
#include "master/FoodModel.h"

#include <string>

#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/sprite_frame.h"
#include "master/MasterFile.h"
#include "rules/RandUtil.h"

FoodModel* FoodModel::create() { return engine::autoreleased(new FoodModel()); }

FoodModel* FoodModel::createWithDict(const engine::Value& dict) {
  FoodModel* food = create();
  food->setName(MasterFile::textValue(dict, "name"));
  food->setDescription(MasterFile::textValue(dict, "description"));
  food->setSkillMaxComment(MasterFile::unescapeLineBreaks(MasterFile::textValue(dict, "skill_max_comment")));
  food->setLevel(MasterFile::intValue(dict, "level"));
  food->setFoodId(MasterFile::intValue(dict, "id"));
  food->setFrequency(MasterFile::intValue(dict, "frequency"));
  food->setIncreaseWeight(MasterFile::intValue(dict, "increase_weight"));
  food->setDeathFreqBefore(MasterFile::intValue(dict, "death_freq_before"));
  food->setDeathFreqAfter(MasterFile::intValue(dict, "death_freq_after"));
  food->setDeathID(MasterFile::intValue(dict, "death_id"));
  return food;
}

bool FoodModel::initFood() {
  isMoving_ = false;
  isSwiped_ = false;
  isHeadingRight_ = false;
  // The id and the frame number select the picture: food 7, frame 2 gives
  // "home_img_food_7_2-hd.png".
  auto frameName = [this](int n) {
    return "home_img_food_" + std::to_string(foodId_) + "_" + std::to_string(n) + "-hd.png";
  };
  engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("textures/foods_texture.png", 29);
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName(1));
  // The members are assigned only after both nodes exist, so a failed first call leaves getSprite
  // and getSpriteBatch null.
  if (!batch || !sprite) {
    engine::logf(engine::LogLevel::Error, "game", "food %d: no sprite (sheet or frame missing)", foodId_);
    return false;
  }
  batch->addChild(sprite);
  spriteBatch_ = batch;
  sprite_ = sprite;

  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  std::vector<engine::Ref*> flap;
  for (int n = 1; n <= 2; ++n) {
    if (engine::SpriteFrame* frame = frames.spriteFrameByName(frameName(n))) flap.push_back(frame);
  }
  // Flapping needs both frames. If frame 2 is missing, the food still counts as built and simply
  // stays on frame 1.
  if (flap.size() == 2) {
    sprite->runAction(
        engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(flap, 0.2f))));
  }

  // Up 15 in 2 s, then down 15 in 2 s: the moves cancel out, so repeating the cycle does not make
  // the batch node drift.
  auto* bob = engine::Sequence::create({
      engine::EaseInOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, 15)), 2.0f),
      engine::EaseInOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, -15)), 2.0f),
  });
  // The random delay keeps foods created together from bobbing in step. The repeat count is finite
  // but endless in practice: 2147483648 cycles of 4 s last about 272 years.
  batch->runAction(engine::Sequence::create({
      engine::DelayTime::create(RandUtil::floatRandomWithMin(0, 3)),
      engine::Repeat::create(bob, 2147483648u),
  }));
  return true;
}
