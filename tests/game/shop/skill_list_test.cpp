// The power-up lists: rows from the catalogues, the three row states, buying with exactly enough
// MP and with one too few, the saved flags and refreshed catalogues, the list kept where it was.
#include <gtest/gtest.h>

#include <cmath>

#include "game/shop/ShopFixture.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "master/PowerUpEventList.h"
#include "master/PowerUpFoodList.h"
#include "master/DeathBonusList.h"
#include "save/GameData.h"

namespace {

// Checks the adventure and food lists of the power-up menu through their rows. A test sets the MP,
// opens a list from the menu, finds a row by index, taps it to open its strip and presses a button
// there. The results are then read from several places that must agree: the labels, TolpiManager,
// the saved files, the refreshed catalogues and the host's alert. MP has to be set before the list
// opens, and rows are looked up again after a buy, since the list builds them anew.
class SkillList : public ShopFixture {
 protected:
  SkillBuyLayer* openList(int kind) { return openFromMenu<SkillBuyLayer>(openMenu(), kind); }
  static SkillCell* skillRow(SkillBuyLayer* list, std::size_t idx) {
    return row<SkillCell>(list->getTable(), idx, SkillBuyLayer::kCellTag);
  }
};

TEST_F(SkillList, RowsMapToAdventuresInOrderAndFoodsThroughTheFoodTable) {
  setMP(0);
  SkillBuyLayer* adventures = openList(SkillBuyLayer::kAdventureList);
  ASSERT_NE(adventures, nullptr);
  EXPECT_EQ(adventures->numberOfCellsInTableView(adventures->getTable()),
            static_cast<std::size_t>(PowerUpEventList::getInstanc()->getCount()));
  // Covers the rows in view rather than the whole catalogue. The list opens at its top, so r
  // counts from the first row.
  for (std::size_t r = 0; r < adventures->getTable()->getCellsInView().size(); ++r) {
    SCOPED_TRACE(r);
    SkillCell* cell = skillRow(adventures, r);
    ASSERT_NE(cell, nullptr);
    // Rows count from 0 and adventure ids from 1.
    const int id = static_cast<int>(r) + 1;
    EXPECT_EQ(cell->getId(), id);
    EXPECT_EQ(cell->getKind(), SkillCell::kAdventureKind);
    EXPECT_EQ(text(cell->getNameLabel()), PowerUpEventList::getInstanc()->getSkillNameWithId(id));
    EXPECT_EQ(cell->getPrice(), PowerUpEventList::getInstanc()->getPriceFromId(id));
    EXPECT_EQ(text(cell->getPriceLabel()), std::to_string(cell->getPrice()) + " MP");
  }
  adventures->backAction();
  step();
  SkillBuyLayer* foods = openFromMenu<SkillBuyLayer>(running<TrainingLayer>(), SkillBuyLayer::kFoodList);
  ASSERT_NE(foods, nullptr);
  ASSERT_EQ(foods->numberOfCellsInTableView(foods->getTable()),
            static_cast<std::size_t>(PowerUpFoodList::getInstance()->getCount()));
  // Unlike the loop above this walks the whole catalogue, so each food row needs a cell for the
  // ASSERT to hold.
  for (int r = 0; r < PowerUpFoodList::getInstance()->getCount(); ++r) {
    SCOPED_TRACE(r);
    SkillCell* cell = skillRow(foods, static_cast<std::size_t>(r));
    ASSERT_NE(cell, nullptr);
    // The row gives a skill id (row 0 is skill 1), which the catalogue maps to a food id. The cell
    // carries the food id, not the skill id.
    const int foodId = PowerUpFoodList::getInstance()->getFoodIdFromSkillId(r + 1);
    EXPECT_EQ(cell->getId(), foodId);
    EXPECT_EQ(text(cell->getNameLabel()), FoodManager::getInstance()->getObjectWithId(foodId)->getName());
    // The weight is the food's gain times the death bonus, as the creature's weight text.
    const int weight = static_cast<int>(
        static_cast<float>(FoodManager::getInstance()->getObjectWithId(foodId)->getIncreaseWeight()) *
        DeathBonusList::sharedInstance()->getBonus());
    // The cast to int has dropped the fraction: a gain of 15 with a bonus of 1.5 makes 22.5 and
    // then 22. The cell must cut it the same way, as rounding would show another weight.
    EXPECT_EQ(text(cell->getWeightLabel()), "+" + TolpiManager::getInstance()->getWeightStringWithWeight(weight) + "kg");
  }
}

TEST_F(SkillList, TheBoughtRowShowsItsCommentInQuotesAndOpensNothing) {
  // Plenty of MP, so the first row stays closed because it is bought and not because it is too
  // dear.
  setMP(100000);
  SkillBuyLayer* list = openList(SkillBuyLayer::kAdventureList);
  ASSERT_NE(list, nullptr);
  SkillCell* first = skillRow(list, 0);  // adventure 1 is unlocked from the start
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isUnlocked());
  EXPECT_FALSE(first->isTouchable());
  EXPECT_EQ(text(first->getCommentLabel()), "\"" + PowerUpEventList::getInstanc()->getSkillMaxCommentWithId(1) + "\"");
  EXPECT_TRUE(shown(first->getCommentLabel()));
  EXPECT_FALSE(shown(first->getPriceLabel()));
  // A bought adventure reports a price of 0, so a price above 0 also means "still for sale".
  EXPECT_EQ(first->getPrice(), 0);
  EXPECT_FLOAT_EQ(first->getCommentLabel()->getFontSize(), 30) << "a short comment keeps its size";
  tapRow(first);
  EXPECT_FALSE(shown(first->getStrip())) << "a bought row opens no strip";
  // The second row is still for sale and shows the reverse: price visible, comment hidden.
  SkillCell* second = skillRow(list, 1);
  EXPECT_FALSE(shown(second->getCommentLabel()));
  EXPECT_TRUE(shown(second->getPriceLabel()));
}

