// Growth on the home screen: the evolution in its order (cut-in, centring, the creature's flash,
// the new rank, the tap that resumes), what follows it (the rank-up tutorial and the unlock
// notice, the rating request or the fever-for-share offer, the store's reward), and the life
// choice with its two outcomes. Rank table of the rules fixtures: rank 2 at 100, 3 at 500,
// 7 at 50000 (ends in the life choice), 8 and 11 at 100000.
#include <optional>
#include <string>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/notification_center.h"
#include "engine/settings.h"
#include "engine/sprite_frame.h"
#include "game/support/ScreenFixture.h"
#include "host/AppConfig.h"
#include "intro/TutorialModal.h"
#include "rules/TolpiManager.h"
#include "sequences/LevelUpLayer.h"

namespace {

class HomeGrowth : public HomeFixture {
 protected:
  /// A home screen with the creature `missing` short of the end of rank `level`, no foods.
  GameLayer* homeBeforeRankEnd(int level, int missing = 10) {
    TolpiManager* status = TolpiManager::getInstance();
    status->setLevel(level);
    status->setWeight(status->getReqWeight() - missing);
    UserDefaultManager::setLastFoodNumAndDate(0);
    return runHome();
  }
  static void crossRankEnd(GameLayer* home) { home->statusLayer->increaseProgress(20); }
  /// A tap below the band, where no food, creature, turtle or button is.
  static void tapAside() { tap({600, 150}); }
  static engine::Vec2 creatureAt(GameLayer* home) {
    return home->tolpi->getTolpiSpriteBatchNode()->getPosition() + home->tolpi->getTolpiSprite()->getPosition();
  }
  /// Taps through the cut-in's pages until its flash has ended (about 1.5 s).
  static void throughCutIn(GameLayer* home) {
    for (int i = 0; i < 20 && home->isLevelUpCutIn; ++i) {
      tapAside();
      seconds(0.3);
    }
    ASSERT_FALSE(home->isLevelUpCutIn);
    step();  // the centring jump runs on the next frame
  }
  /// The rest of an ordinary evolution: the creature's flash, then the tap that resumes.
  static void throughEvolution(GameLayer* home) {
    throughCutIn(home);
    seconds(4.3);
    ASSERT_TRUE(home->isLevelUpAnimDone);
    tapAside();
  }
  static void answerAlert(int tag, int index) {
    engine::NotificationCenter::instance().post(
        "NotifAlertCallback",
        std::map<std::string, std::string>{{"tag", std::to_string(tag)}, {"index", std::to_string(index)}});
  }
  /// The tag of the last alert shown since the record was cleared.
  std::optional<int> lastAlertTag() {
    const auto call = env_.host().last("showAlert");
    if (call.name.empty()) return std::nullopt;
    return std::stoi(call.args[0]);
  }
  static TutorialModal* tutorialOn(GameLayer* home) {
    for (const auto& child : home->getChildren()) {
      if (auto* t = dynamic_cast<TutorialModal*>(child.get())) return t;
    }
    return nullptr;
  }
  static bool hasLabel(GameLayer* home, const std::string& text) {
    for (const auto& child : home->getChildren()) {
      auto* label = dynamic_cast<engine::LabelTTF*>(child.get());
      if (label && label->getString() == text) return true;
    }
    return false;
  }
  static int whiteLayersAtSequenceZ(GameLayer* home) {
    int n = 0;
    for (const auto& child : home->getChildren()) {
      if (child->getZOrder() == 30 && dynamic_cast<engine::LayerColor*>(child.get())) ++n;
    }
    return n;
  }
  /// Only the first evolution shows the tutorial; these cases are later ones.
  static void tutorialAlreadySeen() { UserDefaultManager::didFinishedTutorialRankup(); }
};

TEST_F(HomeGrowth, AnEvolutionPlaysInOrderWithTheScreenPausedUntilTheTapThatResumes) {
  GameLayer* home = homeBeforeRankEnd(1);
  TolpiManager* status = TolpiManager::getInstance();
  const int mp = status->getMp();
  const float restScale = home->tolpi->getTolpiSprite()->getScale();
  // The creature cannot be bounced at any wait of the flow (a tap there only moves the flow on).
  auto tapCreatureDoesNotBounce = [&](const char* when) {
    SCOPED_TRACE(when);
    const float before = home->tolpi->getTolpiSprite()->getScale();
    tap(creatureAt(home));
    step(4);
    EXPECT_FLOAT_EQ(home->tolpi->getTolpiSprite()->getScale(), before);
  };

  crossRankEnd(home);
  EXPECT_EQ(status->getLevel(), 2);
  EXPECT_TRUE(home->isPaused);
  EXPECT_FALSE(home->isTolpiTouchable);
  ASSERT_TRUE(home->isLevelUpCutIn);
  ASSERT_NE(home->levelUpLayer.get(), nullptr);
  EXPECT_EQ(home->levelUpLayer->getLevel(), 1) << "the pictures of the rank left";
  EXPECT_EQ(home->levelUpLayer->getParent(), home);
  EXPECT_EQ(home->levelUpLayer->getZOrder(), 30);
  EXPECT_EQ(home->statusLayer->getRankLabel()->getString(), "こトルピ") << "the status bar shows the new rank";
  tapCreatureDoesNotBounce("cut-in");

  throughCutIn(home);
  EXPECT_TRUE(home->isPaused);
  EXPECT_FALSE(home->isTolpiTouchable);
  EXPECT_FALSE(home->isLevelUpAnimDone);
  const float h = home->tolpi->getTolpiSprite()->getContentSize().height;
  EXPECT_EQ(home->tolpi->getTolpiSprite()->getPosition(), engine::Vec2(320, static_cast<int>(530 + h / 2)))
      << "centred for the flash";
  EXPECT_EQ(home->stageBg->getTexture()->getName(), "home_bg_1-hd.png") << "the old stage until the flash ends";

  seconds(3.8);  // the creature's flash takes 4.2 s
  EXPECT_FALSE(home->isLevelUpAnimDone);
  EXPECT_FLOAT_EQ(home->tolpi->getTolpiSprite()->getScale(), 1.8f) << "mid-flash";
  seconds(0.5);
  ASSERT_TRUE(home->isLevelUpAnimDone);
  EXPECT_EQ(home->stageBg->getTexture()->getName(), "home_bg_2-hd.png");
  EXPECT_NE(home->levelUpLayer->getTextBox(), nullptr);
  EXPECT_EQ(home->levelUpLayer->getOverlay(), nullptr) << "the text box replaces the dim";
  step(2);
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  engine::Ref* shown = home->tolpi->getTolpiSprite()->getDisplayFrame();
  EXPECT_TRUE(shown == frames.spriteFrameByName("tolpi_2_1-hd.png") ||
              shown == frames.spriteFrameByName("tolpi_2_2-hd.png"))
      << "the new rank's idle animation";
  EXPECT_TRUE(home->isPaused);
  EXPECT_FALSE(home->isTolpiTouchable);
  EXPECT_NE(restScale, 0);

  env_.host().clear();
  tapAside();  // resumes
  EXPECT_EQ(home->levelUpLayer.get(), nullptr);
  EXPECT_FALSE(home->isLevelUpAnimDone);
  EXPECT_TRUE(home->isTolpiTouchable);
  EXPECT_EQ(status->getMp(), mp + 20) << "the first visit of rank 2 pays its MP";
  EXPECT_TRUE(hasLabel(home, "MP +20"));
  EXPECT_EQ(home->statusLayer->getMpLabel()->getString(), std::to_string(mp + 20) + "pt");
  // The very first evolution: the tutorial (paused again), then on its close the unlock notice.
  ASSERT_NE(tutorialOn(home), nullptr);
  EXPECT_TRUE(home->isPaused);
  EXPECT_EQ(lastAlertTag(), std::nullopt);
  engine::NotificationCenter::instance().post("NotifTutorialPopupRankup");
  EXPECT_FALSE(home->isPaused);
  EXPECT_TRUE(UserDefaultManager::isTutorialRankupFinished());
  EXPECT_EQ(lastAlertTag(), 9999);
  EXPECT_EQ(env_.host().last("showAlert").args[3], "OK");
  EXPECT_EQ(env_.host().count("showAlert"), 1) << "no rating request or share offer the first time";
}

TEST_F(HomeGrowth, TheCutInTakesTapsOnlyThroughTheHomeScreenAndItsPicturesAreOfTheRankLeft) {
  GameLayer* home = homeBeforeRankEnd(2);
  crossRankEnd(home);
  LevelUpLayer* cutIn = home->levelUpLayer.get();
  ASSERT_NE(cutIn, nullptr);
  EXPECT_EQ(cutIn->getLevel(), 2);
  EXPECT_EQ(LevelUpLayer::pictureName(cutIn->getLevel(), 3), "img_cutin_2_3-hd.png");
  seconds(0.5);
  EXPECT_EQ(cutIn->getPage(), 1) << "time alone does not turn a page";
  tapAside();
  EXPECT_EQ(cutIn->getPage(), 2);
}

TEST_F(HomeGrowth, AfterALaterEvolutionARatingRequestOrTheShareOfferByLevelAndFever) {
  struct Case {
    int from;
    bool fever;
    bool reviewed;
    std::optional<int> tag;  // the alert after the evolution
  };
  const Case cases[] = {
      {1, false, false, 9}, {1, true, false, 8},        {6, false, false, 9}, {6, true, false, 9},
      {2, false, false, 8}, {1, false, true, std::nullopt}, {6, false, true, std::nullopt}, {3, true, false, 8},
  };
  tutorialAlreadySeen();
  for (const Case& c : cases) {
    SCOPED_TRACE("from rank " + std::to_string(c.from) + (c.fever ? " in fever" : "") +
                 (c.reviewed ? " reviewed" : ""));
    engine::Settings::instance().setBool("reviewed_1_0_0", c.reviewed);
    GameLayer* home = homeBeforeRankEnd(c.from);
    crossRankEnd(home);
    throughCutIn(home);
    seconds(4.3);
    home->isFever = c.fever;
    env_.host().clear();
    tapAside();
    EXPECT_EQ(tutorialOn(home), nullptr);
    EXPECT_EQ(lastAlertTag(), c.tag);
    EXPECT_EQ(env_.host().count("showAlert"), c.tag ? 1 : 0);
    // The share offer holds the screen until it is answered; the rating request does not.
    EXPECT_EQ(home->isPaused, c.tag == 8);
    if (c.tag == 8) {
      EXPECT_EQ(env_.host().last("showAlert").args[1], "☆フィーバーモードチャンス★");
      answerAlert(8, 0);
      EXPECT_FALSE(home->isPaused);
    }
    engine::Director::instance().reset();
  }
}

TEST_F(HomeGrowth, AcceptingTheRatingPaysTwoHundredMpOnceOpensTheStoreAndStopsTheRequestForGood) {
  tutorialAlreadySeen();
  TolpiManager* status = TolpiManager::getInstance();
  // Declined at rank 2: asked again at rank 7.
  GameLayer* home = homeBeforeRankEnd(1);
  crossRankEnd(home);
  throughEvolution(home);
  ASSERT_EQ(lastAlertTag(), 9);
  answerAlert(9, 0);
  seconds(0.5);
  EXPECT_FALSE(UserDefaultManager::isReviewedThisVersion());
  EXPECT_EQ(env_.host().count("openURL"), 0);
  engine::Director::instance().reset();

  home = homeBeforeRankEnd(6);
  crossRankEnd(home);
  throughEvolution(home);
  ASSERT_EQ(lastAlertTag(), 9);
  const int mp = status->getMp();
  answerAlert(9, 1);
  step(3);
  EXPECT_EQ(env_.host().count("openURL"), 0) << "0.1 s later";
  step(5);
  EXPECT_EQ(env_.host().count("openURL"), 1);
  EXPECT_EQ(env_.host().last("openURL").args[0], AppConfig::get().storeUrl());
  EXPECT_EQ(status->getMp(), mp + 200);
  EXPECT_EQ(home->statusLayer->getMpLabel()->getString(), std::to_string(mp + 200) + "pt");
  EXPECT_TRUE(UserDefaultManager::isReviewedThisVersion());
  // A second acceptance (a host that answers twice) opens the page but pays nothing more.
  answerAlert(9, 1);
  seconds(0.2);
  EXPECT_EQ(env_.host().count("openURL"), 2);
  EXPECT_EQ(status->getMp(), mp + 200);
  engine::Director::instance().reset();

  // The next generation's rank 2: no request any more.
  env_.host().clear();
  home = homeBeforeRankEnd(1);
  crossRankEnd(home);
  throughEvolution(home);
  EXPECT_EQ(lastAlertTag(), std::nullopt);
}

TEST_F(HomeGrowth, TheLifeChoiceLeadsToRankEightForTheSecondButtonAndToElevenOtherwise) {
  struct Case {
    int index;
    int level;
  };
  tutorialAlreadySeen();
  for (const Case& c : {Case{1, 8}, Case{0, 11}, Case{-1, 11}, Case{2, 11}}) {
    SCOPED_TRACE("answer " + std::to_string(c.index));
    TolpiManager* status = TolpiManager::getInstance();
    GameLayer* home = homeBeforeRankEnd(7);
    const int mp = status->getMp();
    // An answer to a choice that was never asked changes nothing.
    answerAlert(7, 1);
    step(10);
    EXPECT_EQ(status->getLevel(), 7);

    crossRankEnd(home);
    EXPECT_EQ(status->getLevel(), 7) << "the rank is not raised before the choice";
    EXPECT_TRUE(home->isAlternateLife);
    ASSERT_NE(home->levelUpLayer.get(), nullptr);
    EXPECT_EQ(home->levelUpLayer->getLevel(), 7);
    env_.host().clear();
    throughCutIn(home);
    EXPECT_EQ(whiteLayersAtSequenceZ(home), 1) << "the white fade with the thunder";
    seconds(2.9);
    EXPECT_EQ(lastAlertTag(), std::nullopt) << "asked once the 3 s fade is over";
    seconds(0.2);
    ASSERT_EQ(lastAlertTag(), 7);
    const auto alert = env_.host().last("showAlert");
    EXPECT_EQ(alert.args[1], "トルピの人生選択");
    EXPECT_EQ(alert.args[3], "自由と希望");
    EXPECT_EQ(alert.args[4], "皆からの祝福");
    EXPECT_EQ(home->tolpi->getTolpiSpriteBatchNode()->getZOrder(), 130) << "the creature up front";
    EXPECT_EQ(whiteLayersAtSequenceZ(home), 0);
    EXPECT_TRUE(home->isPaused);

    answerAlert(7, c.index);
    EXPECT_EQ(status->getLevel(), c.level);
    answerAlert(7, c.index == 1 ? 0 : 1);  // a second answer is not taken
    EXPECT_EQ(status->getLevel(), c.level);
    // The 0.1 s delay runs although the screen is paused.
    step(3);
    EXPECT_TRUE(home->isAlternateLife);
    step(5);
    EXPECT_TRUE(home->isPaused);
    EXPECT_FALSE(home->isAlternateLife);
    EXPECT_EQ(whiteLayersAtSequenceZ(home), 1) << "four white flashes with the thunder";
    seconds(4.1);
    EXPECT_EQ(whiteLayersAtSequenceZ(home), 0);
    EXPECT_EQ(home->tolpi->getTolpiSpriteBatchNode()->getZOrder(), 12);
    seconds(4.3);  // the creature's flash
    ASSERT_TRUE(home->isLevelUpAnimDone);
    EXPECT_EQ(home->stageBg->getTexture()->getName(), "home_bg_" + std::to_string(c.level) + "-hd.png");
    tapAside();
    EXPECT_FALSE(home->isLevelUpAnimDone);
    const int reward = status->currentRewardMPStash();
    EXPECT_GT(reward, 0);
    EXPECT_EQ(status->getMp(), mp + reward) << "the new rank's reward";
    EXPECT_TRUE(hasLabel(home, "MP +" + std::to_string(reward)));
    EXPECT_EQ(lastAlertTag(), 8) << "ranks 8 and 11 offer fever for a share";
    EXPECT_TRUE(home->isPaused);
    engine::Director::instance().reset();
  }
}

TEST_F(HomeGrowth, TheMpGainRisesBelowTheMpCountSoBothRead) {
  GameLayer* home = homeBeforeRankEnd(1);
  home->mpUpAnimWithMP(150);
  engine::LabelTTF* gain = nullptr;
  for (const auto& child : home->getChildren()) {
    auto* label = dynamic_cast<engine::LabelTTF*>(child.get());
    if (label && label->getString() == "MP +150") gain = label;
  }
  ASSERT_NE(gain, nullptr);
  engine::LabelTTF* count = home->statusLayer->getMpLabel();
  for (int frame = 0; frame < 36; frame += 6) {
    SCOPED_TRACE(frame);
    const engine::Rect a = gain->getBoundingBox();
    const engine::Rect b = count->getBoundingBox();  // the status layer sits at the origin
    EXPECT_LE(a.getMaxY(), b.getMinY()) << "the gain stays clear of the count";
    EXPECT_GT(a.getMaxY(), b.getMinY() - 120) << "and close enough to read as its gain";
    step(6);
  }
}

}  // namespace
