// The success screen and the welcome back: the rewards paid and saved when the screen is built
// (so leaving early or being killed keeps them), the twinkles removed once spent, and the home
// screen's celebration that feeds the bonus while the creature bounces, ends when the feeding
// completes, and ends at once when there is nothing to feed.
#include <map>
#include <string>

#include "adventure/EventSuccessLayer.h"
#include "engine/notification_center.h"
#include "game/support/ScreenFixture.h"
#include "home/GameLayer.h"
#include "master/DeathBonusList.h"
#include "master/EventModel.h"

namespace {

class EventSuccess : public AdventureFixture {
 protected:
  static EventModel* adventure(int rewardWeight, int rewardMP) {
    EventModel* event = EventModel::create();
    event->setEventID(1);
    event->setDeathID(1);
    event->setRewardWeight(rewardWeight);
    event->setRewardMP(rewardMP);
    return event;
  }
  // Two discovered deaths: the fixture's bonus table gives 1.25.
  static void twoDeathsDiscovered() {
    GameData::sharedInstance()->setDeathDataWithID(1, true);
    GameData::sharedInstance()->setDeathDataWithID(2, true);
    ASSERT_FLOAT_EQ(DeathBonusList::sharedInstance()->getBonus(), 1.25f);
  }
  static int savedInt(const std::string& plist, const std::string& key) {
    const std::string at = "<key>" + key + "</key>\n\t<string>";
    const auto p = plist.find(at);
    return p == std::string::npos ? -1 : std::stoi(plist.substr(p + at.size()));
  }
  static int twinkles(engine::Node* layer) {
    int n = 0;
    for (const auto& child : layer->getChildren()) n += child->getTag() == EventSuccessLayer::kTwinkleTag;
    return n;
  }
};

TEST_F(EventSuccess, TheRewardsArePaidAndSavedWhenTheScreenIsBuilt) {
  savedGame(true, 2, 2);
  twoDeathsDiscovered();
  TolpiManager* status = TolpiManager::getInstance();
  status->setBounusWeight(40);
  status->setMp(100);
  run(EventSuccessLayer::sceneWithEvent(adventure(1000, 50)));
  // Before a single frame more: a kill now keeps them.
  EXPECT_EQ(status->getBounusWeight(), 40 + 1250);
  EXPECT_EQ(status->getMp(), 150);
  EXPECT_EQ(savedInt(savedFile("game_data"), "bonus_num"), 1290);
  EXPECT_EQ(savedInt(savedFile("game_data"), "current_mp"), 150);
  // Leaving before the home screen feeds anything keeps them too.
  run(engine::Scene::create());
  seconds(1.0);
  EXPECT_EQ(savedInt(savedFile("game_data"), "bonus_num"), 1290);
}

TEST_F(EventSuccess, SpentTwinklesAreRemovedSoTheirCountStaysBounded) {
  savedGame(true, 2, 2);
  run(EventSuccessLayer::sceneWithEvent(adventure(300, 50)));
  EventSuccessLayer* layer = running<EventSuccessLayer>();
  ASSERT_NE(layer, nullptr);
  seconds(3.0);
  shoot("adventure_success_3s.png");
  const int early = twinkles(layer);
  EXPECT_GE(early, 3);
  // A twinkle lives 1.1 s and one comes every 0.3 s: never more than four at once.
  EXPECT_LE(early, 4);
  int most = 0;
  for (int i = 0; i < 57; ++i) {
    seconds(1.0);
    most = std::max(most, twinkles(layer));
  }
  shoot("adventure_success_60s.png");
  EXPECT_LE(most, 4);
  EXPECT_LE(layer->getChildrenCount(), static_cast<std::size_t>(early + 20));
}

TEST_F(EventSuccess, TheWelcomeBackFeedsTheBonusWhileTolpiBouncesThenResumes) {
  // Rank 6 of the fixtures (10000 to 50000): the fed reward ends no rank (which would start an
  // evolution and hold the celebration).
  savedGame(true, 6, 2);
  twoDeathsDiscovered();
  TolpiManager* status = TolpiManager::getInstance();
  status->setWeight(10000);
  status->saveWeight();
  run(EventSuccessLayer::sceneWithEvent(adventure(1000, 50)));
  running<EventSuccessLayer>()->closeBtn();
  seconds(1.2);  // the turning-off tiles
  GameLayer* home = running<GameLayer>();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->eventRewardWeight, 1250);
  EXPECT_EQ(home->eventRewardMP, 50);
  EXPECT_FALSE(home->isEventSuccessAnimating);
  EXPECT_EQ(status->getWeight(), 10000) << "the bar waits for the celebration";

