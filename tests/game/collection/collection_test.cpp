// The status view and the two collections over the game's built pictures and master files:
// grid sizes, header texts, the one-time new-cause notice, survival texts, the detail popups.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collection/DeadViewCell.h"
#include "collection/DeadViewLayer.h"
#include "collection/ScaleDetailView.h"
#include "collection/ScaleViewLayer.h"
#include "collection/StatusViewLayer.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/notification_center.h"
#include "engine/renderer.h"
#include "game/support/ScreenFixture.h"
#include "master/DeathList.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

namespace {

// Shared ground for the screen tests. SetUp points the file search at the built assets alone, push
// puts a screen on the scene stack, and the tests then drive it through its own methods or a
// posted notification. Progress comes from GameData and UserDefaultManager, which the screens
// read, while alerts and shares are checked on the recording host in env_.
class CollectionTest : public ScreenFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the search paths set below must replace whatever paths
    // it leaves behind.
    ScreenFixture::SetUp();
    // One picture stands for the whole generated set. Skipping in SetUp also keeps the test body
    // from running.
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/status_detail_bg@2x.png"))
      GTEST_SKIP() << "the game's assets are not generated in " << TOLPI_ASSETS_DIR;
    engine::FileUtils::instance().setSearchPaths({TOLPI_ASSETS_DIR});
  }
  template <class Screen>
  static Screen* push() {
    // EXPECT is used because an ASSERT cannot return from a function that yields a value.
    auto* screen = engine::create<Screen>();
    EXPECT_NE(screen, nullptr);
    engine::Director::instance().pushScene(PushedScreenLayer::sceneOf(screen));
    // One frame lets the director bring the pushed scene in before the test looks at the screen.
    steps(1);
    return screen;
  }
  std::size_t alerts() { return env_.host().callsNamed("showAlert").size(); }
  // Captures need a renderer; held past TearDown like the other fixtures' renderers.
  std::unique_ptr<engine::Renderer> renderer_;
};

// The count is divided by three and rounded up: 31 causes fill ten rows and leave one tile for an
// eleventh, and no causes give no row.
TEST(CollectionRows, ThreeTilesToARowTheLastOneShortWhenTheCountIsNotAMultiple) {
  struct Case {
    int causes;
    std::size_t rows;
  };
  for (const Case c : {Case{30, 10}, Case{31, 11}, Case{32, 11}, Case{1, 1}, Case{0, 0}})
    EXPECT_EQ(DeadViewLayer::rowCount(c.causes), c.rows) << c.causes << " causes";
}

TEST(CollectionTexts, PercentagesAreTruncatedWholeNumbers) {
  EXPECT_EQ(DeadViewLayer::foundText(7.0f / 30.0f), "23%");
  EXPECT_EQ(DeadViewLayer::foundText(1.0f), "100%");
  EXPECT_EQ(DeadViewLayer::foundText(0.0f), "0%");
  EXPECT_EQ(DeadViewLayer::bonusText(1.25f), "+25%");
  EXPECT_EQ(DeadViewLayer::bonusText(1.0f), "+0%");
  EXPECT_EQ(DeadViewLayer::bonusText(1.15f), "+15%") << "a factor just under its decimal must not lose a percent";
}

// The expected scales fit a box of 330 x 210 and never exceed 1. A 660 x 300 picture is limited by
// its width (330 / 660), a 330 x 420 one by its height (210 / 420).
TEST(CollectionPicture, APictureSmallerThanTheBoxKeepsItsSizeALargerOneShrinksToFit) {
  EXPECT_FLOAT_EQ(ScaleDetailView::pictureScale({200, 150}), 1.0f);
  EXPECT_FLOAT_EQ(ScaleDetailView::pictureScale({660, 300}), 0.5f);
  EXPECT_FLOAT_EQ(ScaleDetailView::pictureScale({330, 420}), 0.5f);
}

