// The bottom menu on a real home screen: the rank-2 lock across generations, the point badge and
// the point clock that feeds it, the adventure tab's tutorial and popups with their countdown, the
// pass-the-time and recommended-apps walls, and the start that leaves for the adventure screen.
#include <string>

#include "adventure/BuyEventPointModal.h"
#include "adventure/EventLayer.h"
#include "adventure/EventModalPopup.h"
#include "game/support/ScreenFixture.h"
#include "home/BottomMenuLayer.h"
#include "home/GameLayer.h"
#include "intro/TutorialModal.h"
#include "rules/LeftTimeManager.h"

namespace {

// Shared ground for the bottom menu tests, which follow one order: save a game, start the point
// clock if needed, build the home screen, then tap and let frames pass. The helpers find the menu
// of the running home screen and recognise tabs and badges by their pictures. Points live in
// TolpiManager, time comes from the clock in env_, and walls and alerts are read from the
// recording host.
class BottomMenu : public AdventureFixture {
 protected:
  GameLayer* home() {
    run(GameLayer::scene());
    GameLayer* layer = running<GameLayer>();
    EXPECT_NE(layer, nullptr);
    EXPECT_NE(layer ? layer->bottomMenu.get() : nullptr, nullptr);
    return layer;
  }
  // Looks the menu up anew at each call, because a test may build several home screens. It needs
  // home() to have run first.
  BottomMenuLayer* menu() const { return running<GameLayer>()->bottomMenu.get(); }

  static bool shows(engine::Node* image, const std::string& picture) {
    auto* sprite = dynamic_cast<engine::Sprite*>(image);
    // Pictures are compared by texture address, which relies on the cache returning the same
    // texture for the same name. A node that is null or no sprite counts as not showing it.
    return sprite && sprite->getTexture() == engine::TextureCache::instance().addImage(picture);
  }
  static bool badgeShows(BottomMenuLayer* bar, int points) {
    return bar->getBadge()->isVisible() && shows(bar->getBadge(), "home_badge_" + std::to_string(points) + "-hd.png");
  }
  // The adventure tab was seen once already, so its tap opens a popup at once.
  static void tutorialSeen() { UserDefaultManager::didFinishedTutorialEvent(); }
};

TEST_F(BottomMenu, TabsStayLockedUntilRankTwoWasReachedInAnyGeneration) {
  const struct {
    bool reached;
    int level;
    int generation;
    bool unlocked;
  } cases[] = {
      {false, 1, 1, false},
      {true, 2, 1, true},
      {true, 1, 2, true},  // a new generation starts at rank 1 and keeps the flag
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "reached " << c.reached << " level " << c.level);
    // The arguments are the rank-2 flag, the current rank and the adventure points. The third case
    // has rank 1 with the flag set, so the flag and not the rank must decide.
    savedGame(c.reached, c.level, 3);
    TolpiManager::getInstance()->setGeneration(c.generation);
    home();
    BottomMenuLayer* bar = menu();
    EXPECT_EQ(BottomMenuLayer::isUnlocked(), c.unlocked);
    EXPECT_EQ(shows(bar->getEventTab()->getNormalImage(),
                    c.unlocked ? "home_tab_event-hd.png" : "home_tab_event_disable-hd.png"),
              true);
    EXPECT_EQ(shows(bar->getSkillTab()->getNormalImage(),
                    c.unlocked ? "home_tab_skill-hd.png" : "home_tab_skill_disable-hd.png"),
              true);
    EXPECT_EQ(bar->getBadge()->isVisible(), c.unlocked);

    // Drops the calls made while the home screen was built, so the alerts below come from the two
    // taps alone.
    env_.host().clear();
    tutorialSeen();
    tapOn(bar->getEventTab());
    tapOn(bar->getSkillTab());
    const auto alerts = env_.host().callsNamed("showAlert");
    if (c.unlocked) {
      EXPECT_NE(find<EventModalPopup>(bar), nullptr) << "the adventure tab opens the set-out popup";
    } else {
      EXPECT_EQ(find<EventModalPopup>(bar), nullptr);
      EXPECT_EQ(find<TutorialModal>(bar), nullptr);
      // Both locked tabs answer, each with its own alert, in the order they were tapped.
      ASSERT_EQ(alerts.size(), 2u);
      EXPECT_EQ(alerts[0].args[1], "ぼうけん");
      EXPECT_EQ(alerts[0].args[2], "トルピランクが２になったら開放");
      EXPECT_EQ(alerts[1].args[1], "パワーアップ");
      EXPECT_FALSE(running<GameLayer>()->isGamePaused()) << "a locked tab changes nothing else";
    }
  }
}

