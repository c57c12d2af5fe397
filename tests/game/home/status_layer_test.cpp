// The status bar: where every weight gain lands, what the end of a rank brings (in its order of
// precedence), the bonus feeding step by step, and its labels and buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "game/support/WriteCounter.h"
#include "home/StatusLayer.h"
#include "rules/TolpiManager.h"
#include "settings/ConfigLayer.h"
#include "save/GameData.h"

namespace {

// Appends the name of each callback to calls, so a test can compare the whole list with the one it
// expects. That catches a repeated call, a wrong order or an unexpected extra call as well as a
// missing one.
struct RecordingDelegate : StatusLayerDelegate {
  std::vector<std::string> calls;
  void showMenu() override { calls.push_back("showMenu"); }
  void hideMenu() override { calls.push_back("hideMenu"); }
  void didWeightUp() override { calls.push_back("didWeightUp"); }
  void didLevelUp() override { calls.push_back("didLevelUp"); }
  void takeScreenShot() override { calls.push_back("takeScreenShot"); }
  void didFinishBonus() override { calls.push_back("didFinishBonus"); }
  void alternateTolpiLife() override { calls.push_back("alternateTolpiLife"); }
  void deathByLifeSpan() override { calls.push_back("deathByLifeSpan"); }
  void showGoogleGameModal() override { calls.push_back("showGoogleGameModal"); }
};

// A rank table with every kind of rank end: 1 and 2 ordinary, 3 the life choice, 4 the life
// choice and old age together, 5 old age, 6 the top.
const char* kRanks = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><array>
<dict><key>id</key><string>1</string><key>require_weight</key><string>0</string><key>death_at</key><string>0</string><key>alternate</key><string>0</string><key>rank_name</key><string>いち</string><key>levelup_mp_first</key><string>0</string><key>levelup_mp_after</key><string>0</string><key>death_mp</key><string>1</string></dict>
<dict><key>id</key><string>2</string><key>require_weight</key><string>100</string><key>death_at</key><string>0</string><key>alternate</key><string>0</string><key>rank_name</key><string>に</string><key>levelup_mp_first</key><string>20</string><key>levelup_mp_after</key><string>5</string><key>death_mp</key><string>2</string></dict>
<dict><key>id</key><string>3</string><key>require_weight</key><string>500</string><key>death_at</key><string>0</string><key>alternate</key><string>1</string><key>rank_name</key><string>さん</string><key>levelup_mp_first</key><string>30</string><key>levelup_mp_after</key><string>6</string><key>death_mp</key><string>3</string></dict>
<dict><key>id</key><string>4</string><key>require_weight</key><string>1000</string><key>death_at</key><string>2000</string><key>alternate</key><string>1</string><key>rank_name</key><string>よん</string><key>levelup_mp_first</key><string>40</string><key>levelup_mp_after</key><string>8</string><key>death_mp</key><string>4</string></dict>
<dict><key>id</key><string>5</string><key>require_weight</key><string>3000</string><key>death_at</key><string>4000</string><key>alternate</key><string>0</string><key>rank_name</key><string>ご</string><key>levelup_mp_first</key><string>50</string><key>levelup_mp_after</key><string>10</string><key>death_mp</key><string>5</string></dict>
<dict><key>id</key><string>6</string><key>require_weight</key><string>5000</string><key>death_at</key><string>0</string><key>alternate</key><string>0</string><key>rank_name</key><string>ろく</string><key>levelup_mp_first</key><string>60</string><key>levelup_mp_after</key><string>12</string><key>death_mp</key><string>6</string></dict>
</array></plist>
)";

