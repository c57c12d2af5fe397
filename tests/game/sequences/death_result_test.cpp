// The death result screen and its bonus popup, built over a real death recorded in a fresh saved
// game: the layout and its texts for every cause in the catalogue, the jingle, the first-death
// tutorial that holds both buttons, share, the popup's rows by the death record, and new game
// through the popup's OK to the story. Frames land in <build>/test-shots/death_result_*.png.
#include <functional>
#include <string>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "game/support/ScreenFixture.h"
#include "intro/StoryLayer.h"
#include "intro/TutorialModal.h"
#include "master/DeathList.h"
#include "master/MasterFile.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"
#include "sequences/DeathBonusPopup.h"
#include "sequences/DeathLayer.h"

namespace {

// The first node under `root` (depth first, itself included) for which `match` holds.
engine::Node* find(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
  // The root is tested before its children, and the walk stops at the first match. A predicate
  // that returns false for every node therefore visits the whole tree, which the popup case uses
  // to check each label.
  if (match(root)) return root;
  for (const auto& child : root->getChildren()) {
    if (engine::Node* hit = find(child.get(), match)) return hit;
  }
  return nullptr;
}

// Finds the first node that is a T or derived from it, or null when there is none.
template <class T>
T* findType(engine::Node* root) {
  return static_cast<T*>(find(root, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

// Finds a label by its entire text. A label that merely contains the text does not match, so
// callers have to build the string exactly as the screen shows it, units included.
engine::LabelTTF* findLabel(engine::Node* root, const std::string& text) {
  return static_cast<engine::LabelTTF*>(find(root, [&](engine::Node* n) {
    auto* label = dynamic_cast<engine::LabelTTF*>(n);
    return label && label->getString() == text;
  }));
}

// The label's box in world coordinates.
engine::Rect worldBox(const engine::Node* node) {
  // Two opposite corners are converted, so scaling and offsets of the parents are included. Taking
  // the smaller coordinate and the absolute difference keeps the size positive even if an axis is
  // flipped. A rotated node would need all four corners.
  const engine::Size s = node->getContentSize();
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Half a unit of slack on each side absorbs rounding in the converted coordinates.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
         inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
}

// Adds to the sequence fixture the steps a player goes through: die, see the result, press a
// button. It also counts how often the bonus popup reports that it has closed.
class DeathResultTest : public SequenceFixture {
 protected:
  void SetUp() override {
    SequenceFixture::SetUp();
    if (IsSkipped()) return;
    engine::NotificationCenter::instance().addObserver(
        this, DeathBonusPopup::kClosedNotification, [this](const engine::Notification&) { ++popupClosed_; });
  }
  void TearDown() override {
    // The observer's callback holds this fixture, so it is removed before the rest is taken down.
    engine::NotificationCenter::instance().removeAllObservers(this);
    SequenceFixture::TearDown();
  }

  /// A creature of `level` and `weight` dies of `deathId` (recorded as the home screen does).
  void die(int deathId, int level = 3, int weight = 123456) {
    // Level and weight are set and saved before the death is recorded, so that the record is made
    // for this creature. Each call adds one more death of the cause to the saved game, which
    // decides whether the next one counts as new.
    TolpiManager* status = TolpiManager::getInstance();
    status->setLevel(level);
    status->saveLevel();
    status->setWeight(weight);
    status->saveWeight();
    DeathManager::sharedInstance()->updateStatusData(deathId);
  }

  /// The result scene for `deathId`, running; its layer.
  DeathLayer* showResult(int deathId) {
    // The new scene is run for one step before its layer is looked up, so the caller gets a layer
    // that is already on screen.
    engine::Scene* scene = DeathLayer::sceneWithDeathID(deathId);
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    engine::Director::instance().replaceScene(scene);
    step();
    return findType<DeathLayer>(scene);
  }

  // The first item of the menu, or null for a missing menu, so callers can check both with a
  // single assertion.
  static engine::MenuItem* itemOf(engine::Menu* menu) {
    return menu ? findType<engine::MenuItem>(menu) : nullptr;
  }
  /// A real finger on the item's centre.
  static void press(engine::MenuItem* item) {
    // The touch goes through the dispatcher and not straight to the item's callback, so a disabled
    // item or a modal on top has its effect. The assertion leaves only this helper; the case
    // itself carries on.
    ASSERT_NE(item, nullptr);
    tap(worldCentre(item));
    step();
  }
  // A modal without a container is treated as no tutorial, since there would be nothing in it to
  // press.
  static TutorialModal* tutorialOn(engine::Node* layer) {
    TutorialModal* modal = findType<TutorialModal>(layer);
    return modal && modal->getContainer() ? modal : nullptr;
  }

  int popupClosed_ = 0;
};

struct Shown {
  int deathId;
  const char* shot;
};

TEST_F(DeathResultTest, TheResultOfAFoodAHazardAndOldAgeIsLaidOutAsTheScreenSays) {
  // Marks the tutorial as seen, so that it neither covers the screen nor holds the buttons.
  UserDefaultManager::didFinishedTutorialDead();
  for (const Shown& c : {Shown{103, "death_result_food.png"}, Shown{203, "death_result_hazard.png"},
                         Shown{301, "death_result_old_age.png"}}) {
    SCOPED_TRACE(c.deathId);
    // Old age is recorded for a creature of level 8, the other two causes at level 3. The weight
    // is the same for all three, so the label looked up below has the same text each time.
    die(c.deathId, c.deathId == 301 ? 8 : 3, 123456);
    DeathLayer* layer = showResult(c.deathId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getDeathId(), c.deathId);

    engine::Sprite* panel = layer->getPopupBackground();
    EXPECT_FLOAT_EQ(panel->getPositionX(), 320);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 678);
    const engine::Rect panelBox = worldBox(panel);

    // The description, its escaped breaks turned into lines, hangs 10 below the cause's picture.
    const std::string description = layer->getDeathDescFromDeathID(c.deathId);
    // The first check looks for a backslash followed by n, left over from the catalogue's text;
    // the second wants at least one real line break.
    EXPECT_EQ(description.find("\\n"), std::string::npos);
    EXPECT_NE(description.find('\n'), std::string::npos);
    engine::LabelTTF* text = findLabel(layer, description);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->getPositionX(), 320);
    // 788 - 110 - 10 puts the label at y 668.
    EXPECT_FLOAT_EQ(text->getPositionY(), 788 - 110 - 10) << "picture 220 high centred at 788";
    EXPECT_TRUE(inside(worldBox(text), panelBox)) << "the description stays on the panel";
    EXPECT_EQ(text->getColor(), engine::Color3B(192, 54, 0));

    // Share 70 above the panel's bottom; new game under its right corner, 20 below it.
    engine::MenuItem* share = itemOf(layer->getShareMenu());
    engine::MenuItem* newGame = itemOf(layer->getNewGameMenu());
    ASSERT_TRUE(share && newGame);
    EXPECT_NEAR(worldCentre(share).x, 320, 0.01);
    EXPECT_NEAR(worldCentre(share).y, panelBox.getMinY() + 70, 0.01);
    // The button is measured by its world box, because it is its right and top edges that line up
    // with the panel, not its centre.
    const engine::Rect newGameBox = worldBox(newGame);
    EXPECT_NEAR(newGameBox.getMaxX(), panelBox.getMaxX(), 0.01);
    EXPECT_NEAR(newGameBox.getMaxY(), panelBox.getMinY() - 20, 0.01);

    // The final weight, right-aligned at x 260 beside the new-game button.
    engine::LabelTTF* caption = findLabel(layer, "最終体重:");
    // The number is formatted by the same TolpiManager method the rules provide, so the case
    // checks that the weight is shown and where, and does not fix its format.
    engine::LabelTTF* weight = findLabel(layer, TolpiManager::getInstance()->getWeightStringWithWeight(123456) + "kg");
    ASSERT_TRUE(caption && weight);
    EXPECT_NEAR(worldBox(caption).getMaxX(), 260, 0.01);
    EXPECT_NEAR(caption->getPositionY(), newGameBox.getMidY() + 20, 0.01);
    EXPECT_NEAR(worldBox(weight).getMaxX(), 260, 0.01);
    EXPECT_LT(worldBox(weight).getMaxY(), worldBox(caption).getMinY()) << "the weight sits under the caption";
    EXPECT_GT(worldBox(weight).getMinY(), 88) << "above the bottom letterbox";

    EXPECT_EQ(findType<TutorialModal>(layer), nullptr) << "the tutorial was seen";
    EXPECT_EQ(engine::Audio::instance().lastEffect(), "sounds/jingle_failure.mp3");
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "");
    EXPECT_TRUE(env_.host().called("trackScreenView", {"DeathView"}));
    shoot(c.shot);
  }
}

TEST_F(DeathResultTest, EveryDescriptionOfTheCatalogueFitsOnThePanel) {
  UserDefaultManager::didFinishedTutorialDead();
  DeathList* causes = DeathList::sharedInstance();
  // With an empty catalogue the loop would check nothing and the case would pass.
  ASSERT_GT(causes->getCount(), 0);
  for (int i = 0; i < causes->getCount(); ++i) {
    const int id = std::stoi(MasterFile::textValue(*causes->getDicFromIndex(i), "id"));
    SCOPED_TRACE(id);
    // No death is recorded here: the layer is built from the id alone. It gets a pointer to this
    // iteration's id and is removed again before the iteration ends.
    DeathLayer* layer = DeathLayer::create(&id);
    ASSERT_NE(layer, nullptr);
    owner_->addChild(layer);
    engine::LabelTTF* text = findLabel(layer, layer->getDeathDescFromDeathID(id));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(inside(worldBox(text), worldBox(layer->getPopupBackground())));
    // Fitting on the panel is not enough, because the share button stands on the panel too. The
    // longest text has to end above it.
    EXPECT_GT(worldBox(text).getMinY(), worldBox(itemOf(layer->getShareMenu())).getMaxY())
        << "the description ends above the share button";
    layer->removeFromParent();
  }
}

TEST_F(DeathResultTest, TheFirstDeathTutorialHoldsBothButtonsUntilItIsClosed) {
  // The saved game is new, so this is its first death and the tutorial is still due.
  die(203);
  ASSERT_FALSE(UserDefaultManager::isTutorialDeadFinished());
  DeathLayer* layer = showResult(203);
  ASSERT_NE(layer, nullptr);
  TutorialModal* tutorial = tutorialOn(layer);
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->getCloseNotification(), "NotifTutorialPopupDead");
  // Half a second, 30 frames, gives the tutorial time to open before anything is pressed.
  seconds(0.5);

