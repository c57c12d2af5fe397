// Fever on the home screen: the turtle draw (at most once an hour), its swim, the tap and the
// first-time tutorial, fever's order and timers (the rain past the cap, the 10 s frenzy, the 2 s
// safe tail), no food cut-in during fever, the fever count, and the share answer that brings
// the turtle once any fever is over.
#include <map>
#include <string>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/notification_center.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "game/support/ScreenFixture.h"
#include "intro/TutorialModal.h"
#include "master/FoodManager.h"
#include "rules/AchievementManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"

namespace {

class HomeFever : public HomeFixture {
 protected:
  /// A home screen without foods whose last fever began `ago` seconds before now.
  GameLayer* homeWithLastFever(int64_t ago) {
    engine::Settings::instance().setInt("last_fever_time", env_.clock().now() - ago);
    UserDefaultManager::setLastFoodNumAndDate(0);
    return runHome();
  }
  static engine::SpriteBatchNode* turtleOf(GameLayer* home) { return home->turtle->getBatchNode(); }
  /// The turtle's place on the screen (where a finger hits it).
  static engine::Vec2 turtleAt(GameLayer* home) { return turtleOf(home)->getPosition(); }
  static TutorialModal* tutorialOn(GameLayer* home) {
    for (const auto& child : home->getChildren()) {
      if (auto* t = dynamic_cast<TutorialModal*>(child.get())) return t;
    }
    return nullptr;
  }
  static void share(int result) {
    engine::NotificationCenter::instance().post("NotifShareCallback",
                                                std::map<std::string, std::string>{{"result", std::to_string(result)}});
  }
};

TEST_F(HomeFever, TheTurtleComesOnEightDrawsInAHundredOnlyAnHourAfterTheLastFever) {
  struct Case {
    int64_t ago;
    uint32_t draw;
    bool comes;
  };
  for (const Case& c : {Case{3600, 7, true}, Case{3600, 107, true}, Case{3600, 8, false}, Case{3600, 99, false},
                        Case{3599, 0, false}, Case{10, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.ago) + " s ago, draw " + std::to_string(c.draw));
    GameLayer* home = homeWithLastFever(c.ago);
    EXPECT_TRUE(home->isScheduled(&GameLayer::feverCheck));
    env_.random().push(c.draw);
    home->feverCheck(5);
    EXPECT_EQ(turtleOf(home)->isVisible(), c.comes);
    if (c.comes) {
      EXPECT_EQ(turtleAt(home), engine::Vec2(640, 480)) << "on the stage's right edge";
    }
    engine::Director::instance().reset();
  }
}

TEST_F(HomeFever, TheDrawRunsEveryFiveSecondsAndNotWhileTheTurtleSwims) {
  GameLayer* home = homeWithLastFever(7200);
  env_.random().setFallback(0);  // every draw would bring it
  seconds(4.9);
  EXPECT_FALSE(turtleOf(home)->isVisible());
  seconds(0.2);
  ASSERT_TRUE(turtleOf(home)->isVisible());
  seconds(5);  // the next draw finds it on its way: it swims on
  EXPECT_LT(turtleAt(home).x, 200);
}

TEST_F(HomeFever, NoDrawWhilePaused) {
  GameLayer* home = homeWithLastFever(7200);
  home->pauseGameActions();
  env_.random().setFallback(0);
  seconds(12);
  EXPECT_FALSE(turtleOf(home)->isVisible());
  home->resumeGameActions();
  seconds(5.1);
  EXPECT_TRUE(turtleOf(home)->isVisible());
}

TEST_F(HomeFever, AnUntouchedTurtleSwimsAcrossInEightSecondsAndLeavesTheLastFeverTimeAlone) {
  GameLayer* home = homeWithLastFever(7200);
  env_.random().setFallback(50);  // no draw brings another
  const int64_t last = UserDefaultManager::getLastFeverDate();
  home->showFeverObject();
  seconds(3.5);
  EXPECT_TRUE(turtleOf(home)->isVisible());
  EXPECT_LT(turtleAt(home).x, 400) << "swimming left";
  seconds(3.5);
  EXPECT_NEAR(turtleAt(home).x, -100, 2) << "across in 7 s";
  EXPECT_TRUE(turtleOf(home)->isVisible()) << "the bob ends the swim at 8 s";
  seconds(1.1);
  EXPECT_FALSE(turtleOf(home)->isVisible());
  EXPECT_EQ(turtleAt(home), engine::Vec2(10000, 10000));
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), last);
  EXPECT_FALSE(home->isFever);
  // So the next draw may bring it again.
  env_.random().push(0);
  home->feverCheck(5);
  EXPECT_TRUE(turtleOf(home)->isVisible());
}

