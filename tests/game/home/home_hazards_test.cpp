// Deaths on the home screen: over-tapping, shaking, darkness and old age, each counted as the
// screen counts them and harmless once its cause is found; the food-death hand-off with a
// scripted draw (survival pays on the next tap, death plays its cause); and the death routine
// from the sudden death through the tap to the result screen.
#include <string>
#include <vector>

#include "engine/notification_center.h"
#include "game/support/ScreenFixture.h"
#include "host/NativeEntryPoints.h"
#include "master/FoodManager.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "sequences/CutInLayer.h"
#include "sequences/CutinSuccessLayer.h"
#include "sequences/DeathLayer.h"
#include "sequences/DeathSuddenlyLayer.h"

namespace {

// Plays synthetic taps, accelerometer samples and brightness answers into a running home screen
// and checks which death, if any, comes of them. A test starts the screen through home(), which
// also notes the generation that diedOf() later compares against. Time moves only as the tests
// step frames, sixty to the second. Found causes live in the shared GameData, so a death in one
// pass makes the same cause harmless in the next unless the test clears it. The food tests build
// on the same helpers and queue their random draws in the order the screen takes them.
class HomeHazards : public HomeFixture {
 protected:
  // Starts with no foods on the stage. The null check is an EXPECT because an ASSERT returns
  // without a value, which a function that returns a pointer does not allow.
  GameLayer* home() {
    UserDefaultManager::setLastFoodNumAndDate(0);
    GameLayer* layer = runHome();
    EXPECT_NE(layer, nullptr);
    generation_ = TolpiManager::getInstance()->getGeneration();
    return layer;
  }
  // The sprite's own position is relative to its batch node, so the two are added to get the point
  // a tap has to hit.
  static engine::Vec2 creatureAt(GameLayer* h) {
    return h->tolpi->getTolpiSpriteBatchNode()->getPosition() + h->tolpi->getTolpiSprite()->getPosition();
  }
  /// `n` taps on the creature, one per frame.
  static void tapCreature(GameLayer* h, int n) {
    for (int i = 0; i < n; ++i) {
      // The position is read again for each tap because the creature may move between frames.
      // Seventy taps take seventy frames, a little over a second.
      tap(creatureAt(h));
      step();
    }
  }
  /// A strong (or calm) accelerometer sample every frame for `s` seconds.
  static void shake(double s, double g = 2.5) {
    // The added half rounds to the nearest frame, so a product just short of a whole number loses
    // none: 30.5 s gives 1830 frames.
    const int frames = static_cast<int>(s * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      // Only the first axis carries `g`; the other two stay far below the 1.85 at which a sample
      // counts as strong.
      engine::Director::instance().getAccelerometer().dispatch({g, 0.1, -0.3, 0});
      step();
    }
  }
  /// Strong samples every frame until the screen has counted `count` seconds of shaking.
  static void shakeUntilCounted(GameLayer* h, int count) {
    // The limit of 2400 frames, 40 s, turns a count that is never reached into a failed check
    // instead of an endless loop. Stopping on the very frame of the count leaves the caller just
    // after a tick, so one more second of samples covers exactly the next tick.
    for (int i = 0; i < 60 * 40 && h->shakeSeconds != count; ++i) shake(1.0 / 60);
    EXPECT_EQ(h->shakeSeconds, count);
  }
  /// The death under way on the screen (0 for none), and whether it was recorded.
  bool diedOf(GameLayer* h, int id) const {
    // The generation must have risen by exactly one, so a second recorded death fails this check
    // as surely as a missing one.
    return h->deathId == id && TolpiManager::getInstance()->getGeneration() == generation_ + 1 &&
           GameData::sharedInstance()->getDeathDataFromID(id) && h->deathSuddenlyLayer;
  }
  // A paused screen does not pass as alive, so this check also fails during a cut-in or while the
  // creature swims off before its death.
  static bool alive(GameLayer* h) { return h->deathId == 0 && !h->deathSuddenlyLayer && !h->isGamePaused(); }

