// The home screen's frame: what it builds, its pause model, the creature's motion and taps, the
// bubbles and the turtle, the first-launch tutorial, and the host calls of becoming visible and of
// the back key. The evolution is in home_growth_test.cpp, fever in home_fever_test.cpp.
#include <algorithm>

#include "engine/action.h"
#include "engine/action_interval.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/settings.h"
#include "engine/sprite_frame.h"
#include "game/support/ScreenFixture.h"
#include "home/Bubble.h"
#include "intro/TutorialModal.h"
#include "master/FoodManager.h"
#include "rules/AchievementManager.h"
#include "rules/TolpiManager.h"

namespace {

using HomeScreen = HomeFixture;

// Runs the home screen frame by frame and checks its nodes, the shared managers and the recorded
// host calls. Saved state such as the level, the number of foods or a pending bonus is set before
// runHome(), because the screen reads it as it starts. Random draws are queued just before the
// step or call that takes them, since they are handed out in order to whoever draws next. Sixty
// frames make a second, and many checks sit on the frames either side of a change. Tests that add
// an observer remove it again, as the notification center outlives their local variables.
engine::Vec2 creatureAt(GameLayer* home) {
  return home->tolpi->getTolpiSpriteBatchNode()->getPosition() + home->tolpi->getTolpiSprite()->getPosition();
}

TEST_F(HomeScreen, BuildsTheStageTheCreatureTheFoodsAndTheBarsInTheirOrder) {
  UserDefaultManager::setLastFoodNumAndDate(3);
  GameLayer* home = runHome();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->stageBg->getPosition(), engine::Vec2(320, 530));
  EXPECT_EQ(home->stageBg->getZOrder(), 0);
  EXPECT_EQ(home->tolpi->getTolpiSpriteBatchNode()->getZOrder(), 12);
  EXPECT_EQ(home->tolpi->getTolpiSprite()->getPositionX(), 320);
  EXPECT_EQ(home->statusLayer->getZOrder(), 20);
  ASSERT_EQ(home->foods.size(), 3u);
  for (const auto& food : home->foods) {
    EXPECT_EQ(food->getSpriteBatch()->getZOrder(), 10);
    const engine::Vec2 p = food->getSpriteBatch()->getPosition();
    // Inside the screen: the band narrowed by the food's own size (the batch node has none).
    const engine::Size size = food->getSprite()->getContentSize();
    // With a size of zero the limits below would widen to the whole band and prove less, so that
    // is ruled out first.
    ASSERT_GT(size.width, 0);
    EXPECT_TRUE(p.x >= size.width / 2 && p.x <= 640 - size.width / 2) << p.x;
    EXPECT_TRUE(p.y >= 340 + size.height / 2 - 1 && p.y <= 800 - size.height / 2 + 15) << p.y;
  }
  engine::Node* turtle = home->getChildByTag(GameLayer::kTurtleTag);
  ASSERT_NE(turtle, nullptr);
  EXPECT_FALSE(turtle->isVisible());
  // Far outside the 640 x 960 stage, so the turtle is out of reach as well as hidden until it is
  // wanted.
  EXPECT_EQ(turtle->getPosition(), engine::Vec2(20000, 20000));
  // The black band over the stage top: (0, 960 + 100), 640 x 480, above everything but the bars.
  bool band = false;
  // The flag is needed because the checks in the loop would pass unnoticed if no child had this z
  // order.
  for (const auto& child : home->getChildren()) {
    if (child->getZOrder() == 100) {
      band = true;
      EXPECT_EQ(child->getPosition(), engine::Vec2(0, 1060));
      EXPECT_EQ(child->getContentSize(), engine::Size(640, 480));
    }
  }
  EXPECT_TRUE(band);
  EXPECT_TRUE(env_.host().called("trackScreenView", {"GameView"}));
  EXPECT_GE(env_.host().count("showBannerAd"), 1);
  // Nothing moves the creature until the first frame update, so the wander must be missing here
  // and present one step later.
  EXPECT_EQ(home->tolpi->getTolpiSprite()->getActionByTag(TolpiObject::kWanderTag), nullptr);
  step();
  EXPECT_NE(home->tolpi->getTolpiSprite()->getActionByTag(TolpiObject::kWanderTag), nullptr)
      << "the first frame update starts a wander";
}