TEST_F(CollectionTest, TheLastRowHoldsTheRemainingTiles) {
  auto* screen = push<DeadViewLayer>();
  const int causes = DeathList::sharedInstance()->getCount();
  const std::size_t rows = screen->numberOfCellsInTableView(screen->getTable());
  ASSERT_EQ(rows, DeadViewLayer::rowCount(causes));
  engine::TableViewCell* last = screen->tableCellAtIndex(screen->getTable(), rows - 1);
  // A remainder of zero means a full last row, not an empty one: 30 causes leave three tiles
  // there, 31 leave one.
  const int expected = causes % 3 == 0 ? 3 : causes % 3;
  EXPECT_EQ(static_cast<int>(last->getChildren().size()), expected);
}

TEST_F(CollectionTest, UnmetTilesShowQuestionMarksAndNoSurvivalLine) {
  DeadViewCell* tile = DeadViewCell::create();
  // The argument is a position in the list, and no death has been saved, so the tile must hide its
  // cause.
  tile->setCellData(0);
  EXPECT_EQ(tile->getNameLabel()->getString(), "???");
  EXPECT_EQ(tile->getSurvivalLabel()->getString(), "");
}

TEST_F(CollectionTest, SurvivalTextsFollowTheRangeAndTheAdventuresDeathLevel) {
  // These three ids have fixed texts, whereas id 1 below is an adventure whose text depends on the
  // saved level.
  EXPECT_EQ(DeadViewCell::survivalText(301), "生存確率: 0%");
  EXPECT_EQ(DeadViewCell::survivalText(203), "生存確率: 100%");
  EXPECT_EQ(DeadViewCell::survivalText(101), "生存確率: 99.9%");
  // An adventure's chance falls as its death level rises; whole numbers show no decimal.
  GameData* data = GameData::sharedInstance();
  // Starts empty, so level 0 passes the comparison and each later level is compared with the one
  // before it.
  std::string previous;
  for (int level = 0; level <= 3; ++level) {
    data->setEventDeathCountDataWithID(1, level);
    const std::string text = DeadViewCell::survivalText(1);
    EXPECT_EQ(text.rfind("生存確率: ", 0), 0u) << text;
    EXPECT_NE(text, previous) << "level " << level;
    const std::string prefix = "生存確率: ";
    // Cuts off the prefix and the closing percent sign. The prefix is measured in bytes, as its
    // characters take several each in UTF-8.
    const std::string number = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    // A decimal is allowed only when it says something: 99.9 may stand, 99.0 must be written 99.
    if (number.find('.') != std::string::npos) {
      EXPECT_NE(number.back(), '0') << text;
    }
    previous = text;
  }
}

TEST_F(CollectionTest, ANewCauseIsAnnouncedOnceThenNeverUntilTheNextOne) {
  GameData::sharedInstance()->setDeathDataWithID(203, true);
  UserDefaultManager::setLatestDeathID(203);
  push<DeadViewLayer>();
  ASSERT_EQ(alerts(), 1u);
  // The third argument of showAlert is the message, after the tag and the title.
  EXPECT_NE(env_.host().callsNamed("showAlert")[0].args[2].find("[シェイク死]"), std::string::npos);
  push<DeadViewLayer>();
  EXPECT_EQ(alerts(), 1u) << "seen once";
  // Saving the same id again is enough to announce it again, so the notice hangs on the saved
  // latest death, not on the id being a different one.
  UserDefaultManager::setLatestDeathID(203);
  push<DeadViewLayer>();
  EXPECT_EQ(alerts(), 2u);
}

TEST_F(CollectionTest, AFoundTileOpensTheDetailAnUnmetOneDoesNot) {
  auto* screen = push<DeadViewLayer>();
  const engine::Value* first = DeathList::sharedInstance()->getDicFromIndex(0);
  ASSERT_NE(first, nullptr);
  // Posting the notification stands in for a touch on the tile. It carries the position as text,
  // while the found flag below is saved under the cause's own id.
  engine::NotificationCenter::instance().post(DeadViewCell::kTouchedNotification, std::string("0"));
  EXPECT_FALSE(screen->getDetailView()->isVisible());
  GameData::sharedInstance()->setDeathDataWithID(static_cast<int>(first->find("id")->asInt()), true);
  engine::NotificationCenter::instance().post(DeadViewCell::kTouchedNotification, std::string("0"));
  EXPECT_TRUE(screen->getDetailView()->isVisible());
  // The back menu is off while the popup is open, and closing the popup has to turn it on again.
  EXPECT_FALSE(screen->getBackMenu()->isEnabled());
  screen->closeDetailView();
  EXPECT_FALSE(screen->getDetailView()->isVisible());
  EXPECT_TRUE(screen->getBackMenu()->isEnabled());
}

