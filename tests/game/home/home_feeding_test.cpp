// The home screen's food loop: touches mark foods, the creature eats the queue oldest first with
// the gulp's timing, foods spawn under the cap, grow back after time away, and stay or are
// placed again when the screen is left and entered.
#include <algorithm>

#include "engine/label.h"
#include "engine/notification_center.h"
#include "game/support/ScreenFixture.h"
#include "master/FoodManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"

namespace {

class HomeFeeding : public HomeFixture {
 protected:
  /// A home screen that starts without foods.
  GameLayer* emptyHome() {
    UserDefaultManager::setLastFoodNumAndDate(0);
    GameLayer* home = runHome();
    EXPECT_TRUE(home->foods.empty());
    return home;
  }
  engine::RefPtr<FoodModel> placeFood(GameLayer* home, uint32_t draw, int x, int y) {
    scriptFoodAt(draw, x, y);
    home->addFood();
    engine::RefPtr<FoodModel> food = home->foods.back();
    EXPECT_EQ(food->getSpriteBatch()->getPosition(), engine::Vec2(x, y));
    return food;
  }
};

TEST_F(HomeFeeding, ARestingFingerMarksAFoodInTheNextFrameAndALiftedOneNothing) {
  struct Case {
    const char* name;
    engine::Vec2 finger;
    bool lift;
    bool marked;
  };
  const Case cases[] = {
      {"resting on it", {100, 500}, false, true},
      {"lifted before any frame", {100, 500}, true, false},
      {"39.9 units off on both axes", {139.9f, 460.1f}, false, true},
      {"exactly 40 units off", {140, 500}, false, false},
  };
  GameLayer* home = emptyHome();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home->foods.clear();
    home->swipedFoods.clear();
    engine::RefPtr<FoodModel> food = placeFood(home, 0, 100, 500);
    touch().touchBegan(1, c.finger);
    if (c.lift) touch().touchEnded(1, c.finger);
    EXPECT_FALSE(food->getIsSwiped()) << "nothing happens before the frame update";
    step();
    EXPECT_EQ(food->getIsSwiped(), c.marked);
    EXPECT_EQ(home->swipedFoods.size(), c.marked ? 1u : 0u);
    touch().touchEnded(1, c.finger);
    EXPECT_EQ(home->lastTouch, engine::Vec2(GameLayer::kNoTouch, GameLayer::kNoTouch));
    step(40);  // let a gulp finish
  }
}