TEST_F(HomeScreen, WhilePausedNoTimerFoodOrCreatureActionAdvancesButBubblesAndSequencesDo) {
  UserDefaultManager::setLastFoodNumAndDate(2);
  GameLayer* home = runHome();
  seconds(1);
  home->addBubble();
  engine::Node* bubble = nullptr;
  for (const auto& child : home->getChildren()) {
    // The search goes by z order, 5 or 15, and keeps the last match. A bubble needs about eight
    // seconds to reach the top, so the plain pointer stays good for the two seconds it is watched.
    if (child->getZOrder() == 5 || child->getZOrder() == 15) bubble = child;
  }
  ASSERT_NE(bubble, nullptr);
  // A transparent layer at z 30 stands in for a cut-in or a death sequence, which sit at the same
  // depth and have to play while the screen behind them is paused.
  engine::LayerColor* sequence = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
  home->addChild(sequence, 30);
  sequence->runAction(engine::MoveBy::create(1.0f, engine::Vec2(100, 0)));

  home->pauseGameActions();
  EXPECT_TRUE(home->isPaused);
  env_.random().setFallback(0);  // would spawn foods and bubbles every tick
  std::vector<engine::Vec2> foodsAt;
  for (const auto& f : home->foods) foodsAt.push_back(f->getSpriteBatch()->getPosition());
  const engine::Vec2 creature = home->tolpi->getTolpiSprite()->getPosition();
  const engine::Ref* frame = home->tolpi->getTolpiSprite()->getDisplayFrame();
  const float bubbleY = bubble->getPositionY();
  // Counted after the bubble and the layer were added, so any change during the pause would come
  // from a timer.
  const std::size_t children = home->getChildrenCount();
  seconds(2);
  EXPECT_EQ(home->foods.size(), 2u) << "no spawn timer";
  EXPECT_EQ(home->getChildrenCount(), children) << "no bubble timer either";
  for (std::size_t i = 0; i < foodsAt.size(); ++i)
    EXPECT_EQ(home->foods[i]->getSpriteBatch()->getPosition(), foodsAt[i]);
  EXPECT_EQ(home->tolpi->getTolpiSprite()->getPosition(), creature);
  EXPECT_EQ(home->tolpi->getTolpiSprite()->getDisplayFrame(), frame) << "the idle animation waits too";
  EXPECT_GT(bubble->getPositionY(), bubbleY) << "bubbles keep rising";
  EXPECT_NEAR(sequence->getPositionX(), 100, 0.01) << "a sequence layer's actions run";

  // A finger on a food while paused: marked only once the frame update runs again.
  touch().touchBegan(1, home->foods[0]->getSpriteBatch()->getPosition());
  step(3);
  EXPECT_FALSE(home->foods[0]->getIsSwiped());
  // Pauses are not counted: after two of them a single resume sets the screen going again.
  home->pauseGameActions();  // twice changes nothing
  home->resumeGameActions();
  EXPECT_FALSE(home->isPaused);
  step();
  // The touch was kept during the pause and is only matched with the foods by the first frame
  // update after it.
  EXPECT_TRUE(home->foods[0]->getIsSwiped());
  touch().touchEnded(1, {0, 0});
  step(30);
  // The fallback draw is still 0, so the timer spawns a food as soon as it ticks again, well
  // within these 30 frames.
  EXPECT_GT(home->foods.size(), 2u) << "the spawn timer runs again";
}