  // Noted anew by each home() call, so a test that restarts the screen measures deaths from the
  // latest start.
  int generation_ = 0;
};

// ---- over-tapping ---------------------------------------------------------------------------

TEST_F(HomeHazards, SeventyTapsWithinTenSecondsDoNotKillTheSeventyFirstDoes) {
  GameLayer* h = home();
  tapCreature(h, 70);
  EXPECT_TRUE(alive(h));
  EXPECT_EQ(h->tapCount, 70);
  tapCreature(h, 1);
  EXPECT_TRUE(diedOf(h, 201));
  EXPECT_FALSE(h->isTolpiTouchable);
  EXPECT_FALSE(h->tolpi->getTolpiSprite()->isVisible());
  EXPECT_TRUE(h->isGamePaused());
  tapCreature(h, 5);  // later taps start no second death
  EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), generation_ + 1);
}

TEST_F(HomeHazards, TheTapWindowEndsTenSecondsAfterItsFirstTapAndAPauseStretchesIt) {
  struct Case {
    const char* what;
    bool pause;
    bool dies;
  };
  // Without the pause, 20 s outlast the window and the 31 later taps count from zero. With it, the
  // window stands still and 40 + 31 = 71 taps kill. The deadly case has to come last: its death
  // marks 201 as found, and a found cause kills no more.
  for (const Case& c : {Case{"no pause: the window closes, the count starts again", false, false},
                        Case{"a 20 s pause inside the window keeps it open", true, true}}) {
    SCOPED_TRACE(c.what);
    GameLayer* h = home();
    tapCreature(h, 40);
    if (c.pause) h->pauseGameActions();
    seconds(20);
    if (c.pause) h->resumeGameActions();
    tapCreature(h, 31);
    EXPECT_EQ(h->deathId == 201, c.dies);
    if (!c.dies) {
      EXPECT_EQ(h->tapCount, 31);
    }
  }
}

TEST_F(HomeHazards, AFoundCauseLeavesTappingAloneAndTapsDuringASequenceDoNotCount) {
  GameData::sharedInstance()->setDeathDataWithID(201, true);
  GameLayer* h = home();
  tapCreature(h, 100);
  EXPECT_TRUE(alive(h));
  EXPECT_EQ(h->tapCount, 0);

  // The cause is made unfound again so that only the touch flag can keep the next hundred taps
  // from counting.
  GameData::sharedInstance()->setDeathDataWithID(201, false);
  h->isTolpiTouchable = false;  // as while a cut-in or a death plays
  tapCreature(h, 100);
  EXPECT_EQ(h->tapCount, 0);
  EXPECT_TRUE(alive(h));
}

// ---- shaking ----------------------------------------------------------------------------------

TEST_F(HomeHazards, ThirtySecondsOfShakingKillAndARestStartsTheCountAgain) {
  GameLayer* h = home();
  shakeUntilCounted(h, 29);
  EXPECT_TRUE(alive(h));
  shake(1.0, 0.2);  // a calm second: its tick saw no strong sample
  EXPECT_EQ(h->shakeSeconds, 0);
  shakeUntilCounted(h, 29);
  EXPECT_TRUE(alive(h)) << "the count began again after the rest";
  // The count stands at 29 just after a tick, so this second brings the thirtieth tick with strong
  // samples behind it.
  shake(1.0);
  EXPECT_TRUE(diedOf(h, 203));
  EXPECT_TRUE(h->isHazardDeathStarted);
}

TEST_F(HomeHazards, SamplesJustBeyondOnePointEightFiveCountAndJustInsideDoNot) {
  for (double g : {1.86, -1.86}) {
    SCOPED_TRACE(g);
    GameLayer* h = home();
    // Half a second more than thirty leaves room for the thirtieth tick wherever the ticks fall.
    // The negative value shows that the direction of the shake does not matter.
    shake(30.5, g);
    EXPECT_EQ(h->deathId, 203);
    GameData::sharedInstance()->setDeathDataWithID(203, false);  // undiscovered for the next case
  }
  GameLayer* h = home();
  // Ten seconds longer than a deadly shake. The clearing of 203 in the loop matters here too: with
  // the cause still found, this run would survive at any strength.
  shake(40, 1.84);
  EXPECT_TRUE(alive(h));
}