TEST_F(HomeFeeding, AStrokeQueuesFoodsInStrokeOrderAndTheyAreEatenOldestFirst) {
  for (bool fever : {false, true}) {
    SCOPED_TRACE(fever ? "fever" : "normal");
    // Each round starts at rank 1's first weight, so its four foods end no rank.
    TolpiManager::getInstance()->setWeight(10);
    GameLayer* home = emptyHome();
    home->isFever = fever;
    // Placed right to left, stroked left to right: the queue follows the stroke, not the spawn.
    std::vector<engine::RefPtr<FoodModel>> placed;
    for (int x : {400, 300, 200, 100}) placed.push_back(placeFood(home, 0, x, 600));
    std::vector<engine::RefPtr<FoodModel>> stroke(placed.rbegin(), placed.rend());

    touch().touchBegan(1, {100, 600});
    step();
    for (int x : {200, 300, 400}) {
      touch().touchMoved(1, {static_cast<float>(x), 600});
      step();
    }
    touch().touchEnded(1, {400, 600});
    ASSERT_EQ(home->swipedFoods.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(home->swipedFoods[i].get(), stroke[i].get()) << "queue position " << i;
    ASSERT_TRUE(home->tolpi->isEating) << "the oldest is being eaten; it leaves the queue when swallowed";

    // The first gulp started in frame 1 (the first touch test) and runs from frame 2 on; each
    // next gulp starts in the frame after the previous one ended.
    const int gulp = fever ? 18 : 36;  // 0.3 s or 0.6 s of 1/60 s frames
    std::vector<int> eatenAt;
    const int weightBefore = TolpiManager::getInstance()->getWeight();
    for (int frame = 5; frame <= 4 * (gulp + 1) + 5; ++frame) {
      step();
      for (std::size_t i = eatenAt.size(); i < stroke.size(); ++i) {
        if (stroke[i]->getSpriteBatch()->getParent() == nullptr) eatenAt.push_back(frame);
        break;
      }
      for (std::size_t i = eatenAt.size(); i < stroke.size(); ++i) {
        EXPECT_NE(stroke[i]->getSpriteBatch()->getParent(), nullptr) << "food " << i << " eaten out of order";
      }
    }
    ASSERT_EQ(eatenAt.size(), 4u);
    EXPECT_EQ(eatenAt[0], 1 + gulp);
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(eatenAt[i] - eatenAt[i - 1], gulp + 1) << "the next starts a frame later";
    EXPECT_TRUE(home->foods.empty()) << "eaten foods leave the list at the end of a frame";
    EXPECT_TRUE(home->swipedFoods.empty());
    EXPECT_FALSE(home->tolpi->isEating);
    // Food 2 of the fixtures: 20 each, bonus 1.0.
    EXPECT_EQ(TolpiManager::getInstance()->getWeight(), weightBefore + 4 * 20);
    engine::Director::instance().reset();
  }
}

TEST_F(HomeFeeding, TwoFoodsAtOnePlaceAreBothQueuedAndEaten) {
  GameLayer* home = emptyHome();
  engine::RefPtr<FoodModel> a = placeFood(home, 0, 300, 500);
  engine::RefPtr<FoodModel> b = placeFood(home, 0, 300, 500);
  touch().touchBegan(1, {300, 500});
  step();
  touch().touchEnded(1, {300, 500});
  ASSERT_EQ(home->swipedFoods.size(), 2u);
  EXPECT_EQ(home->swipedFoods[0].get(), a.get());
  EXPECT_EQ(home->swipedFoods[1].get(), b.get());
  step(36 + 37);
  EXPECT_EQ(a->getSpriteBatch()->getParent(), nullptr);
  EXPECT_EQ(b->getSpriteBatch()->getParent(), nullptr);
}

TEST_F(HomeFeeding, SpawnDrawsWithACapOfTen) {
  struct Case {
    const char* name;
    int before;
    uint32_t draw;
    uint32_t count;  // randomWithMin(1, 3) draw: even -> 1, odd -> 2
    int after;
  };
  const Case cases[] = {
      {"draw 0 spawns one", 0, 0, 0, 1},       {"draw 15 spawns two", 0, 15, 1, 2},
      {"draw 30 spawns", 3, 30, 0, 4},         {"draw 1 spawns nothing", 0, 1, 0, 0},
      {"draw 14 spawns nothing", 5, 14, 0, 5}, {"two at 9 stop at the cap", 9, 0, 1, 10},
  };
  GameLayer* home = emptyHome();
  ASSERT_EQ(home->maxFoodNum, 10);
  ASSERT_EQ(home->spawnDivisor, 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home->foods.clear();
    for (int i = 0; i < c.before; ++i) home->addFood();
    env_.random().push(c.draw);
    env_.random().push(c.count);
    home->increaseFood(0.5f);
    EXPECT_EQ(static_cast<int>(home->foods.size()), c.after);
    while (env_.random().pending()) env_.random().next();
  }
  // At the cap nothing is drawn at all.
  home->foods.clear();
  for (int i = 0; i < 10; ++i) home->addFood();
  env_.random().push(0);
  home->increaseFood(0.5f);
  EXPECT_EQ(home->foods.size(), 10u);
  EXPECT_EQ(env_.random().pending(), 1u);
}

TEST_F(HomeFeeding, SpawningFillsUpToTheCapAndNeverPast) {
  // 15 spawns every time (15 mod 15 = 0) and asks for two (1 + 15 mod 2).
  env_.random().setFallback(15);
  GameLayer* home = emptyHome();
  std::size_t most = 0;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    step();
    most = std::max(most, home->foods.size());
  }
  EXPECT_EQ(most, 10u);
  EXPECT_EQ(home->foods.size(), 10u);
}

TEST_F(HomeFeeding, TheSpawnDivisorFollowsTheFoodCountLevel) {
  const std::pair<int, int> levels[] = {{1, 15}, {2, 7}, {3, 3}, {4, 1}};  // caps 10, 20, 50, 100
  GameLayer* home = emptyHome();
  for (auto [level, divisor] : levels) {
    TolpiManager::getInstance()->setFoodNumLevel(level);
    home->setMaxFoodNum();
    EXPECT_EQ(home->spawnDivisor, divisor) << "food-count level " << level;
  }
}