TEST_F(HomeScreen, TappingTheCreatureBouncesItOnlyWhenTouchable) {
  GameLayer* home = runHome();
  for (bool touchable : {false, true}) {
    SCOPED_TRACE(touchable);
    home->isTolpiTouchable = touchable;
    // The counter belongs to a shared manager and keeps its value between passes, so only the
    // difference is checked.
    const int taps = AchievementManager::sharedInstance()->getTapCount();
    tap(creatureAt(home));
    step(4);  // 0.07 s into a bounce: towards 1.3 + the growth offset
    // The creature's size at rest is 1 plus an offset that grows with it, so bounces are measured
    // from here and not from 1.
    const float rest = 1 + TolpiManager::getInstance()->getCurrentScale();
    if (touchable) {
      EXPECT_GT(home->tolpi->getTolpiSprite()->getScale(), rest + 0.2f);
    } else {
      EXPECT_FLOAT_EQ(home->tolpi->getTolpiSprite()->getScale(), rest);
    }
    EXPECT_EQ(AchievementManager::sharedInstance()->getTapCount(), taps + (touchable ? 1 : 0));
    // Half a second lets the bounce end, so the next check starts from rest.
    step(30);
  }
  // A tap beside the creature does nothing.
  const int taps = AchievementManager::sharedInstance()->getTapCount();
  // The loop ended with the creature touchable, so only the place of this tap can be the reason
  // that it does not count.
  tap(creatureAt(home) + engine::Vec2(200, 0));
  EXPECT_EQ(AchievementManager::sharedInstance()->getTapCount(), taps);
}

TEST_F(HomeScreen, FiveQuickTapsStackBouncesThatEndAtRest) {
  GameLayer* home = runHome();
  int done = 0;
  engine::NotificationCenter::instance().addObserver(this, "NotifTolpiBounceDone",
                                                     [&](const engine::Notification&) { ++done; });
  // Taps come 0.05 s apart, while the bounce before is still on its way up. Each must still report
  // its end, and together they must not leave the creature larger than it was.
  for (int i = 0; i < 5; ++i) {
    tap(creatureAt(home));
    step(3);
  }
  seconds(1);
  EXPECT_EQ(done, 5);
  EXPECT_FLOAT_EQ(home->tolpi->getTolpiSprite()->getScale(),
                  1 + TolpiManager::getInstance()->getCurrentScale());
  engine::NotificationCenter::instance().removeAllObservers(this);
}

TEST_F(HomeScreen, TheCreatureTurnsToTheFoodItDartsToAndGulpsIt) {
  UserDefaultManager::setLastFoodNumAndDate(0);
  GameLayer* home = runHome();
  engine::Sprite* sprite = home->tolpi->getTolpiSprite();
  // One food on each side of the middle, so the creature has to turn right for the first and left
  // for the second.
  for (int x : {600, 40}) {
    SCOPED_TRACE(x);
    scriptFoodAt(0, x, 700);
    home->addFood();
    // This reference keeps the food alive after it is eaten, when the test still asks for its
    // parent.
    engine::RefPtr<FoodModel> food = home->foods.back();
    // Eating adds weight and may change the offset, so the value from before the meal is the one
    // to compare with.
    const float offset = TolpiManager::getInstance()->getCurrentScale();  // taken when the gulp starts
    touch().touchBegan(1, {static_cast<float>(x), 700});
    // This frame marks the food under the finger and sends the creature off; the finger may lift
    // after it.
    step();
    touch().touchEnded(1, {0, 0});
    EXPECT_EQ(sprite->getActionByTag(TolpiObject::kWanderTag), nullptr) << "the wander is stopped";
    EXPECT_EQ(home->tolpi->isFacingRight, x > 320);
    EXPECT_EQ(sprite->isFlipX(), x > 320);
    // Twelve frames of waiting and twelve of darting, 0.2 s each. The next twelve are the gulp,
    // after which the food has left the stage.
    step(12 + 12);  // the wait, then the dart of 0.2 s
    EXPECT_NEAR(sprite->getPositionX(), x, 0.5);
    EXPECT_NEAR(sprite->getPositionY(), 700, 0.5);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0) << "the wiggle comes back to straight";
    step(12);
    EXPECT_EQ(food->getSpriteBatch()->getParent(), nullptr);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1 + offset);
    step();
    EXPECT_NE(sprite->getActionByTag(TolpiObject::kWanderTag), nullptr) << "the wander resumes";
    sprite->stopActionByTag(TolpiObject::kWanderTag);
    // The frame update starts a wander whenever this flag is down, so stopping the action alone
    // would only bring on a new one.
    home->tolpi->isMoving = true;  // keep it where it is for the next food
  }
}