TEST_F(BottomMenu, TheBadgeShowsThePointsAndHidesAtZero) {
  for (int points = 0; points <= 3; ++points) {
    SCOPED_TRACE(points);
    savedGame(true, 2, points);
    home();
    if (points == 0) {
      EXPECT_FALSE(menu()->getBadge()->isVisible());
    } else {
      EXPECT_TRUE(badgeShows(menu(), points));
    }
  }
}

TEST_F(BottomMenu, APointRegainedWhileHomeShowsReachesTheBadgeWithinASecond) {
  savedGame(true, 2, 2);
  // The clock is set one full recovery period back, so the third point is already due when the
  // home screen opens. It still shows two at first and picks the point up within the next second.
  clockStarted(LeftTimeManager::kRecoverySeconds);
  home();
  EXPECT_TRUE(badgeShows(menu(), 2));
  seconds(1.0);
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 3);
  EXPECT_TRUE(badgeShows(menu(), 3));
  // The regained point must also reach the save file, not only the manager in memory.
  EXPECT_NE(savedFile("game_data").find("<key>current_event_point</key>\n\t<string>3</string>"), std::string::npos);
}

TEST_F(BottomMenu, TheFirstAdventureTapShowsTheTutorialThenTheSetOutPopup) {
  savedGame(true, 2, 3);
  GameLayer* layer = home();
  tapOn(menu()->getEventTab());
  TutorialModal* tutorial = find<TutorialModal>(menu());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(layer->isGamePaused());
  EXPECT_EQ(find<EventModalPopup>(menu()), nullptr);

  seconds(0.5);  // grown in
  tutorial->clickbtn(nullptr);
  // Closing the tutorial records it as finished and opens the popup in the same call; no frame is
  // stepped in between.
  EXPECT_TRUE(UserDefaultManager::isTutorialEventFinished());
  EventModalPopup* popup = find<EventModalPopup>(menu());
  ASSERT_NE(popup, nullptr);
  // The pause has to carry over from the tutorial to the popup without the game running on between
  // them.
  EXPECT_TRUE(layer->isGamePaused()) << "the popup holds the home screen";
  // A disabled tab cannot open a second popup on top of this one.
  EXPECT_FALSE(menu()->getEventTab()->isEnabled());

  seconds(0.5);
  popup->clickCloseBtn(nullptr);
  EXPECT_FALSE(layer->isGamePaused());
  EXPECT_TRUE(menu()->getEventTab()->isEnabled());
}

TEST_F(BottomMenu, TheSetOutCountdownFollowsThePointClockEverySecond) {
  savedGame(true, 2, 2);
  clockStarted(60);
  home();
  tutorialSeen();
  tapOn(menu()->getEventTab());
  EventModalPopup* popup = find<EventModalPopup>(menu());
  ASSERT_NE(popup, nullptr);
  // A point takes 60 minutes, of which 60 seconds have passed, so 59:00 remain.
  EXPECT_EQ(popup->getCountdownLabel()->getString(), "回復まであと 59:00");
  for (const char* want : {"回復まであと 58:59", "回復まであと 58:58"}) {
    // Two kinds of time are needed here: advancing the clock changes the remaining time, and
    // stepping a second of frames lets the label be refreshed.
    env_.clock().advance(1);
    seconds(1.0);
    EXPECT_EQ(popup->getCountdownLabel()->getString(), want);
  }
  // Full points: the clock says so every second.
  TolpiManager::getInstance()->setEventPoint(3);
  // The clock is not advanced this time, so the jump to 00:00 can only come from the points being
  // full.
  seconds(1.0);
  EXPECT_EQ(popup->getCountdownLabel()->getString(), "回復まであと 00:00");
}

