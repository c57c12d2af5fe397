// The adventure screen and its cut-in: the point spent on opening, the survival chance, giving up
// through the alert, go (the status saved before the outcome), the three typed pages and the
// flash, survival to the success screen, death through the sudden-death sequence to the result on
// the first touch to end after it.
#include <string>

#include "adventure/EventCutinLayer.h"
#include "adventure/EventLayer.h"
#include "adventure/EventSuccessLayer.h"
#include "engine/label.h"
#include "game/support/ScreenFixture.h"
#include "home/GameLayer.h"
#include "master/EventModel.h"
#include "sequences/DeathLayer.h"
#include "sequences/DeathSuddenlyLayer.h"

namespace {

class AdventureScreen : public AdventureFixture {
 protected:
  // Adventure 1 with one death chance at every death count (per mille).
  static EventModel* adventure(int chance) {
    EventModel* event = EventModel::create();
    event->setEventID(1);
    event->setDeathID(1);
    event->setRewardWeight(1000);
    event->setRewardMP(50);
    event->setDescription("岩場を探検する。");
    event->setCutinText1("あ");
    event->setCutinText2("い\nう");
    event->setCutinText3("え");
    event->setDeathFreqNormal(chance);
    event->setDeathFreqLevel1(chance);
    event->setDeathFreqLevel2(chance);
    event->setDeathFreqLevel3(chance);
    return event;
  }
  EventLayer* open(int chance) {
    savedGame(true, 2, 3);
    run(EventLayer::sceneWithEvent(adventure(chance)));
    EventLayer* layer = running<EventLayer>();
    EXPECT_NE(layer, nullptr);
    return layer;
  }
  // Go, then every page typed out and turned; returns when the flash has ended.
  static void goAndReadTheCutIn(EventLayer* layer) {
    tapOn(layer->getGoButton());
    ASSERT_TRUE(layer->isCutInShown());
    EventCutinLayer* cutin = layer->getCutin();
    for (int page = 1; page <= EventCutinLayer::kPageCount; ++page) {
      seconds(0.2);  // typed out
      EXPECT_EQ(cutin->getPage(), page);
      tap(engine::Vec2(320, 500));
      step();
    }
    EXPECT_NE(cutin->getFlash(), nullptr);
    seconds(EventCutinLayer::kFlashInSeconds + EventCutinLayer::kFlashOutSeconds + 0.1);
  }
  bool statusSaved() const { return savedFile("event_status_data").find("<key>event_id_1</key>\n\t<string>1") != std::string::npos; }
};

TEST_F(AdventureScreen, OpeningSpendsAPointAndShowsTheSurvivalChance) {
  const struct {
    int chance;
    const char* text;
  } cases[] = {{0, "(生き残る確率: 100%)"}, {300, "(生き残る確率: 70%)"}, {1000, "(生き残る確率: 0%)"}};
  int points = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chance);
    TolpiManager::getInstance()->setEventPoint(points);
    run(EventLayer::sceneWithEvent(adventure(c.chance)));
    EventLayer* layer = running<EventLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), points - 1);
    auto* label = dynamic_cast<engine::LabelBMFont*>(layer->getChanceLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.text);
    points = TolpiManager::getInstance()->getEventPoint();
  }
  shoot("adventure_before_go.png");
}

TEST_F(AdventureScreen, GivingUpCostsThePointAndTheFirstButtonKeepsTheScreen) {
  EventLayer* layer = open(300);
  tapOn(layer->getCancelButton());
  const auto alerts = env_.host().callsNamed("showAlert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].args[0], "5");
  EXPECT_EQ(alerts[0].args[1], "ぼうけんをやめる");

  env_.host().queueAlertAnswer(0);
  tapOn(layer->getCancelButton());
  env_.host().deliverAnswers();
  seconds(1.5);
  EXPECT_EQ(running<EventLayer>(), layer) << "キャンセル keeps the screen";

  env_.host().queueAlertAnswer(1);
  tapOn(layer->getCancelButton());
  env_.host().deliverAnswers();
  seconds(1.5);
  EXPECT_NE(running<GameLayer>(), nullptr);
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 2) << "the point stays spent";
  EXPECT_FALSE(statusSaved()) << "an adventure given up was never set off on";
}