TEST_F(HomeScreen, AFoodDriftsAfterItsPauseFacingWhereItGoesThenDriftsAgain) {
  UserDefaultManager::setLastFoodNumAndDate(0);
  GameLayer* home = runHome();
  step();  // the creature's first wander has drawn its numbers
  scriptFoodAt(0, 100, 500);
  home->addFood();
  engine::RefPtr<FoodModel> food = home->foods.back();
  struct Leg {
    int x, y;
    bool headingRight;
  };
  int from = 100;
  // The second leg starts where the first ended, from 600 back to 50, so the food has to turn
  // round.
  for (const Leg leg : {Leg{600, 700, true}, Leg{50, 400, false}}) {
    SCOPED_TRACE(leg.x);
    // The drift's draws: duration 4 + 0 s, pause 1.5 + 0 s, then the target.
    env_.random().push(0);
    env_.random().push(0);
    scriptBandPoint(leg.x, leg.y);
    step();
    EXPECT_TRUE(food->getIsMoving());
    EXPECT_EQ(food->getIsHeadingRight(), leg.headingRight);
    EXPECT_EQ(food->getSprite()->isFlipX(), leg.headingRight);
    // Ninety frames are the 1.5 s pause, in which the food already faces its target but has not
    // left its place. The 240 frames after it are the 4 s glide.
    step(90);  // the drift runs from the next frame: then the 1.5 s pause
    EXPECT_NEAR(food->getSpriteBatch()->getPositionX(), from, 0.01);
    step(240);  // the 4 s glide
    EXPECT_NEAR(food->getSpriteBatch()->getPositionX(), leg.x, 0.01);
    EXPECT_FALSE(food->getIsMoving()) << "the drift ended; the next frame starts another";
    from = leg.x;
  }
}

TEST_F(HomeScreen, TheCreatureWandersInTheBandAndCanBeCentred) {
  GameLayer* home = runHome();
  engine::Sprite* sprite = home->tolpi->getTolpiSprite();
  // The band is narrowed by the creature's grown size, so all of it stays on the screen.
  const float scale = 1 + TolpiManager::getInstance()->getCurrentScale();
  const engine::Size size(sprite->getContentSize().width * scale, sprite->getContentSize().height * scale);
  // The wander's draws: 9 s, 5 s, then the far corner of the band.
  env_.random().push(4);
  env_.random().push(2);
  env_.random().push(100000);
  env_.random().push(100000);
  sprite->stopActionByTag(TolpiObject::kWanderTag);
  // With the flag down the next frame starts a new wander, which takes the four draws queued
  // above.
  home->tolpi->isMoving = false;
  step();
  ASSERT_TRUE(home->tolpi->isMoving);
  const int minX = static_cast<int>(size.width / 2), rightX = static_cast<int>(640 - size.width / 2);
  // The draw is reduced to the width of the band. For a grown width of 100 the band runs from 50
  // to 590, and 50 + 100000 % 540 = 150. The remainder is always smaller than the width, so the
  // right limit itself is never reached.
  const int maxX = minX + 100000 % (rightX - minX);
  const int bandLow = static_cast<int>(340 + size.height / 2),
            bandHigh = static_cast<int>(800 - size.height / 2);
  const int y = bandLow + 100000 % (bandHigh - bandLow);
  seconds(5 + 9);
  EXPECT_NEAR(sprite->getPositionX(), maxX, 0.01);
  EXPECT_NEAR(sprite->getPositionY(), y, 0.01);
  EXPECT_LT(sprite->getPositionX(), 640 - size.width / 2);
  EXPECT_FALSE(home->tolpi->isMoving);

  home->moveTolpiToCenterWithOffsetX(0, -100);
  step();
  // The height here is the picture's own, not the grown one used for the band, and the sum is cut
  // to a whole number.
  EXPECT_EQ(sprite->getPosition(),
            engine::Vec2(320, static_cast<int>(530 + sprite->getContentSize().height / 2 - 100)));
  EXPECT_FALSE(home->tolpi->isMoving) << "the jump ends at once";
}