TEST_F(HomeFeeding, FoodsGrowBackForTheTimeAwayWhenTheAppBecomesActive) {
  struct Case {
    int away;
    int foods;  // 4 left on screen, cap 10: one per 10 s, at most 6
  };
  for (const Case c : {Case{5, 4}, Case{35, 7}, Case{7200, 10}}) {
    SCOPED_TRACE(c.away);
    engine::Director::instance().reset();
    UserDefaultManager::setLastFoodNumAndDate(4);
    GameLayer* home = runHome();
    ASSERT_EQ(home->foods.size(), 4u);
    env_.clock().advance(c.away);
    engine::NotificationCenter::instance().post("NotifBecomeActive");
    EXPECT_EQ(static_cast<int>(home->foods.size()), c.foods);
    engine::Director::instance().reset();
    env_.clock().advance(-c.away);
  }
}

TEST_F(HomeFeeding, WeightGainIsTheFoodsWeightTimesTheBonusTruncatedInFloat) {
  struct Case {
    int foodId;
    int discovered;  // causes found so far: the bonus table's row
    int gain;
  };
  const Case cases[] = {
      {3, 0, 30},  // 30 x 1.0
      {3, 1, 33},  // 30 x 1.1
      {3, 2, 37},  // 30 x 1.25 = 37.5
      {2, 1, 22},  // 20 x 1.1
      {3, 7, 57},  // 30 x 1.9f is 57 in float (56.99999... in double)
  };
  const int causes[] = {1, 2, 3, 4, 5, 101, 102};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "food " << c.foodId << ", " << c.discovered << " causes");
    for (int i = 0; i < 7; ++i) GameData::sharedInstance()->setDeathDataWithID(causes[i], i < c.discovered);
    engine::Director::instance().reset();
    UserDefaultManager::setLastFoodNumAndDate(0);
    GameLayer* home = runHome();
    TolpiManager* status = TolpiManager::getInstance();
    status->setLevel(6);  // far from the rank's end
    status->setWeight(10000);
    engine::RefPtr<FoodModel> food = FoodManager::getInstance()->getObjectWithId(c.foodId);
    home->increaseWeight(food);
    EXPECT_EQ(status->getWeight(), 10000 + c.gain);
    EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_weight"), 10000 + c.gain);
    // The rising label shows the gain with one decimal.
    bool labelled = false;
    for (const auto& child : home->getChildren()) {
      auto* label = dynamic_cast<engine::LabelTTF*>(child.get());
      if (label && child->getZOrder() == 13) {
        labelled = true;
        EXPECT_EQ(label->getString(), "+" + status->getWeightStringWithWeight(c.gain) + "kg");
      }
    }
    EXPECT_TRUE(labelled);
  }
}

TEST_F(HomeFeeding, LeavingAndComingBackKeepsTheFoodsAndARebuiltScreenPlacesTheStoredCount) {
  UserDefaultManager::setLastFoodNumAndDate(5);
  GameLayer* home = runHome();
  ASSERT_EQ(home->foods.size(), 5u);
  std::vector<engine::RefPtr<FoodModel>> kept;
  for (const auto& f : home->foods) kept.push_back(f);
  UserDefaultManager::setLastFoodNumAndDate(0);

  env_.clock().advance(100);
  engine::Director::instance().pushScene(engine::Scene::create());
  step();
  EXPECT_EQ(UserDefaultManager::getLastFoodNum(), 5) << "stored when the screen stops being visible";
  EXPECT_EQ(UserDefaultManager::getLastFoodDate(), env_.clock().now());
  engine::Director::instance().popScene();
  step();
  ASSERT_EQ(home->foods.size(), 5u);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(home->foods[i].get(), kept[i].get());

  // A new home screen (after an adventure, say) puts the stored number at new places.
  for (int i = 0; i < 5; ++i) scriptFoodAt(1, 600 - 100 * i, 700);
  engine::Scene* next = GameLayer::scene();
  engine::Director::instance().replaceScene(next);
  step();
  GameLayer* rebuilt = layerOf(next);
  ASSERT_NE(rebuilt, home);
  ASSERT_EQ(rebuilt->foods.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rebuilt->foods[i]->getSpriteBatch()->getPosition(), engine::Vec2(600 - 100 * i, 700));
  }
}

}  // namespace
