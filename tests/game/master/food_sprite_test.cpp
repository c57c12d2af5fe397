/*
 * Checks how a food record gets its animated sprite and which picture is shown for a creature that
 * has died. A drawn record has no sprite until initFood() builds one, and its batch node must be
 * in the running scene before the director's steps move it. The picture of the dead creature
 * depends on the rank stored when DeathManager handled the death, not on the current level.
 */
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "game/support/GameTestEnv.h"
#include "master/FoodManager.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"

namespace {

// Runs 60 steps per second. Adding 0.5 rounds to the nearest step, so a product that falls just
// under a whole number does not lose one.
void stepSeconds(double seconds) {
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) engine::Director::instance().step();
}

}  // namespace

TEST(FoodModel, InitFoodBuildsAFlappingBobbingSprite) {
  GameTestEnv env;
  FoodManager* foods = FoodManager::getInstance();
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  ASSERT_TRUE(frames.hasSpriteFrame("home_img_food_3_2-hd.png")) << "the sheet is loaded with the manager";

  // The order matters: the draw takes the first number and initFood() the second, read as
  // hundredths of a second.
  env.random().push(6);    // the food draw: r = 6 -> food 3
  env.random().push(150);  // the delay: 1.50 s
  engine::RefPtr<FoodModel> food = foods->getRandomFood();
  ASSERT_EQ(food->getFoodId(), 3);
  EXPECT_EQ(food->getSpriteBatch(), nullptr) << "records come without sprite";
  // The three flags are raised so that the checks below prove initFood() resets them.
  food->setIsMoving(true);
  food->setIsSwiped(true);
  food->setIsHeadingRight(true);
  ASSERT_TRUE(food->initFood());
  EXPECT_FALSE(food->getIsMoving());
  EXPECT_FALSE(food->getIsSwiped());
  EXPECT_FALSE(food->getIsHeadingRight());
  engine::SpriteBatchNode* batch = food->getSpriteBatch();
  engine::Sprite* sprite = food->getSprite();
  ASSERT_NE(batch, nullptr);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getParent(), batch);

  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  scene->addChild(batch);
  engine::Director::instance().step();
  engine::SpriteFrame* one = frames.spriteFrameByName("home_img_food_3_1-hd.png");
  engine::SpriteFrame* two = frames.spriteFrameByName("home_img_food_3_2-hd.png");
  // The frames are sampled at about 0.1, 0.3 and 0.5 s, away from the moments when they change.
  stepSeconds(0.1);
  EXPECT_EQ(sprite->getDisplayFrame(), one);
  stepSeconds(0.2);
  EXPECT_EQ(sprite->getDisplayFrame(), two);
  stepSeconds(0.2);
  EXPECT_EQ(sprite->getDisplayFrame(), one);

  // Still during the delay (1.5 s), then up 15 over 2 s and down again.
  EXPECT_FLOAT_EQ(batch->getPositionY(), 0.0f);
  // 0.5 s have passed already, so this reaches 3.5 s: the 1.5 s delay plus the 2 s rise.
  stepSeconds(1.0 + 2.0);  // t = 3.5: the top
  EXPECT_NEAR(batch->getPositionY(), 15.0f, 0.3f);
  stepSeconds(2.0);  // t = 5.5: back down
  EXPECT_NEAR(batch->getPositionY(), 0.0f, 0.3f);
  stepSeconds(1.0);  // half way up again
  EXPECT_NEAR(batch->getPositionY(), 7.5f, 0.3f);
}

// Id 42 gives a blank record for which no frames exist. initFood() reports failure and leaves both
// pointers null, so callers must check its result before using the sprite.
TEST(FoodModel, MissingFramesLeaveTheFoodWithoutSprite) {
  GameTestEnv env;
  engine::RefPtr<FoodModel> ghost = FoodManager::getInstance()->getObjectWithId(42);
  EXPECT_FALSE(ghost->initFood());
  EXPECT_EQ(ghost->getSpriteBatch(), nullptr);
  EXPECT_EQ(ghost->getSprite(), nullptr);
}

TEST(TolpiManager, DeadCreaturePictureOfTheRankAtDeath) {
  GameTestEnv env;
  TolpiManager::getInstance()->setLevel(3);
  DeathManager::sharedInstance()->updateStatusData(201);
  // The level is back at 1 before the picture is requested, so the picture can only come from the
  // rank kept at death.
  EXPECT_EQ(TolpiManager::getInstance()->getLevel(), 1);
  engine::Sprite* dead = TolpiManager::getDeathtolpi();
  ASSERT_NE(dead, nullptr);
  EXPECT_FLOAT_EQ(dead->getContentSize().width, 6.0f);

  TolpiManager::getInstance()->setLevel(11);  // no picture for this rank in the fixtures
  DeathManager::sharedInstance()->updateStatusData(202);
  // A rank without a picture gives null, not the picture left from the earlier death.
  EXPECT_EQ(TolpiManager::getDeathtolpi(), nullptr);
}