TEST_F(AdventureScreen, AChanceOfZeroAlwaysComesBackToTheSuccessScreen) {
  EventLayer* layer = open(0);
  env_.random().setFallback(0);  // the lowest draw still survives a chance of 0
  goAndReadTheCutIn(layer);
  EXPECT_TRUE(statusSaved());
  seconds(1.2);  // the fade through white
  EXPECT_NE(running<EventSuccessLayer>(), nullptr);
  EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), 1);
}

TEST_F(AdventureScreen, AChanceOfAThousandAlwaysDiesAndTheResultWaitsForATouchEnd) {
  EventLayer* layer = open(1000);
  env_.random().setFallback(999);  // the highest draw still dies of a chance of 1000
  tapOn(layer->getGoButton());
  EXPECT_TRUE(statusSaved()) << "saved on go, before the outcome";
  tap(engine::Vec2(320, 500));  // the pages, typed out at once by taps
  for (int i = 0; i < 6; ++i) tap(engine::Vec2(320, 500));
  seconds(EventCutinLayer::kFlashInSeconds + EventCutinLayer::kFlashOutSeconds + 0.1);

  ASSERT_NE(layer->getDeathSuddenly(), nullptr);
  EXPECT_FALSE(layer->isCutInShown());
  EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), 2) << "the death starts the next generation";
  EXPECT_EQ(layer->getDeathSuddenly()->getCanvasSize().height, 1136) << "over the window's canvas";
  shoot("adventure_death.png");

  tap(engine::Vec2(320, 500));  // during the sequence: nothing
  seconds(3.0);
  EXPECT_EQ(running<EventLayer>(), layer);
  ASSERT_TRUE(layer->isDeathFinished());
  touch().touchBegan(1, engine::Vec2(320, 500));
  step();
  EXPECT_EQ(running<EventLayer>(), layer) << "the result waits for the touch to end";
  touch().touchEnded(1, engine::Vec2(320, 500));
  seconds(2.7);
  ASSERT_NE(running<DeathLayer>(), nullptr);
  EXPECT_EQ(running<DeathLayer>()->getDeathId(), 1);
}

// The cut-in alone, told through a delegate that counts.
class CountingDelegate : public EventCutInDelegate {
 public:
  void didFinishCutIn(EventCutinLayer*) override { ++calls; }
  int calls = 0;
};

TEST_F(AdventureScreen, TheCutInTypesItsPagesAndTellsItsDelegateOnceAfterTheFlash) {
  run(engine::Scene::create());
  engine::RefPtr<EventCutinLayer> cutin = EventCutinLayer::initWithEvent(adventure(0));
  ASSERT_NE(cutin, nullptr);
  CountingDelegate delegate;
  cutin->setDelegate(&delegate);
  engine::Director::instance().getRunningScene()->addChild(cutin);
  step();
  EXPECT_TRUE(cutin->getTypewriter()->isTyping());
  EXPECT_FALSE(cutin->getArrow()->isVisible());
  cutin->proceedCutIn();  // completes page 1
  EXPECT_EQ(cutin->getPage(), 1);
  EXPECT_TRUE(cutin->getArrow()->isVisible());
  shoot("adventure_cutin_1.png");
  cutin->proceedCutIn();
  EXPECT_EQ(cutin->getPage(), 2);
  seconds(0.2);
  EXPECT_EQ(cutin->getTypewriter()->getShownText(), "い\nう") << "a line break types as one character";
  shoot("adventure_cutin_2.png");
  cutin->proceedCutIn();
  seconds(0.2);
  shoot("adventure_cutin_3.png");
  cutin->proceedCutIn();
  EXPECT_EQ(cutin->getPage(), 4);
  ASSERT_NE(cutin->getFlash(), nullptr);
  seconds(2.0);
  cutin->proceedCutIn();  // during the flash: only the sound
  cutin->proceedCutIn();
  shoot("adventure_cutin_flash.png");
  seconds(1.9);
  EXPECT_EQ(delegate.calls, 1);
  EXPECT_EQ(cutin->getFlash(), nullptr);
  cutin->proceedCutIn();
  seconds(4.0);
  EXPECT_EQ(delegate.calls, 1);
}

}  // namespace