  engine::MenuItem* newGame = itemOf(layer->getNewGameMenu());
  engine::MenuItem* share = itemOf(layer->getShareMenu());
  EXPECT_FALSE(newGame->isEnabled());
  EXPECT_FALSE(share->isEnabled());
  // A real tap on the disabled button, to show that the state checked above also stops the finger.
  press(newGame);
  EXPECT_EQ(findType<DeathBonusPopup>(layer), nullptr) << "new game waits for the tutorial";

  // The first item in the tutorial's container closes it. The flag and both buttons are checked
  // right after this press, with no further waiting.
  press(findType<engine::MenuItem>(tutorial->getContainer()));
  EXPECT_TRUE(UserDefaultManager::isTutorialDeadFinished());
  EXPECT_TRUE(newGame->isEnabled());
  EXPECT_TRUE(share->isEnabled());
  seconds(0.5);

  // Share: a capture of this screen with the death text; nothing else changes, and it repeats.
  press(share);
  ASSERT_EQ(env_.host().count("shareToSNS"), 1);
  EXPECT_EQ(env_.host().last("shareToSNS").args[0], layer->getShareText());
  EXPECT_EQ(env_.host().last("shareToSNS").args[1], engine::FileUtils::instance().writablePath() + "screenshot.png");
  press(share);
  EXPECT_EQ(env_.host().count("shareToSNS"), 2);
  // From here on the host reports every file as missing, so the third press must leave the count
  // at 2. The buttons stay usable after it.
  env_.host().setFileExists([](const std::string&) { return false; });
  press(share);
  EXPECT_EQ(env_.host().count("shareToSNS"), 2) << "a capture the host cannot see is not shared";
  EXPECT_TRUE(newGame->isEnabled());
  const std::string text = layer->getShareText();
  EXPECT_NE(text.find(layer->getDeathNoteNameFromDeathID(203)), std::string::npos) << text;
  EXPECT_NE(text.find(DeathManager::sharedInstance()->deathWeightString), std::string::npos) << text;

