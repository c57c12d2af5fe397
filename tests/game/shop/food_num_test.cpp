// The food-count ladder: one row per level above the first, only the next one for sale, the lock
// texts, a buy moving the ladder up, the strip toggled by touches, the top level bought out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/file_utils.h"
#include "game/shop/ShopFixture.h"
#include "master/PowerUpFoodNumList.h"

namespace {

// Plays the food-count screen against a known five-level catalogue that SetUp writes to disk and
// puts first in the search paths. A test sets MP and level in TolpiManager, opens the screen
// through the menu, and reaches rows by level with levelRow(). expectState() then checks that a
// row is in exactly one of three states: bought, next for sale, or locked. Buying moves the "next"
// state up by one row, and the tests follow it through the labels, the manager and the saved file.
class FoodNumLadder : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    // Five levels (10, 13, 16, 20, 25 foods) in front of the fixture catalogues.
    const std::string dir = env_.path("ladder/master_data/");
    std::filesystem::create_directories(dir);
    std::ofstream out(dir + "power_up_food_num.plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    const int nums[] = {10, 13, 16, 20, 25};
    const int prices[] = {0, 300, 700, 1500, 3000};
    for (int i = 0; i < 5; ++i) {
      // For i = 1 this writes id 2, 13 foods, price 300.
      out << "<dict><key>id</key><string>" << i + 1 << "</string><key>num</key><string>" << nums[i]
          << "</string><key>price</key><string>" << prices[i] << "</string></dict>\n";
    }
    out << "</array>\n</plist>\n";
    // Writes the buffered text out now; the stream itself lives until the end of SetUp.
    out.close();
    // The ladder directory holds this one plist, so all other files still come from the two paths
    // behind it.
    engine::FileUtils::instance().setSearchPaths(
        {env_.path("ladder"), GameTestEnv::fixtureAssets(), TOLPI_ASSETS_DIR});
  }
  FoodNumLayer* openLadder() { return openFromMenu<FoodNumLayer>(openMenu(), -1); }
  static FoodNumCell* levelRow(FoodNumLayer* screen, int level) {
    // Level 1 has no row: level 2 is index 0 and level 5 is index 3. A level below 2 would wrap
    // round to a huge index.
    return row<FoodNumCell>(screen->getTable(), static_cast<std::size_t>(level - 2), FoodNumLayer::kCellTag);
  }
  enum State { Bought, Next, Locked };
  // Each label is checked for being hidden as well as shown, so a row showing two states at once
  // fails.
  static void expectState(FoodNumCell* cell, State state) {
    ASSERT_NE(cell, nullptr);
    SCOPED_TRACE(cell->getLevel());
    EXPECT_EQ(shown(cell->getBoughtMark()), state == Bought);
    EXPECT_EQ(shown(cell->getPriceLabel()), state == Next);
    EXPECT_EQ(shown(cell->getCountLabel()), state == Next);
    EXPECT_EQ(shown(cell->getLockLabel()), state == Locked);
    EXPECT_EQ(cell->isTouchable(), state == Next);
    if (state == Locked) {
      // A locked row names the level before it: row 3 asks for level 2.
      EXPECT_EQ(text(cell->getLockLabel()), "レベル" + std::to_string(cell->getLevel() - 1) + "購入で開放");
    }
  }
};

TEST_F(FoodNumLadder, FiveLevelsGiveFourRowsAndBuyingTwoMakesThreeTheNext) {
  // Exactly the price of level 2, so the buy must leave 0.
  setMP(300);
  FoodNumLayer* screen = openLadder();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTable()), 4u);
  expectState(levelRow(screen, 2), Next);
  for (int level : {3, 4, 5}) expectState(levelRow(screen, level), Locked);
  FoodNumCell* two = levelRow(screen, 2);
  EXPECT_EQ(text(two->getCountLabel()), "食べ物の数が13個になる");
  EXPECT_EQ(text(two->getPriceLabel()), "300 MP");

  tapRow(two);
  ASSERT_TRUE(shown(two->getStrip()));
  EXPECT_TRUE(shown(two->getGetButton())) << "exactly enough MP";
  // Drops earlier host calls, so the single alert counted below belongs to the buy.
  env_.host().clear();
  tapOn(two->getGetButton());
  EXPECT_EQ(TolpiManager::getInstance()->getMp(), 0);
  EXPECT_EQ(TolpiManager::getInstance()->getFoodNumLevel(), 2);
  EXPECT_EQ(TolpiManager::getInstance()->currentFoodNum(), 13);
  EXPECT_NE(savedFile("game_data").find("<key>food_num_level</key>\n\t<string>2</string>"), std::string::npos);
  EXPECT_NE(savedFile("game_data").find("<key>current_mp</key>\n\t<string>0</string>"), std::string::npos);
  const auto alerts = env_.host().callsNamed("showAlert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].args[0], "9999");
  EXPECT_EQ(alerts[0].args[2], "食べ物の数が13になりました！");
  EXPECT_EQ(text(screen->getMPLabel()), "0pt");
  expectState(levelRow(screen, 2), Bought);
  expectState(levelRow(screen, 3), Next);
  for (int level : {4, 5}) expectState(levelRow(screen, level), Locked);

  // Level 3 costs 700: its strip offers cancel alone, and only the next row responds.
  FoodNumCell* three = levelRow(screen, 3);
  tapRow(three);
  ASSERT_TRUE(shown(three->getStrip()));
  EXPECT_FALSE(shown(three->getGetButton()));
  // Calls the buy directly, past the hidden button: with 0 MP against a price of 700 the level
  // must stay at 2.
  three->getAction();
  EXPECT_EQ(TolpiManager::getInstance()->getFoodNumLevel(), 2);
  tapRow(three);
  EXPECT_FALSE(shown(three->getStrip())) << "a second touch closes the strip";
  FoodNumCell* four = levelRow(screen, 4);
  tapRow(four);
  EXPECT_FALSE(shown(four->getStrip())) << "levels are not skipped";

  // Back on the menu, its MP label shows the new total.
  screen->backAction();
  step();
  ASSERT_NE(running<TrainingLayer>(), nullptr);
  EXPECT_EQ(text(running<TrainingLayer>()->getMPLabel()), "0pt");
}

TEST_F(FoodNumLadder, AtTheTopLevelEveryRowIsBoughtAndNoneResponds) {
  TolpiManager::getInstance()->setFoodNumLevel(5);
  // More than any price in the ladder, so a row that does not respond is held back by its state
  // and not by the MP.
  setMP(100000);
  FoodNumLayer* screen = openLadder();
  ASSERT_NE(screen, nullptr);
  for (int level = 2; level <= 5; ++level) {
    expectState(levelRow(screen, level), Bought);
    tapRow(levelRow(screen, level));
    EXPECT_FALSE(shown(levelRow(screen, level)->getStrip()));
  }
  EXPECT_EQ(TolpiManager::getInstance()->getMp(), 100000);
}

}  // namespace