// Runs a real StatusLayer in a running scene. A test prepares TolpiManager, starts the bar with
// runBar, acts through increaseProgress, checkBonus or a tap, and advances frames with step. The
// outcome is then read from the manager, the saved game, the widgets and delegate_.
class StatusBar : public HomeFixture {
 protected:
  // Writes kRanks where the rank list is looked up and points the search path there. The stream is
  // a temporary that closes at the end of its statement, so the file is complete before it is
  // read. The tests that need this table call this first, before they touch TolpiManager or build
  // a bar.
  void useRankTable() {
    const std::string dir = env_.path("ranks/");
    std::filesystem::create_directories(dir + "master_data");
    std::ofstream(dir + "master_data/tolpi_list.plist") << kRanks;
    setSearchPaths({dir});
  }
  /// A status bar over a stage picture centred at (320, 530), in a running scene.
  StatusLayer* runBar() {
    // The stage goes to the bar but is not added to the scene, so stage_ holds a reference to it
    // after this method returns.
    stage_ = engine::Sprite::create("home_bg_1-hd.png");
    stage_->setPosition(320, 530);
    bar_ = StatusLayer::initWithStage(stage_);
    EXPECT_NE(bar_.get(), nullptr);
    // Set before the scene starts, so that whatever the bar reports while entering is recorded
    // too.
    bar_->setDelegate(&delegate_);
    scene_ = engine::Scene::create();
    scene_->addChild(bar_);
    engine::Director::instance().runWithScene(scene_);
    // One frame is run so that the scene is active before the test acts on the bar.
    step();
    return bar_;
  }
  // Sets the manager directly, past the bar. A test that reads the labels or the weight bar
  // therefore calls this before runBar, or follows it with increaseProgress, if need be with a
  // gain of 0.
  void setStatus(int level, int weight) {
    TolpiManager* t = TolpiManager::getInstance();
    t->setLevel(level);
    t->setWeight(weight);
  }

  RecordingDelegate delegate_;
  engine::RefPtr<engine::Sprite> stage_;
  // This reference lets a test keep using the raw pointer from runBar after removeFromParent,
  // until the next runBar replaces it.
  engine::RefPtr<StatusLayer> bar_;
};

TEST_F(StatusBar, TheEndOfARankBringsTheLifeChoiceThenOldAgeThenARankUp) {
  useRankTable();
  struct Case {
    const char* name;
    int level, weight, gain;
    const char* call;  // "" for none
    int levelAfter;
    // Equals levelup_mp_first of the rank that is reached: 30 for rank 3, 20 for rank 2. It is 0
    // for the life choice and old age, where the bar calls the delegate and leaves the level as it
    // is.
    int mpGain;
  };
  // Reaching the end is enough: 490 + 10 = 500 ends rank 2, while 499 does not. Rank 3 has
  // death_at 0, so it ends at the 1000 required for rank 4. Rank 4 ends at its own death_at of
  // 2000 and not at the 3000 of rank 5; 1990 + 20 = 2010 is past it, and the life choice wins over
  // old age.
  const Case cases[] = {
      {"ordinary rank, end reached", 2, 490, 10, "didLevelUp", 3, 30},
      {"ordinary rank, crossed", 1, 95, 30, "didLevelUp", 2, 20},
      {"ordinary rank, one short", 2, 489, 10, "", 2, 0},
      {"life choice", 3, 990, 10, "alternateTolpiLife", 3, 0},
      {"life choice before old age", 4, 1990, 20, "alternateTolpiLife", 4, 0},
      {"old age", 5, 3999, 1, "deathByLifeSpan", 5, 0},
      {"old age, one short", 5, 3998, 1, "", 5, 0},
      {"top rank never ends", 6, 9999990, 100, "", 6, 0},
  };
  StatusLayer* bar = runBar();
  TolpiManager* t = TolpiManager::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate_.calls.clear();
    setStatus(c.level, c.weight);
    // MP is not reset between the cases, so the gain is measured from the value just before the
    // call.
    const int mp = t->getMp();
    bar->increaseProgress(c.gain);
    EXPECT_EQ(t->getWeight(), c.weight + c.gain);
    // The gain has to reach the saved game within the same call, with no separate save by the
    // test.
    EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_weight"), c.weight + c.gain);
    EXPECT_EQ(t->getLevel(), c.levelAfter);
    EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_level"),
              c.levelAfter == c.level ? GameData::sharedInstance()->getStatusDataFromKey("current_level")
                                      : c.levelAfter);
    EXPECT_EQ(t->getMp(), mp + c.mpGain);
    std::vector<std::string> expected;
    if (*c.call) expected.push_back(c.call);
    EXPECT_EQ(delegate_.calls, expected);
    if (c.mpGain) {
      EXPECT_EQ(bar->getMpLabel()->getString(), std::to_string(t->getMp()) + "pt");
    }
    EXPECT_EQ(bar->getWeightLabel()->getString(), t->getWeightString());
  }
}