  // Opening the popup disables both buttons again, so a second press cannot open another popup
  // over the first.
  press(newGame);
  EXPECT_NE(findType<DeathBonusPopup>(layer), nullptr);
  EXPECT_FALSE(newGame->isEnabled()) << "the screen is left when the popup closes";
  EXPECT_FALSE(share->isEnabled());
}

TEST_F(DeathResultTest, ALaterDeathShowsNoTutorial) {
  UserDefaultManager::didFinishedTutorialDead();
  die(101);
  DeathLayer* layer = showResult(101);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(findType<TutorialModal>(layer), nullptr);
  EXPECT_TRUE(itemOf(layer->getNewGameMenu())->isEnabled());
}

TEST_F(DeathResultTest, ThePopupShowsItsRowsOnlyWhenTheRecordSaysSo) {
  UserDefaultManager::didFinishedTutorialDead();
  // One kind of death and the rows expected for it: survive and weight say whether each row is
  // there. A null before or after takes the chance from the record, and a null shot saves no
  // picture.
  struct Case {
    const char* what;
    int deathId;
    int deathsBefore;  // earlier deaths of the same cause
    bool survive, weight;
    const char* before;  // null: the food's own chances, as the record has them
    const char* after;
    const char* shot;
  };
  // The cases share one saved game, so their order matters. The new food has to come before the
  // repeated one, and cause 103 must not be recorded any earlier.
  const Case cases[] = {
      {"a new hazard: both rows", 203, 0, true, true, "0", "100", "death_result_popup_hazard.png"},
      {"a new food: both rows", 103, 0, true, true, nullptr, nullptr, "death_result_popup_food.png"},
      {"old age again: the survival row only", 301, 1, true, false, "0", "0", nullptr},
      {"a food again: the MP line and the rank only", 103, 1, false, false, nullptr, nullptr,
       "death_result_popup_plain.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For old age one death is recorded here and a second below, so the one on screen is no longer
    // new and its weight row is left out.
    for (int i = 0; i < c.deathsBefore; ++i) die(c.deathId);
    die(c.deathId, 4, 5000);
    const DeathManager* record = DeathManager::sharedInstance();
    // The record is checked before the popup. If the rules gave other flags, the case stops here
    // and does not blame the layout.
    ASSERT_EQ(record->hasSurviveChange, c.survive);
    ASSERT_EQ(record->isNewDeath, c.weight);

    DeathLayer* layer = showResult(c.deathId);
    ASSERT_NE(layer, nullptr);
    press(itemOf(layer->getNewGameMenu()));
    auto* popup = findType<DeathBonusPopup>(layer);
    ASSERT_NE(popup, nullptr);
    // Waits out the opening, so that the opacity and scale below are the final ones and the
    // buttons and labels stand still.
    seconds(0.5);
    EXPECT_EQ(popup->getOpacity(), 80);
    EXPECT_FLOAT_EQ(popup->getContainer()->getScale(), 1);
    engine::Node* b = popup->getBackground();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTag(), PopupBaseLayer::kBackgroundTag);

    EXPECT_NE(findLabel(b, "+" + std::to_string(record->deathMP) + " pt"), nullptr);
    EXPECT_NE(findLabel(b, record->deathRankName), nullptr);
    // The rows are looked up by tag and are null when they were not built, so absence is checked
    // the same way as presence.
    engine::Node* survive = b->getChildByTag(DeathBonusPopup::kSurviveRowTag);
    engine::Node* weight = b->getChildByTag(DeathBonusPopup::kWeightRowTag);
    EXPECT_EQ(survive != nullptr, c.survive);
    EXPECT_EQ(weight != nullptr, c.weight);
    if (survive) {
      EXPECT_NE(findLabel(survive, record->deathName), nullptr);
      // The hazard and old age have fixed texts, such as 0% before and 100% after for the new
      // hazard. A food's chances are its own, so they come from the record and only have to
      // differ.
      const std::string before = c.before ? c.before : record->beforePer;
      const std::string after = c.after ? c.after : record->afterPer;
      if (!c.before) {
        EXPECT_NE(before, after) << "a found food gets its lower chance";
      }
      EXPECT_NE(findLabel(survive, before + "%"), nullptr) << before;
      EXPECT_NE(findLabel(survive, after + "%"), nullptr) << after;
    }
    if (weight) {
      EXPECT_NE(findLabel(weight, std::to_string(record->bonusPer) + "%"), nullptr);
      EXPECT_NE(findLabel(weight, std::to_string(record->nextBonusPer) + "%"), nullptr);
      // Finding a new cause raises the bonus by 10 points, and the row shows both the old and the
      // new percentage.
      EXPECT_EQ(record->nextBonusPer, record->bonusPer + 10) << "one more cause found";
    }
    // Every text of the popup stays on its background (the MP line's wide box is centred text).
    const engine::Rect box = worldBox(b);
    // The predicate returns false for every node, so find() is used as a walk over the whole popup
    // and its result is ignored. A width of 0 picks the labels without a fixed box, whose size is
    // that of their text.
    find(b, [&](engine::Node* n) {
      auto* label = dynamic_cast<engine::LabelTTF*>(n);
      if (label && !label->getString().empty() && label->getDimensions().width == 0) {
        EXPECT_TRUE(inside(worldBox(label), box)) << label->getString();
      }
      return false;
    });
    if (c.shot) shoot(c.shot);
  }
}