TEST_F(SkillList, ExactlyEnoughMPBuysAndLeavesNoneOneTooFewOffersOnlyCancel) {
  // The order matters: after the exact buy the price of adventure 2 is 0, and the ASSERT_GT below
  // would stop a second round.
  for (const int shortBy : {1, 0}) {  // the short case buys nothing, so the row is still for sale
    SCOPED_TRACE(shortBy);
    const int price = PowerUpEventList::getInstanc()->getPriceFromId(2);
    ASSERT_GT(price, 0);
    // With a price of 500 the rounds would start with 499 and then 500 MP.
    setMP(price - shortBy);
    SkillBuyLayer* list = openList(SkillBuyLayer::kAdventureList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(text(list->getMPLabel()), std::to_string(price - shortBy) + "pt");
    SkillCell* cell = skillRow(list, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(shown(cell->getStrip()));
    tapRow(cell);
    ASSERT_TRUE(shown(cell->getStrip()));
    EXPECT_TRUE(shown(cell->getCancelButton()));
    EXPECT_EQ(shown(cell->getGetButton()), shortBy == 0);
    // Forgets the calls made while opening the list, so the alerts counted below come from the
    // button press.
    env_.host().clear();
    if (shortBy == 0) {
      tapOn(cell->getGetButton());
      EXPECT_EQ(TolpiManager::getInstance()->getMp(), 0);
      // The search text includes the newline and tab between key and value, so it depends on the
      // layout of the saved plist.
      EXPECT_NE(savedFile("game_data").find("<key>current_mp</key>\n\t<string>0</string>"), std::string::npos);
      EXPECT_NE(savedFile("event_skill_data").find("<key>event_id_2</key>"), std::string::npos);
      EXPECT_TRUE(GameData::sharedInstance()->getEventIsUnlockFromID(2));
      // Looks in EventManager's current list, not just at the saved flag: the buy must also
      // refresh the list that adventures are drawn from.
      bool drawable = false;
      for (const auto& event : EventManager::getInstance()->getCurrentList()) drawable |= event->getEventID() == 2;
      EXPECT_TRUE(drawable) << "the adventure can be drawn now";
      const auto alerts = env_.host().callsNamed("showAlert");
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].args[0], "9999");
      EXPECT_EQ(alerts[0].args[1], "購入");
      EXPECT_EQ(alerts[0].args[2], PowerUpEventList::getInstanc()->getSkillNameWithId(2) + "に行けるようになりました！");
      EXPECT_EQ(text(list->getMPLabel()), "0pt");
      // The buy replaced the row, so the state after it is read from the new cell; the old pointer
      // serves for the comparison alone.
      SkillCell* rebuilt = skillRow(list, 1);
      ASSERT_NE(rebuilt, nullptr);
      EXPECT_NE(rebuilt, cell) << "the row was built again";
      EXPECT_TRUE(rebuilt->isUnlocked());
      EXPECT_TRUE(shown(rebuilt->getCommentLabel()));
      EXPECT_EQ(PowerUpEventList::getInstanc()->getPriceFromId(2), 0);
    } else {
      cell->getAction();  // even pressed by other means, the buy checks the MP again
      EXPECT_EQ(TolpiManager::getInstance()->getMp(), price - 1);
      EXPECT_FALSE(GameData::sharedInstance()->getEventIsUnlockFromID(2));
      EXPECT_EQ(env_.host().count("showAlert"), 0);
      tapOn(cell->getCancelButton());
      EXPECT_FALSE(shown(cell->getStrip()));
    }
    // Goes home past the menu, so the next round opens menu and list afresh with the new MP.
    list->closeAction();
    step();
  }
}