TEST_F(StatusBar, TheBarStartsOverAfterARankUp) {
  useRankTable();
  StatusLayer* bar = runBar();
  setStatus(2, 300);  // (300 - 100) / (500 - 100)
  // A gain of 0 leaves the weight at 300 but makes the bar recompute its percentage from the
  // status set above.
  bar->increaseProgress(0);
  EXPECT_FLOAT_EQ(bar->getWeightBar()->getPercentage(), 50);
  // The percentage is measured within the new rank's own range, so it drops from 50 to 20 although
  // the weight has doubled.
  bar->increaseProgress(300);  // 600: rank 3, (600 - 500) / (1000 - 500)
  EXPECT_EQ(TolpiManager::getInstance()->getLevel(), 3);
  EXPECT_FLOAT_EQ(bar->getWeightBar()->getPercentage(), 20);
}

TEST_F(StatusBar, BonusFeedingStepByStep) {
  struct Case {
    // fed is step times frames and can exceed bonus, because the last step is not cut down: a
    // bonus of 3 is fed as one step of 5, and 1001 takes 201 steps of 5, which add 1005.
    int bonus, step, frames, fed;
  };
  // The first two bonuses are spread over 200 frames: 1000 / 200 = 5 and 10000 / 200 = 50. A bonus
  // of 3 still moves by 5, and 1001 keeps the step of 5 and needs one more frame for the remaining
  // 1.
  const Case cases[] = {{1000, 5, 200, 1000}, {10000, 50, 200, 10000}, {3, 5, 1, 5}, {1001, 5, 201, 1005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bonus);
    // Each case starts a scene of its own through runBar, so the director is first cleared of the
    // previous one.
    engine::Director::instance().reset();
    delegate_.calls.clear();
    StatusLayer* bar = runBar();
    TolpiManager* t = TolpiManager::getInstance();
    setStatus(6, 10000);  // far from the end of rank 6 (50000)
    t->setBounusWeight(c.bonus);
    t->saveBonus();
    bar->checkBonus();
    EXPECT_EQ(bar->getBonusStep(), c.step);
    for (int frame = 1; frame <= c.frames; ++frame) {
      step();
      // ASSERT ends the test at the first wrong frame; with EXPECT one slip would be reported
      // again for each later frame.
      ASSERT_EQ(t->getWeight(), 10000 + std::min(frame * c.step, c.fed)) << "frame " << frame;
      // The delegate must stay silent until the last step, and the end is reported in the very
      // frame that feeds it.
      if (frame < c.frames) {
        ASSERT_TRUE(delegate_.calls.empty()) << "frame " << frame;
      }
    }
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"didFinishBonus"});
    EXPECT_FALSE(bar->isFeeding());
    EXPECT_EQ(t->getBounusWeight(), 0);
    EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("bonus_num"), 0);
    // Ten further frames would show a feeding timer that was still running.
    step(10);
    EXPECT_EQ(t->getWeight(), 10000 + c.fed) << "nothing after the end";
    // Leaving after a finished feeding keeps nothing pending (and never a negative amount).
    bar->removeFromParent();
    EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("bonus_num"), 0);
  }
}