TEST_F(DeathResultTest, OKClosesThePopupOnceAndFadesThroughWhiteToTheStory) {
  UserDefaultManager::didFinishedTutorialDead();
  die(203);
  DeathLayer* layer = showResult(203);
  ASSERT_NE(layer, nullptr);
  press(itemOf(layer->getNewGameMenu()));
  auto* popup = findType<DeathBonusPopup>(layer);
  ASSERT_NE(popup, nullptr);
  seconds(0.5);
  engine::MenuItem* ok = findType<engine::MenuItem>(popup->getContainer());
  ASSERT_NE(ok, nullptr);
  const engine::Vec2 at = worldCentre(ok);
  // Tapped without a step, unlike press(), so that the next call arrives while the popup is still
  // closing. The count is read before the step as well, which means the close is reported during
  // the tap itself.
  tap(at);
  popup->clickBtn(nullptr);  // a second press during the close changes nothing
  EXPECT_EQ(popupClosed_, 1);
  EXPECT_EQ(engine::Audio::instance().lastEffect(), "sounds/se_ok.mp3");
  step();
  EXPECT_TRUE(engine::Director::instance().isInTransition());
  EXPECT_EQ(engine::Audio::instance().currentMusic(), "sounds/bgm_story.mp3") << "the story starts its own";
  // 1.1 seconds are 66 frames, enough for the fade to end and the death scene to be gone, so the
  // running scene is the story's.
  seconds(1.1);
  engine::Scene* running = engine::Director::instance().getRunningScene();
  ASSERT_NE(running, nullptr);
  EXPECT_NE(findType<StoryLayer>(running), nullptr);
  EXPECT_EQ(findType<DeathLayer>(running), nullptr);
  EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), 2) << "the story is the next generation's";
}

}  // namespace