TEST_F(CollectionTest, EvolutionSlotsShowTheReachedRanksOnly) {
  GameData::sharedInstance()->setTolpiDataWithID(1, true);
  auto* screen = push<ScaleViewLayer>();
  // One of nine ranks (1 to 8 and 11) is reached: 1 / 9 = 0.111, cut to 11%.
  EXPECT_EQ(screen->getPercentageLabel()->getString(), "11%");
  EXPECT_NE(screen->getNameLabelViewFromLebel(1)->getString(), "???");
  EXPECT_TRUE(screen->getButtonFromLebel(1)->isEnabled());
  for (int id : {2, 3, 4, 5, 6, 7, 8, 11}) {
    EXPECT_EQ(screen->getNameLabelViewFromLebel(id)->getString(), "???") << id;
    EXPECT_FALSE(screen->getButtonFromLebel(id)->isEnabled()) << id;
  }
  EXPECT_EQ(screen->getButtonFromLebel(9), nullptr);
  screen->detailAction(screen->getButtonFromLebel(1));
  EXPECT_TRUE(screen->getDetailView()->isVisible());
  EXPECT_EQ(screen->getDetailView()->getRankId(), 1);
  // The rank is reached, yet its button is disabled while the popup is open.
  EXPECT_FALSE(screen->getButtonFromLebel(1)->isEnabled());
  screen->closeDetailView();
  EXPECT_FALSE(screen->getDetailView()->isVisible());
}

// Both detail popups share a capture of the screen with their text; a capture the host cannot
// see shares nothing.
TEST_F(CollectionTest, TheDetailPopupsShareACaptureWithTheirText) {
  renderer_ = engine::Renderer::createHeadless(640, 1136);
  const std::string capture = engine::FileUtils::instance().writablePath() + "screenshot.png";
  auto* deaths = push<DeadViewLayer>();
  deaths->shareWithMessage("death text", nullptr);
  ASSERT_EQ(env_.host().count("shareToSNS"), 1);
  EXPECT_EQ(env_.host().last("shareToSNS").args[0], "death text");
  EXPECT_EQ(env_.host().last("shareToSNS").args[1], capture);
  EXPECT_TRUE(std::filesystem::exists(capture));

  GameData::sharedInstance()->setTolpiDataWithID(1, true);
  auto* ranks = push<ScaleViewLayer>();
  ranks->detailAction(ranks->getButtonFromLebel(1));
  ranks->getDetailView()->share();
  // The host's count runs on from the first share, so two means one from each popup.
  ASSERT_EQ(env_.host().count("shareToSNS"), 2);
  EXPECT_EQ(env_.host().last("shareToSNS").args[0], ranks->getDetailView()->getShareText());
  EXPECT_EQ(env_.host().last("shareToSNS").args[1], capture);

  // The capture still exists on disk; only the host's answer changes, and that alone must stop
  // both popups from sharing.
  env_.host().setFileExists([](const std::string&) { return false; });
  ranks->getDetailView()->share();
  deaths->shareWithMessage("death text", nullptr);
  EXPECT_EQ(env_.host().count("shareToSNS"), 2);
}

TEST_F(CollectionTest, TheStatusViewShowsGenerationAndWeight) {
  auto* screen = push<StatusViewLayer>();
  EXPECT_EQ(screen->getGenerationLabel()->getString(), "1代目");
  const std::string weight = screen->getWeightLabel()->getString();
  EXPECT_EQ(weight.substr(weight.size() - 2), "kg");
  // The unit follows the number directly, so the character before "kg" must not be a space.
  EXPECT_NE(weight[weight.size() - 3], ' ');
}

}  // namespace