TEST_F(HomeScreen, TheCelebrationBouncesTheCreatureAndFeedsTheBarWhileTheRestIsPaused) {
  // Mid rank 5 (5000..10000), so the feeding of this case ends no rank.
  TolpiManager::getInstance()->setLevel(5);
  TolpiManager::getInstance()->setWeight(5000);
  GameLayer* home = runHome();
  int bounces = 0;
  engine::NotificationCenter::instance().addObserver(this, "NotifTolpiBounceDone",
                                                     [&](const engine::Notification&) { ++bounces; });
  // With the bar held back, the weight read below is still free of the bonus, so any later gain
  // shows that the celebration set the bar going.
  home->statusLayer->pause();  // as the screen after an adventure holds the feeding back
  TolpiManager::getInstance()->setBounusWeight(500);
  home->statusLayer->checkBonus();
  const int weight = TolpiManager::getInstance()->getWeight();
  home->startTolpiBouncing();
  EXPECT_TRUE(home->isPaused);
  EXPECT_FALSE(home->isTolpiTouchable);
  seconds(1.0);
  EXPECT_EQ(bounces, 3) << "now, 0.3 s and 0.6 s (the one from 0.9 s still runs)";
  EXPECT_GT(TolpiManager::getInstance()->getWeight(), weight) << "the status bar feeds meanwhile";
  home->tolpi->stopBounceSchedule();
  seconds(1.0);
  // The bounce begun at 0.9 s still runs to its end, which makes four. A schedule left running
  // would have added more.
  EXPECT_EQ(bounces, 4);
  engine::NotificationCenter::instance().removeAllObservers(this);
}

TEST_F(HomeScreen, TheStatusButtonsDoNothingWhileTheScreenIsPaused) {
  GameLayer* home = runHome();
  engine::Menu* menu = home->statusLayer->getButtonMenu();
  const engine::Vec2 lobi = menu->getPosition() + menu->getChildByTag(StatusLayer::kLobiTag)->getPosition();
  home->pauseGameActions();
  tap(lobi);
  EXPECT_EQ(env_.host().count("openLobi"), 0);
  home->resumeGameActions();
  // The same tap at the same place now works, which shows that the first one missed nothing but
  // was held off by the pause.
  tap(lobi);
  EXPECT_EQ(env_.host().count("openLobi"), 1);
}

TEST_F(HomeScreen, BubblesRiseOneStageHeightInEightSecondsAndGo) {
  GameLayer* home = runHome();
  env_.random().push(123);  // x
  engine::RefPtr<engine::Sprite> bubble = Bubble::getBubbleWithStage(960);
  ASSERT_NE(bubble.get(), nullptr);
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(123, 50));
  home->addChild(bubble, 15);
  step();
  seconds(4);
  // Half of the eight seconds covers half of the 960 height. At 120 a second a bubble rises 2 per
  // frame, so the tolerance allows for a few frames.
  EXPECT_NEAR(bubble->getPositionY(), 50 + 480, 9);
  EXPECT_NEAR(bubble->getPositionX(), 123, 21);
  seconds(4);
  EXPECT_EQ(bubble->getParent(), nullptr) << "removed at the top";

  // The 0.3 s draw: one in ten, at z 15 for an odd second draw, else z 5.
  struct Case {
    uint32_t draw, side;
    int z;  // 0: no bubble
  };
  for (const Case c : {Case{10, 1, 15}, Case{20, 2, 5}, Case{11, 1, 0}}) {
    const std::size_t before = home->getChildrenCount();
    env_.random().push(c.draw);
    // The three draws are taken in this order: whether a bubble comes, its x, then its depth. When
    // none comes the last two stay in the queue and are emptied below, or the code that draws next
    // would get them.
    env_.random().push(0);  // x
    env_.random().push(c.side);
    home->randomEvent(0.3f);
    if (c.z == 0) {
      EXPECT_EQ(home->getChildrenCount(), before);
      while (env_.random().pending()) env_.random().next();
    } else {
      ASSERT_EQ(home->getChildrenCount(), before + 1);
      const auto& children = home->getChildren();
      // No frame has passed since the call, so the new bubble is still at its starting point: x
      // from the draw of 0, y 50.
      auto it = std::find_if(children.begin(), children.end(),
                             [](const auto& n) { return n->getPosition() == engine::Vec2(0, 50); });
      ASSERT_NE(it, children.end());
      EXPECT_EQ((*it)->getZOrder(), c.z);
      // Removed so that the next case's search cannot find this bubble at the same starting point.
      home->removeChild(*it);
    }
  }
}