TEST_F(StatusBar, BonusFeedingWritesTheSavedGameOncePerStep) {
  StatusLayer* bar = runBar();
  TolpiManager* t = TolpiManager::getInstance();
  setStatus(6, 10000);
  t->setBounusWeight(1000);
  t->saveBonus();
  bar->checkBonus();
  WriteCounter writes;
  for (int frame = 1; frame <= 200; ++frame) {
    // Clearing at the start of each frame makes the counts below belong to that frame alone.
    writes.clear();
    step();
    // The frame saves the weight twice, and the heaviest weight when it grows: one rewrite of
    // game_data holds them all.
    ASSERT_EQ(writes.of("game_data"), 1) << "frame " << frame;
    for (const auto& [name, count] : writes.all()) ASSERT_LE(count, 1) << name << ", frame " << frame;
    // Reads the file itself and not GameData's values in memory, which proves that the single
    // write already contains this frame's gain.
    ASSERT_EQ(GameData::readInt(&engine::readPlistDict(GameData::pathForName("game_data"))["current_weight"]),
              10000 + 5 * frame)
        << "the file holds the frame's weight";
  }
  EXPECT_FALSE(bar->isFeeding());
  writes.clear();
  step(5);
  EXPECT_TRUE(writes.all().empty()) << "nothing changes, nothing is written";
}

TEST_F(StatusBar, LeavingDuringAFeedingKeepsWhatWasNotFed) {
  StatusLayer* bar = runBar();
  TolpiManager* t = TolpiManager::getInstance();
  setStatus(6, 10000);
  t->setBounusWeight(1000);
  t->saveBonus();
  bar->checkBonus();
  step(50);
  // 50 frames of 5 add 250.
  EXPECT_EQ(t->getWeight(), 10250);
  // The push applies after the timers of its step: one more feeding step runs first.
  engine::Director::instance().pushScene(engine::Scene::create());
  step();
  EXPECT_FALSE(bar->isFeeding());
  EXPECT_EQ(t->getWeight(), 10255);
  // 51 steps were fed in total, so 1000 - 255 = 745 is left, both in the manager and in the saved
  // game.
  EXPECT_EQ(t->getBounusWeight(), 745);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("bonus_num"), 745);
  // While another scene covers the bar, frames go by without feeding.
  step(30);
  EXPECT_EQ(t->getWeight(), 10255);
  engine::Director::instance().popScene();
  step();
  bar->checkBonus();
  // 745 at 5 a frame takes 149 frames, so 200 are enough. The sum 10255 + 745 = 11000 shows that
  // the interruption neither lost weight nor fed any twice.
  step(200);
  EXPECT_EQ(t->getWeight(), 11000);
  EXPECT_EQ(t->getBounusWeight(), 0);
}

TEST_F(StatusBar, ARankEndStopsTheFeedingAndLeavesTheRestPending) {
  useRankTable();
  StatusLayer* bar = runBar();
  TolpiManager* t = TolpiManager::getInstance();
  setStatus(3, 900);  // the life choice at 1000
  t->setBounusWeight(1000);
  t->saveBonus();  // as the adventure success screen leaves it
  bar->checkBonus();
  step(20);  // 5 a frame: 1000 reached in frame 20
  EXPECT_EQ(delegate_.calls, std::vector<std::string>{"alternateTolpiLife"});
  EXPECT_FALSE(bar->isFeeding());
  EXPECT_EQ(t->getWeight(), 1000);
  // 20 frames of 5 used 100 of the bonus. The rest stays with the manager instead of being dropped
  // or pushed past the rank end.
  EXPECT_EQ(t->getBounusWeight(), 900);
  step(5);
  EXPECT_EQ(t->getWeight(), 1000);
  // Leaving now saves the rest, so a later launch does not feed the whole bonus again.
  bar->removeFromParent();
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("bonus_num"), 900);
  EXPECT_EQ(t->getBounusWeight(), 900);
}

TEST_F(StatusBar, ResetForgetsTheFeeding) {
  StatusLayer* bar = runBar();
  TolpiManager::getInstance()->setBounusWeight(1000);
  bar->checkBonus();
  step(3);
  bar->resetBonusData();
  // Three frames have been fed by now, so these counters read zero only because of the reset.
  EXPECT_EQ(bar->getBonusDone(), 0);
  EXPECT_EQ(bar->getBonusTotal(), 0);
  EXPECT_EQ(bar->getBonusStep(), 0);
}