TEST_F(HomeHazards, AFoundShakingCauseStillMakesBubblesButNeverKills) {
  GameData::sharedInstance()->setDeathDataWithID(203, true);
  GameLayer* h = home();
  int bubbles = 0;
  for (int second = 0; second < 40; ++second) {
    shake(1.0);
    // Bubbles are recognised by their z orders, 5 and 15. One that stays on the screen is counted
    // again each second, so the sum tells only that some were seen.
    for (const auto& child : h->getChildren()) bubbles += child->getZOrder() == 5 || child->getZOrder() == 15;
  }
  EXPECT_GT(bubbles, 0);
  EXPECT_TRUE(alive(h));
  EXPECT_EQ(h->shakeSeconds, 0);
}

// ---- darkness ---------------------------------------------------------------------------------

TEST_F(HomeHazards, TheThirtiethDarkAnswerSwimsTheCreatureOffShakesTheScreenAndKills) {
  GameLayer* h = home();
  // A brightness of 30 is the highest that still counts as dark; 31 below is already bright and
  // clears the count.
  for (int i = 0; i < 29; ++i) sendBrightness(30);
  EXPECT_EQ(h->darkSeconds, 29);
  EXPECT_TRUE(alive(h));
  sendBrightness(31);
  EXPECT_EQ(h->darkSeconds, 0) << "a bright answer starts again";
  for (int i = 0; i < 29; ++i) sendBrightness(0);
  EXPECT_TRUE(alive(h));
  // Taken before the deadly answer, because the shaking moves the whole layer and has to bring it
  // back to this point.
  const engine::Vec2 origin = h->getPosition();
  sendBrightness(12);
  EXPECT_TRUE(h->isHazardDeathStarted);
  EXPECT_TRUE(h->isGamePaused());
  EXPECT_EQ(h->deathId, 0) << "the swim-off comes first";

  // The creature alone swims beyond the stage's right edge in 2.0 s...
  engine::Sprite* sprite = h->tolpi->getTolpiSprite();
  const float height = sprite->getContentSize().height;
  // The swim takes 2.0 s; the extra 0.05 s is three frames for it to finish.
  seconds(2.05);
  EXPECT_FLOAT_EQ(sprite->getPositionX(), 640 + 200);
  EXPECT_FLOAT_EQ(sprite->getPositionY(), static_cast<int>(960 / 2 + 50 + height));
  // ...then the paused screen shakes three times (0.8 s each) and the creature dies.
  seconds(1.0);
  EXPECT_NE(h->getPosition(), origin) << "shaking while paused";
  EXPECT_EQ(h->deathId, 0);
  seconds(1.5);
  EXPECT_TRUE(diedOf(h, 204));
  EXPECT_EQ(h->getPosition(), origin) << "the shakes leave the screen where it was";
}

TEST_F(HomeHazards, DarknessCountsOnlyAnswersThePausedScreenStopsAskingAndAFoundCauseIsHarmless) {
  GameLayer* h = home();
  // Polls are counted from here on, since the screen may have asked already while it started.
  const int polls = env_.host().count("getBrightness");
  seconds(3.1);
  EXPECT_EQ(env_.host().count("getBrightness") - polls, 3) << "one poll a second";
  EXPECT_EQ(h->darkSeconds, 0) << "unanswered polls count nothing";

  h->pauseGameActions();
  const int pausedPolls = env_.host().count("getBrightness");
  seconds(5);
  EXPECT_EQ(env_.host().count("getBrightness"), pausedPolls) << "no polls while paused";
  for (int i = 0; i < 5; ++i) sendBrightness(5);
  EXPECT_EQ(h->darkSeconds, 5) << "answers count while paused";
  // If the missing value were read as 0, it would pass for darkness and the count would go to six.
  engine::NotificationCenter::instance().post("NotifBrightness");
  EXPECT_EQ(h->darkSeconds, 5) << "a notification without a brightness is no answer";
  h->resumeGameActions();

  // Five dark seconds are still on the count when the cause becomes found, so the zero below shows
  // that the old count is dropped and not merely frozen.
  GameData::sharedInstance()->setDeathDataWithID(204, true);
  for (int i = 0; i < 60; ++i) sendBrightness(0);
  EXPECT_EQ(h->darkSeconds, 0);
  EXPECT_TRUE(alive(h));
}

// ---- the death routine ----------------------------------------------------------------------