TEST_F(HomeFever, TheFirstTapShowsTheTutorialAndFeverStartsWhenItCloses) {
  GameLayer* home = homeWithLastFever(7200);
  home->showFeverObject();
  seconds(1);
  EXPECT_FALSE(UserDefaultManager::isTutorialFeverFinished());
  tap(turtleAt(home));
  EXPECT_TRUE(home->isFeverTutorial);
  EXPECT_TRUE(UserDefaultManager::isTutorialFeverFinished());
  EXPECT_FALSE(turtleOf(home)->isVisible());
  EXPECT_TRUE(home->isPaused);
  EXPECT_FALSE(home->isFever);
  ASSERT_NE(tutorialOn(home), nullptr);
  tap(turtleAt(home));  // the hidden turtle swims on under the tutorial: nothing
  EXPECT_FALSE(home->isFever);
  engine::NotificationCenter::instance().post("NotifTutorialPopupFever");
  EXPECT_FALSE(home->isFeverTutorial);
  EXPECT_FALSE(home->isPaused);
  EXPECT_TRUE(home->isFever);
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), env_.clock().now());
}

TEST_F(HomeFever, ATapOnTheTurtleStartsFeverInItsOrderAndItEndsAfterTenSecondsAndATwoSecondTail) {
  UserDefaultManager::didFinishedTutorialFever();
  GameLayer* home = homeWithLastFever(7200);
  // The cap is reached already: the rain ignores it.
  for (int i = 0; i < home->maxFoodNum; ++i) home->addFood();
  const std::size_t foods = home->foods.size();
  const int feverCount = GameData::sharedInstance()->getStatusDataFromKey("fever_count");
  home->showFeverObject();
  seconds(1);
  env_.clock().advance(30);
  // A stroke that passes over the turtle (touch moves test it too).
  touch().touchBegan(1, turtleAt(home) + engine::Vec2(200, 0));
  EXPECT_FALSE(home->isFever);
  touch().touchMoved(1, turtleAt(home));
  touch().touchEnded(1, turtleAt(home));
  ASSERT_TRUE(home->isFever);
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), env_.clock().now());
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("fever_count"), feverCount + 1);
  bool caption = false;
  for (const auto& child : home->getChildren()) {
    if (auto* label = dynamic_cast<engine::LabelTTF*>(child.get())) {
      caption |= label->getString() == "ｷﾀ━━(ﾟ∀ﾟ)━━!!" && child->getZOrder() == 20;
    }
  }
  EXPECT_TRUE(caption);
  seconds(0.6);
  EXPECT_FALSE(turtleOf(home)->isVisible()) << "the tapped turtle swells and fades away";
  EXPECT_EQ(turtleAt(home), engine::Vec2(20000, 20000));

  // A food every 0.3 s for 10 s, past the cap (the spawn draw stays below it: fallback 7).
  seconds(9.4 - 0.6);
  EXPECT_GE(home->foods.size(), foods + 30);
  EXPECT_TRUE(home->isFever);
  seconds(0.7);  // 10 s: the frenzy ends
  const std::size_t rained = home->foods.size();
  EXPECT_LE(rained, foods + 34);
  seconds(1.5);
  EXPECT_EQ(home->foods.size(), rained) << "no more rain";
  EXPECT_TRUE(home->isFever) << "the 2 s tail is still fast and safe";
  seconds(0.6);
  EXPECT_FALSE(home->isFever);
  EXPECT_GT(home->foods.size(), static_cast<std::size_t>(home->maxFoodNum));
}

TEST_F(HomeFever, FeverAndItsTailPauseWithTheScreen) {
  GameLayer* home = homeWithLastFever(7200);
  home->startFever();
  seconds(5);
  home->pauseGameActions();
  const std::size_t foods = home->foods.size();
  seconds(20);
  EXPECT_TRUE(home->isFever);
  EXPECT_EQ(home->foods.size(), foods);
  home->resumeGameActions();
  seconds(5.1);
  EXPECT_TRUE(home->isFever) << "the tail";
  seconds(2);
  EXPECT_FALSE(home->isFever);
}