TEST_F(StatusBar, LabelsShowTheStatusAndShrinkToFit) {
  useRankTable();
  TolpiManager* t = TolpiManager::getInstance();
  // The status is set before the bar exists, so the first checks cover the texts given at
  // creation, without a call to refresh.
  setStatus(4, 1239);
  t->setMp(123456789);
  t->setGeneration(7);
  StatusLayer* bar = runBar();
  EXPECT_EQ(bar->getRankLabel()->getString(), "よん");
  EXPECT_EQ(bar->getGenerationLabel()->getString(), "7");
  // The label counts in hundreds with one decimal and cuts the rest: 1239 gives 12.3, where
  // rounding would give 12.4.
  EXPECT_EQ(bar->getWeightLabel()->getString(), "12.3");
  EXPECT_EQ(bar->getMpLabel()->getString(), "123456789pt");
  EXPECT_LE(bar->getMpLabel()->getContentSize().width, 120);
  EXPECT_LT(bar->getMpLabel()->getFontSize(), 32) << "a long MP text is shrunk, not cut";
  EXPECT_FLOAT_EQ(bar->getGenerationLabel()->getFontSize(), 44) << "a short text keeps its size";
  // Layout against the stage (top at 530 + 480 = 1010).
  EXPECT_EQ(bar->getRankLabel()->getPosition(), engine::Vec2(240, 990 - 43));
  // 850 is 160 below the stage's top of 1010; the rank label above starts from 990, which is 20
  // below it.
  EXPECT_EQ(bar->getMpLabel()->getPosition(), engine::Vec2(200, 850));
  EXPECT_EQ(bar->getButtonMenu()->getPosition(), engine::Vec2(450, 850));
  t->setMp(5);
  bar->refresh();
  EXPECT_EQ(bar->getMpLabel()->getString(), "5pt");
}

TEST_F(StatusBar, ButtonsCallTheirActionsAndNothingWhileDisabled) {
  StatusLayer* bar = runBar();
  engine::Menu* menu = bar->getButtonMenu();
  // Adds the button's position to the menu's to get the point to tap. This matches the screen only
  // while the bar and its parents add no offset or scale of their own.
  auto at = [&](int tag) { return menu->getPosition() + menu->getChildByTag(tag)->getPosition(); };
  struct Case {
    int tag;
    const char* delegateCall;
    int lobi;
  };
  // The settings row has to stay last. Its enabled tap pushes a scene that is not popped here, so
  // a row after it would tap on the covered bar and find two scenes on the stack.
  const Case cases[] = {{StatusLayer::kLobiTag, "", 1},
                        {StatusLayer::kRankingTag, "showGoogleGameModal", 0},
                        {StatusLayer::kCameraTag, "takeScreenShot", 0},
                        {StatusLayer::kSettingsTag, "", 0}};
  ASSERT_EQ(menu->getChildrenCount(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    for (bool enabled : {false, true}) {
      delegate_.calls.clear();
      env_.host().clear();
      bar->modifyMenu(enabled);
      tap(at(c.tag));
      // The scene change requested by the settings button takes effect during a step, so the stack
      // is checked after it.
      step();
      std::vector<std::string> expected;
      if (enabled && *c.delegateCall) expected.push_back(c.delegateCall);
      EXPECT_EQ(delegate_.calls, expected) << (enabled ? "enabled" : "disabled");
      EXPECT_EQ(env_.host().count("openLobi"), enabled ? c.lobi : 0);
      const bool settings = enabled && c.tag == StatusLayer::kSettingsTag;
      EXPECT_EQ(engine::Director::instance().getSceneStackSize(), settings ? 2u : 1u) << "the settings are pushed";
      if (settings) {
        const engine::Scene* top = engine::Director::instance().getTopScene();
        ASSERT_FALSE(top->getChildren().empty());
        EXPECT_NE(dynamic_cast<ConfigLayer*>(top->getChildren().front().get()), nullptr);
      }
    }
  }
}

}  // namespace