TEST_F(HomeScreen, TheTurtlePaddlesBetweenItsTwoFrames) {
  GameLayer* home = runHome();
  ASSERT_NE(home->turtle->getSprite(), nullptr);
  EXPECT_EQ(home->turtle->getSprite()->getParent(), home->turtle->getBatchNode());
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  step(5);
  EXPECT_EQ(home->turtle->getSprite()->getDisplayFrame(),
            frames.spriteFrameByName("home_sea_turtle_1-hd.png"));
  // Seventeen frames in all, so the picture changes somewhere between the fifth and the
  // seventeenth.
  step(12);
  EXPECT_EQ(home->turtle->getSprite()->getDisplayFrame(),
            frames.spriteFrameByName("home_sea_turtle_2-hd.png"));
}

TEST_F(HomeScreen, TheEvolutionFlashAlternatesTheTwoRanksForFourPointTwoSeconds) {
  // Set before the screen starts, so that rank 3 is the new look and rank 2 the old one.
  TolpiManager::getInstance()->setLevel(3);
  GameLayer* home = runHome();
  engine::Sprite* sprite = home->tolpi->getTolpiSprite();
  sprite->stopActionByTag(TolpiObject::kIdleAnimationTag);  // watch the flash alone
  struct Delegate : TolpiObjectDelegate {
    int calls = 0;
    void didFinishLevelupAnimation(TolpiObject*) override { ++calls; }
  } delegate;
  // Takes the place of the screen's own delegate, so the end of the flash is only counted here and
  // starts nothing on the screen.
  home->tolpi->delegate = &delegate;
  engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  engine::Ref* fresh = cache.spriteFrameByName("tolpi_3_1-hd.png");
  engine::Ref* old = cache.spriteFrameByName("tolpi_2_1-hd.png");
  home->pauseGameActions();
  // The pause stops the sprite's actions as well, and the flash shows its pictures through them,
  // so the sprite alone is woken.
  sprite->resume();  // as the evolution flow does
  home->tolpi->startLevelUpAnimation();
  // Tick c runs at (c + 1) x 0.1 s; the shown frame is set by a one-shot animation a frame later.
  auto atTick = [&](int c) { return (c + 1) * 6 + 1; };
  int frame = 0;
  // Targets are frames since the flash began, not distances, so they have to be given in rising
  // order.
  auto stepTo = [&](int target) {
    step(target - frame);
    frame = target;
  };
  stepTo(atTick(5));
  EXPECT_EQ(sprite->getDisplayFrame(), fresh);
  EXPECT_FLOAT_EQ(sprite->getScale(), 1.8f);
  stepTo(atTick(6));
  EXPECT_EQ(sprite->getDisplayFrame(), old);
  stepTo(atTick(9));
  EXPECT_EQ(sprite->getDisplayFrame(), old) << "slow alternation: nothing new between";
  stepTo(atTick(10));
  EXPECT_EQ(sprite->getDisplayFrame(), fresh);
  // By now the pictures change from one tick to the next: new at 23, old at 24, where earlier the
  // old one stayed from tick 6 to 9.
  stepTo(atTick(23));
  EXPECT_EQ(sprite->getDisplayFrame(), fresh);
  stepTo(atTick(24));
  EXPECT_EQ(sprite->getDisplayFrame(), old);
  // The last tick, number 41, falls on frame 42 x 6 = 252, so one frame earlier the delegate must
  // not have been called.
  stepTo(251);
  EXPECT_EQ(delegate.calls, 0);
  stepTo(252);  // 4.2 s
  EXPECT_EQ(delegate.calls, 1);
  EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
  EXPECT_EQ(sprite->getDisplayFrame(), old) << "the flash ends on the old frame";
  step(60);
  EXPECT_EQ(delegate.calls, 1) << "the flash timer is gone";
}