TEST_F(BottomMenu, WithNoPointTheWaitPopupOpensTheWallsAndStays) {
  savedGame(true, 2, 0);
  clockStarted(600);
  GameLayer* layer = home();
  tutorialSeen();
  tapOn(menu()->getEventTab());
  BuyEventPointModal* popup = find<BuyEventPointModal>(menu());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(find<EventModalPopup>(menu()), nullptr);
  // Ten of the 60 minutes have passed since the clock was started.
  EXPECT_EQ(popup->getCountdownLabel()->getString(), "回復まであと 50:00");
  seconds(0.5);

  env_.host().clear();
  engine::MenuItem* killTime = dynamic_cast<engine::MenuItem*>(popup->getKillTimeMenu()->getChildren()[0].get());
  tapOn(killTime);
  // The second tap shows that the button keeps working: each tap opens both the wall and the ad,
  // hence the counts of two.
  tapOn(killTime);
  // No advertising document: the weights are 0 and the GF wall is drawn.
  EXPECT_EQ(env_.host().count("showGFView"), 2);
  EXPECT_EQ(env_.host().count("showAidAd"), 2);
  EXPECT_FALSE(popup->isClosing());
  EXPECT_TRUE(layer->isGamePaused());
  env_.clock().advance(1);
  seconds(1.0);
  // Only advance() moves this clock, so the half second of frames above cost nothing and exactly
  // one second is gone from 50:00.
  EXPECT_EQ(popup->getCountdownLabel()->getString(), "回復まであと 49:59") << "the countdown keeps running";

  tapOn(dynamic_cast<engine::MenuItem*>(popup->getCloseMenu()->getChildren()[0].get()));
  EXPECT_TRUE(popup->isClosing());
  EXPECT_FALSE(layer->isGamePaused());
}

TEST_F(BottomMenu, TheAppsTabOpensTheWallThenTheInterstitial) {
  // The rank-2 flag is off here, so this also shows that the apps tab is not subject to the lock.
  savedGame(false, 1, 3);
  home();
  env_.host().clear();
  tapOn(menu()->getMenu()->getChildByTag(BottomMenuLayer::kAppTabTag));
  const auto& calls = env_.host().calls();
  // The whole call list is checked, so any further host call or a swapped order would fail.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "showGFView");
  EXPECT_EQ(calls[1].name, "showAidAd");
}

TEST_F(BottomMenu, StartingLeavesForTheAdventureWhichSpendsThePoint) {
  savedGame(true, 2, 3);
  home();
  tutorialSeen();
  tapOn(menu()->getEventTab());
  EventModalPopup* popup = find<EventModalPopup>(menu());
  ASSERT_NE(popup, nullptr);
  // Lets half a second of frames pass after the popup opens before its start button is tapped.
  seconds(0.5);
  tapOn(dynamic_cast<engine::MenuItem*>(popup->getStartMenu()->getChildren()[0].get()));
  seconds(1.5);  // the turning-off tiles
  ASSERT_NE(running<EventLayer>(), nullptr);
  // The adventure screen is already running by now, and the point has gone from 3 to 2 both in
  // memory and in the save file.
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 2);
  EXPECT_NE(savedFile("game_data").find("<key>current_event_point</key>\n\t<string>2</string>"), std::string::npos);
}

}  // namespace