TEST_F(HomeHazards, OldAgeGoesThroughTheRoutineAndTheTapAfterTheSequenceOpensTheResult) {
  GameLayer* h = home();
  TolpiManager* status = TolpiManager::getInstance();
  // An unusual weight, to tell the dead creature's from the newborn's: the death keeps 4321 while
  // the status already stands at level 1 and weight 10.
  status->setWeight(4321);
  status->saveWeight();
  h->deathByLifeSpan();
  ASSERT_TRUE(diedOf(h, 301));
  EXPECT_EQ(DeathManager::sharedInstance()->deathWeight, 4321);
  EXPECT_EQ(status->getLevel(), 1);
  EXPECT_EQ(status->getWeight(), 10);
  EXPECT_EQ(h->deathSuddenlyLayer->getParent(), h);
  EXPECT_EQ(h->deathSuddenlyLayer->getZOrder(), 30);
  EXPECT_EQ(h->deathSuddenlyLayer->getCanvasSize(), engine::Size(640, 960));
  EXPECT_EQ(h->deathSuddenlyLayer->getDelegate(), static_cast<DeathSuddenlyDelegate*>(h));

  seconds(1.0);
  tap(engine::Vec2(320, 300));
  step();
  EXPECT_FALSE(h->isWaitingDeathResult) << "a tap during the sequence does nothing";
  EXPECT_EQ(engine::Director::instance().getRunningScene(), scene_.get());
  // The sequence is over by 2.5 s in all, and the early tap was not remembered: the screen still
  // waits for a new one.
  seconds(1.5);
  EXPECT_TRUE(h->isWaitingDeathResult);
  EXPECT_FALSE(h->isTolpiTouchable);

  h->deathWithDeathID(203);  // a second death on the same screen is not recorded
  EXPECT_EQ(h->deathId, 301);
  EXPECT_EQ(status->getGeneration(), generation_ + 1);
  EXPECT_FALSE(GameData::sharedInstance()->getDeathDataFromID(203));

  tap(engine::Vec2(320, 300));
  step();
  engine::Scene* running = engine::Director::instance().getRunningScene();
  ASSERT_NE(running, scene_.get());
  // Checked before front() is called, which is undefined on an empty container.
  ASSERT_FALSE(running->getChildren().empty());
  auto* result = dynamic_cast<DeathLayer*>(running->getChildren().front().get());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getDeathId(), 301);
}

// ---- the food-death hand-off ------------------------------------------------------------------

class HomeFoodDeath : public HomeHazards {
 protected:
  /// Food 3 (chance 50 per mille) eaten with a draw of 0, which plays the cut-in.
  GameLayer* eatDangerousFood(uint32_t fateDraw) {
    GameLayer* h = home();
    food_ = FoodManager::getInstance()->getObjectWithId(3);
    // Queued only once the screen is running, so that its start cannot use them up. The fate stays
    // in the queue during the cut-in because the paused screen's timers draw nothing.
    env_.random().push(0);          // the cut-in draw: 0 < 2 x 50
    env_.random().push(fateDraw);   // the fate, drawn when the cut-in ends
    h->checkFoodDeath(food_);
    return h;
  }
  /// Taps until the cut-in has ended (a tap a frame, then the 0.6 s flash).
  void tapThroughCutIn(GameLayer* h) {
    // Twenty rounds of 0.1 s are the limit. The flag falls only after the flash, so a cut-in that
    // does not end leaves it set for the caller's checks.
    for (int i = 0; i < 20 && h->isFoodCutIn; ++i) {
      tap(engine::Vec2(320, 480));
      seconds(0.1);
    }
  }
  engine::RefPtr<FoodModel> food_;
};

TEST_F(HomeFoodDeath, ADangerousFoodPausesForTheCutInAndTapsGoToIt) {
  GameLayer* h = eatDangerousFood(999);
  EXPECT_TRUE(h->isFoodCutIn);
  EXPECT_FALSE(h->isTolpiTouchable);
  EXPECT_TRUE(h->isGamePaused());
  ASSERT_NE(h->cutInLayer, nullptr);
  EXPECT_EQ(h->cutInLayer->getParent(), h);
  EXPECT_EQ(h->cutInLayer->getZOrder(), 30);
  EXPECT_EQ(h->currentFood.get(), food_.get());
  const int weight = TolpiManager::getInstance()->getWeight();
  EXPECT_EQ(weight, 10) << "nothing paid yet";

  tap(engine::Vec2(320, 480));
  EXPECT_EQ(h->cutInLayer->getPage(), 1);
  EXPECT_FALSE(h->cutInLayer->getTypewriter()->isTyping()) << "the tap showed the whole page";
  tap(engine::Vec2(320, 480));
  EXPECT_EQ(h->cutInLayer->getPage(), 2);
}