TEST_F(SkillList, TheWheelScrollsTheListAndABuyLeavesItWhereItWas) {
  setMP(100000);
  SkillBuyLayer* list = openList(SkillBuyLayer::kAdventureList);
  ASSERT_NE(list, nullptr);
  engine::TableView* table = list->getTable();
  // A minimum offset below 0 means the rows overflow the view; otherwise there would be nothing to
  // scroll.
  ASSERT_LT(table->minContainerOffset().y, 0) << "the fixture's rows are taller than the list";
  // The offset runs from this minimum at the top of the list up to 0 at the bottom.
  EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y) << "the top first";
  engine::ScrollView* wheeled = engine::ScrollView::viewAt(engine::Vec2(320, 300));
  ASSERT_EQ(wheeled, table) << "the wheel over the rows turns this list";
  EXPECT_TRUE(wheeled->scrollByWheel(-1));
  step();
  // Strictly between both ends, so a buy that threw the list back to its top or bottom would be
  // noticed.
  const float offset = table->getContentOffset().y;
  EXPECT_GT(offset, table->minContainerOffset().y);
  EXPECT_LT(offset, 0);
  // The row above the target: wholly in view, its strip buttons too.
  const std::size_t target = static_cast<std::size_t>(PowerUpEventList::getInstanc()->getCount() - 2);
  SkillCell* cell = skillRow(list, target);
  ASSERT_NE(cell, nullptr);
  tapRow(cell);
  tapOn(cell->getGetButton());
  EXPECT_TRUE(GameData::sharedInstance()->getEventIsUnlockFromID(static_cast<int>(target) + 1));
  // The restored offset loses its fraction towards zero: -123.6 becomes -123, not -124.
  EXPECT_FLOAT_EQ(table->getContentOffset().y, std::trunc(offset));
  EXPECT_TRUE(skillRow(list, target)->isUnlocked());
}

TEST_F(SkillList, AFoodPowerUpMakesItsFoodsDrawable) {
  setMP(100000);
  SkillBuyLayer* list = openList(SkillBuyLayer::kFoodList);
  ASSERT_NE(list, nullptr);
  const int last = PowerUpFoodList::getInstance()->getCount() - 1;
  SkillCell* cell = skillRow(list, static_cast<std::size_t>(last));
  ASSERT_NE(cell, nullptr);
  // Id and price are taken before the tap, so the checks below use what was on sale.
  const int foodId = cell->getId();
  const int price = cell->getPrice();
  // Asks FoodManager for its list on each call, so the same check serves before and after the buy.
  // A food belongs to the bought group when its level equals the row's food id.
  auto levelDrawable = [&] {
    for (const auto& food : FoodManager::getInstance()->getCurrentList()) {
      if (food->getLevel() == foodId) return true;
    }
    return false;
  };
  // Must be false first, or the same check after the buy would prove nothing.
  EXPECT_FALSE(levelDrawable());
  tapRow(cell);
  tapOn(cell->getGetButton());
  EXPECT_TRUE(levelDrawable()) << "the foods of the bought group drift onto the home screen from now on";
  EXPECT_NE(savedFile("food_skill_data").find("<key>food_id_" + std::to_string(foodId) + "</key>"), std::string::npos);
  EXPECT_EQ(TolpiManager::getInstance()->getMp(), 100000 - price);
  // The host calls were not cleared in this test, so the last alert is examined rather than their
  // number.
  const auto alert = env_.host().callsNamed("showAlert");
  ASSERT_FALSE(alert.empty());
  EXPECT_EQ(alert.back().args[2], text(cell->getNameLabel()) + "が出現するようになりました！");
}

}  // namespace