TEST_F(HomeScreen, APendingBonusIsFedOnceTheScreenHasEntered) {
  TolpiManager* status = TolpiManager::getInstance();
  status->setLevel(6);
  status->setWeight(10000);
  status->setBounusWeight(1000);
  GameLayer* home = runHome();
  EXPECT_TRUE(home->statusLayer->isFeeding());
  // A hundred steps of 5 bring 500 of the 1000.
  step(100);  // feeding starts with the first step after entering: 100 steps of 5
  EXPECT_EQ(status->getWeight(), 10500);
  // A screen pushed over the home screen holds the rest back; coming back feeds it.
  engine::Director::instance().pushScene(engine::Scene::create());
  step();
  // The frame in which the new scene takes over still feeds one step: 1000 - 505 = 495. The two
  // seconds after it must add nothing.
  EXPECT_EQ(status->getBounusWeight(), 495);
  seconds(2);
  EXPECT_EQ(status->getWeight(), 10505);
  engine::Director::instance().popScene();
  // The remaining 495 need 99 steps and four seconds give 240 frames, so this also shows that
  // feeding stops at zero and does not overshoot.
  seconds(4);
  EXPECT_EQ(status->getWeight(), 11000);
  EXPECT_EQ(status->getBounusWeight(), 0);
}

TEST_F(HomeScreen, TheFirstLaunchPausesAndShowsTheStartTutorialAfterTwoAndAHalfSeconds) {
  // Set before the screen starts, which uses the mark up: right after runHome() the launch no
  // longer counts as the first.
  engine::Settings::instance().setBool("tutorial_first_launch", true);
  GameLayer* home = runHome();
  EXPECT_FALSE(UserDefaultManager::isFirstLaunch());
  EXPECT_TRUE(home->isPaused);
  auto tutorial = [&]() -> TutorialModal* {
    for (const auto& child : home->getChildren()) {
      if (auto* t = dynamic_cast<TutorialModal*>(child.get())) return t;
    }
    return nullptr;
  };
  // Together with the two frames below this makes 150, or 2.5 s, so the tutorial may appear
  // neither early nor late.
  step(148);
  EXPECT_EQ(tutorial(), nullptr);
  step(2);
  ASSERT_NE(tutorial(), nullptr);
  EXPECT_TRUE(home->isPaused);
  engine::NotificationCenter::instance().post("NotifTutorialPopupStart");
  EXPECT_FALSE(home->isPaused);
}

TEST_F(HomeScreen, TheBackKeyAsksForTheExitAdAndBecomingVisibleForTheBanner) {
  GameLayer* home = runHome();
  ASSERT_NE(home, nullptr);
  // Starting the screen has already asked for a banner, so earlier calls are dropped here and
  // again before the return, and the counts belong to one event each.
  env_.host().clear();
  engine::Director::instance().getKeypad().dispatchBackKey();
  EXPECT_EQ(env_.host().count("showExitAidAd"), 1);
  engine::Director::instance().pushScene(engine::Scene::create());
  step();
  env_.host().clear();
  engine::Director::instance().popScene();
  step();
  EXPECT_EQ(env_.host().count("showBannerAd"), 1);
  EXPECT_EQ(env_.host().count("hideLibApplipromBanner"), 1);
  EXPECT_EQ(env_.host().count("hidePowerupApplipromBanner"), 1);
}

}  // namespace