TEST_F(HomeFoodDeath, SurvivalShowsTheSafeBoxAndTheNextTapPaysTheFood) {
  // Nothing is paid when the box appears, only when it is tapped away.
  GameLayer* h = eatDangerousFood(999);  // 999 mod 1000 >= 50: survives
  tapThroughCutIn(h);
  ASSERT_FALSE(h->isFoodCutIn);
  EXPECT_EQ(h->cutInLayer, nullptr);
  EXPECT_TRUE(h->isSuccessTextBox);
  ASSERT_NE(h->cutinSuccessLayer, nullptr);
  EXPECT_EQ(h->cutinSuccessLayer->getZOrder(), 30);
  EXPECT_TRUE(h->isGamePaused()) << "the box holds the screen";
  EXPECT_EQ(TolpiManager::getInstance()->getWeight(), 10);

  tap(engine::Vec2(100, 900));
  EXPECT_FALSE(h->isSuccessTextBox);
  EXPECT_EQ(h->cutinSuccessLayer, nullptr);
  EXPECT_FALSE(h->isGamePaused());
  EXPECT_EQ(TolpiManager::getInstance()->getWeight(), 10 + 30) << "food 3 weighs 30";
  EXPECT_TRUE(alive(h));
}

TEST_F(HomeFoodDeath, DeathPlaysTheFoodsCauseAndTheResultFollows) {
  GameLayer* h = eatDangerousFood(1049);  // 49 < 50: dies
  tapThroughCutIn(h);
  EXPECT_FALSE(h->isSuccessTextBox);
  ASSERT_TRUE(diedOf(h, 103));
  EXPECT_TRUE(GameData::sharedInstance()->getFoodStatusFromID(3)) << "its lower chance from now on";
  // The same 2.5 s as for old age; a tap before the wait flag is up would not open the result.
  seconds(2.5);
  ASSERT_TRUE(h->isWaitingDeathResult);
  tap(engine::Vec2(320, 300));
  step();
  engine::Scene* running = engine::Director::instance().getRunningScene();
  auto* result = dynamic_cast<DeathLayer*>(running->getChildren().front().get());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getDeathId(), 103);
}

TEST_F(HomeFoodDeath, AHazardDeathDuringTheCutInLeavesTheFoodsFateUndrawn) {
  GameLayer* h = eatDangerousFood(999);
  // The cut-in has paused the screen, yet thirty dark answers are enough to start the death by
  // darkness beneath it.
  for (int i = 0; i < 30; ++i) sendBrightness(0);  // answers still count while paused
  seconds(4.5);                                      // the swim-off and the shakes
  ASSERT_TRUE(diedOf(h, 204));
  tapThroughCutIn(h);
  EXPECT_FALSE(h->isSuccessTextBox) << "no safe box over the sudden death";
  // Two draws were queued and the cut-in took the first, so the one left over is the fate.
  EXPECT_EQ(env_.random().pending(), 1u) << "the fate was not drawn";
  tap(engine::Vec2(320, 300));
  EXPECT_EQ(TolpiManager::getInstance()->getWeight(), 10) << "nothing paid into the next generation";
}

TEST_F(HomeFoodDeath, FeverEatsEveryFoodSafely) {
  GameLayer* h = home();
  h->isFever = true;
  // A draw of 0 would start the cut-in at any other time. In fever the food is paid at once
  // instead: 10 + 30 = 40.
  env_.random().push(0);
  h->checkFoodDeath(FoodManager::getInstance()->getObjectWithId(3));
  EXPECT_FALSE(h->isFoodCutIn);
  EXPECT_EQ(TolpiManager::getInstance()->getWeight(), 40);
}

}  // namespace