TEST_F(HomeFever, NoFoodCutInDuringFeverOrItsTail) {
  GameLayer* home = homeWithLastFever(7200);
  engine::RefPtr<FoodModel> food = FoodManager::getInstance()->getObjectWithId(3);  // +30
  TolpiManager* status = TolpiManager::getInstance();
  // Every draw would start the cut-in (0 < twice any chance), had fever not been on.
  env_.random().setFallback(0);
  ASSERT_TRUE(FoodManager::getInstance()->needShowCutIn(food));
  home->startFever();
  for (double at : {1.0, 10.5}) {  // in the frenzy, in the tail
    SCOPED_TRACE(at);
    const int weight = status->getWeight();
    home->checkFoodDeath(food);
    EXPECT_EQ(home->currentFood.get(), nullptr);
    EXPECT_FALSE(home->isFoodCutIn);
    EXPECT_FALSE(home->isPaused);
    EXPECT_EQ(status->getWeight(), weight + 30);
    seconds(at == 1.0 ? 9.5 : 0);
  }
  EXPECT_TRUE(home->isFever);
}

TEST_F(HomeFever, TheHundredAndFirstFeverUnlocksItsAchievement) {
  GameData::sharedInstance()->setStatusDataWithKey("fever_count", 100);
  GameLayer* home = homeWithLastFever(7200);
  env_.host().clear();
  home->startFever();
  EXPECT_EQ(env_.host().count("unlockAchievement"), 1);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("fever_count"), 101);
}

TEST_F(HomeFever, ACompletedShareBringsTheTurtleOnceAnyFeverAndItsTailAreOver) {
  GameLayer* home = homeWithLastFever(10);  // no draw will bring it
  home->showShareAlert();
  EXPECT_TRUE(home->isPaused);
  EXPECT_EQ(env_.host().last("showAlert").args[0], "8");
  share(0);  // cancelled: resumes, nothing more
  EXPECT_FALSE(home->isPaused);
  seconds(2);
  EXPECT_FALSE(turtleOf(home)->isVisible());

  home->startFever();
  seconds(3);
  share(-1);
  seconds(8.9);  // 11.9 s: the tail runs
  EXPECT_FALSE(turtleOf(home)->isVisible());
  seconds(1.2);  // the tail ended at 12 s; the next retry finds no fever
  EXPECT_TRUE(turtleOf(home)->isVisible());
  EXPECT_GT(turtleAt(home).x, 480) << "just set off from the right edge";
}

TEST_F(HomeFever, AcceptingTheShareOfferSharesTheRankAfterATenthOfASecondAndResumes) {
  // The share picture is drawn from the rank's stand-alone picture, which only the game's assets have.
  engine::FileUtils::instance().addSearchPath(TOLPI_ASSETS_DIR);
  TolpiManager::getInstance()->setLevel(3);
  GameLayer* home = homeWithLastFever(10);
  home->showShareAlert();
  env_.host().clear();
  engine::NotificationCenter::instance().post("NotifAlertCallback",
                                              std::map<std::string, std::string>{{"tag", "8"}, {"index", "1"}});
  EXPECT_FALSE(home->isPaused);
  EXPECT_EQ(env_.host().count("shareToSNS"), 0);
  seconds(0.2);
  ASSERT_EQ(env_.host().count("shareToSNS"), 1);
  EXPECT_NE(env_.host().last("shareToSNS").args[0].find("トルピが"), std::string::npos);
  EXPECT_EQ(env_.host().last("shareToSNS").args[1], engine::FileUtils::instance().writablePath() + "tweet.png");
}

TEST_F(HomeFever, AnEvolutionShareWithoutItsPictureIsNotStartedAndResumes) {
  TolpiManager::getInstance()->setLevel(3);  // the test pictures have no rank picture
  GameLayer* home = homeWithLastFever(10);
  home->showShareAlert();
  env_.host().clear();
  engine::NotificationCenter::instance().post("NotifAlertCallback",
                                              std::map<std::string, std::string>{{"tag", "8"}, {"index", "1"}});
  seconds(0.2);
  EXPECT_EQ(env_.host().count("shareToSNS"), 0);
  EXPECT_FALSE(home->isPaused);
}

}  // namespace