  seconds(0.5);
  EXPECT_TRUE(home->isEventSuccessAnimating);
  EXPECT_TRUE(home->isGamePaused());
  EXPECT_FALSE(home->isTolpiTouchable);
  EXPECT_TRUE(home->getTolpi()->isScheduled(&TolpiObject::bounceTolpiNoBlock));
  seconds(0.3);
  shoot("adventure_welcome_back.png");

  seconds(4.0);  // 1250 at 6 a frame
  EXPECT_FALSE(home->isEventSuccessAnimating);
  EXPECT_FALSE(home->isGamePaused());
  EXPECT_TRUE(home->isTolpiTouchable);
  EXPECT_FALSE(home->getTolpi()->isScheduled(&TolpiObject::bounceTolpiNoBlock));
  // The bar feeds whole steps of 1250 / 200 = 6: the last one may pass the total by up to 5.
  EXPECT_GE(status->getWeight(), 10000 + 1250);
  EXPECT_LT(status->getWeight(), 10000 + 1250 + 6);
  EXPECT_EQ(savedInt(savedFile("game_data"), "bonus_num"), 0);
  EXPECT_EQ(savedInt(savedFile("game_data"), "current_weight"), status->getWeight());
}

TEST_F(EventSuccess, AWelcomeBackWithNothingToFeedEndsAtOnce) {
  savedGame(true, 2, 2);
  run(EventSuccessLayer::sceneWithEvent(adventure(0, 50)));
  running<EventSuccessLayer>()->closeBtn();
  seconds(1.8);
  GameLayer* home = running<GameLayer>();
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->isEventSuccessAnimating);
  EXPECT_FALSE(home->isGamePaused());
  EXPECT_TRUE(home->isTolpiTouchable);
  EXPECT_FALSE(home->getTolpi()->isScheduled(&TolpiObject::bounceTolpiNoBlock));
}

TEST_F(EventSuccess, AnEvolutionDuringTheFeedingStopsTheBouncingAndItStartsAgainAfter) {
  savedGame(true, 2, 2);  // the fixture's rank 2 ends at 500, rank 3 at 1000
  twoDeathsDiscovered();
  UserDefaultManager::didFinishedTutorialRankup();
  TolpiManager* status = TolpiManager::getInstance();
  status->setWeight(400);
  status->saveWeight();
  run(EventSuccessLayer::sceneWithEvent(adventure(400, 50)));  // 500 to feed: one rank end
  running<EventSuccessLayer>()->closeBtn();
  seconds(1.7);
  GameLayer* home = running<GameLayer>();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->isEventSuccessAnimating);
  for (int i = 0; i < 120 && !home->isLevelUpCutIn; ++i) step();
  ASSERT_TRUE(home->isLevelUpCutIn) << "the fed weight crossed the rank's end";
  EXPECT_FALSE(home->getTolpi()->isScheduled(&TolpiObject::bounceTolpiNoBlock));
  EXPECT_TRUE(home->isEventSuccessAnimating);

  // Through the cut-in, the creature's flash, and the tap that resumes.
  const engine::Vec2 aside(600, 150);
  for (int i = 0; i < 20 && home->isLevelUpCutIn; ++i) {
    tap(aside);
    seconds(0.3);
  }
  ASSERT_FALSE(home->isLevelUpCutIn);
  seconds(4.5);
  ASSERT_TRUE(home->isLevelUpAnimDone);
  tap(aside);
  step();
  EXPECT_EQ(status->getLevel(), 3);
  EXPECT_TRUE(home->isEventSuccessAnimating);
  EXPECT_TRUE(home->getTolpi()->isScheduled(&TolpiObject::bounceTolpiNoBlock)) << "bouncing again";
  // Any offer shown after the evolution is declined; the feeding goes on to its end.
  for (int tag : {8, 9}) {
    engine::NotificationCenter::instance().post(
        "NotifAlertCallback", std::map<std::string, std::string>{{"tag", std::to_string(tag)}, {"index", "0"}});
  }
  seconds(6.0);
  EXPECT_FALSE(home->isEventSuccessAnimating);
  EXPECT_FALSE(home->getTolpi()->isScheduled(&TolpiObject::bounceTolpiNoBlock));
  EXPECT_GE(status->getWeight(), 400 + 500);
  EXPECT_EQ(status->getLevel(), 3);
  EXPECT_EQ(savedInt(savedFile("game_data"), "bonus_num"), 0);
}

}  // namespace
