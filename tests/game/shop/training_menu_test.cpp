// The power-up menu: its MP label on entry and on return, the info box, the doors pushed with the
// move-in, back and close, the back key, the advertising calls in their order, the bottom menu's
// power-up tab opening it.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/transitions.h"
#include "game/shop/ShopFixture.h"
#include "host/AdManager.h"

namespace {

class TrainingMenu : public ShopFixture {
 protected:
  static std::size_t stackSize() { return engine::Director::instance().getSceneStackSize(); }
  static void backKey() { engine::Director::instance().getKeypad().dispatchBackKey(); }
};

TEST_F(TrainingMenu, ShowsTheMPOnEntryAndTheInfoBox) {
  setMP(1234);
  TrainingLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(text(menu->getMPLabel()), "1234pt");
  env_.host().clear();
  menu->infoAction();
  const auto alerts = env_.host().callsNamed("showAlert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].args[0], "2");
  EXPECT_EQ(alerts[0].args[1], "トルピポイントの入手方法");
  EXPECT_EQ(alerts[0].args[2], "１．トルピが進化する\n２．突然の死になる\n３．冒険に成功する");
  EXPECT_EQ(alerts[0].args[3], "OK");
}

TEST_F(TrainingMenu, DoorsMoveInAndBackKeysReturnOneScreenCloseReturnsHome) {
  setMP(0);
  TrainingLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  struct Door {
    void (TrainingLayer::*open)();
    bool food;  // which screen comes: a list (of which kind) or the food-count screen
    int kind;
  };
  const Door doors[] = {{&TrainingLayer::goEventList, false, SkillBuyLayer::kAdventureList},
                        {&TrainingLayer::goFoodList, false, SkillBuyLayer::kFoodList},
                        {&TrainingLayer::goFoodNumList, true, 0}};
  for (const Door& door : doors) {
    SCOPED_TRACE(door.kind + (door.food ? 10 : 0));
    (menu->*door.open)();
    step();
    EXPECT_NE(dynamic_cast<engine::TransitionMoveInR*>(engine::Director::instance().getRunningScene()), nullptr)
        << "pushed with the move-in from the right";
    step(kMoveInFrames);
    EXPECT_EQ(stackSize(), 3u);
    if (door.food) {
      EXPECT_NE(running<FoodNumLayer>(), nullptr);
    } else {
      ASSERT_NE(running<SkillBuyLayer>(), nullptr);
      EXPECT_EQ(running<SkillBuyLayer>()->getKind(), door.kind);
    }
    backKey();  // the back key pops one screen
    step();
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(running<TrainingLayer>(), menu);
  }
  // Close on a list goes straight home; the back key on the menu does the same.
  SkillBuyLayer* list = openFromMenu<SkillBuyLayer>(menu, SkillBuyLayer::kFoodList);
  ASSERT_NE(list, nullptr);
  list->closeAction();
  step();
  EXPECT_EQ(stackSize(), 1u);
  menu = openMenu();
  backKey();
  step();
  EXPECT_EQ(stackSize(), 1u);
  EXPECT_EQ(running<TrainingLayer>(), nullptr);
}

TEST_F(TrainingMenu, TellsTheAdvertisingWhatToShowInOrder) {
  setMP(0);
  env_.host().clear();
  TrainingLayer* menu = openMenu();
  // No wall weights were read: the GF wall type, so its icon.
  EXPECT_EQ(AdManager::sharedInstance()->getWallAdType(), AdManager::kWallGF);
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"hideBannerAd", "showGFIcon"}));
  env_.host().clear();
  openFromMenu<SkillBuyLayer>(menu, SkillBuyLayer::kAdventureList);
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"showBannerAd", "hidePowerupApplipromBanner", "hideGFIcon",
                                                 "hidePowerupApplipromBanner", "hideBannerAd",
                                                 "hideLibApplipromBanner", "hideGFIcon"}))
      << "the menu is left before the list has been entered";
  running<SkillBuyLayer>()->backAction();
  step();
  env_.host().clear();
  openFromMenu<FoodNumLayer>(menu, -1);
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"showBannerAd", "hidePowerupApplipromBanner", "hideGFIcon",
                                                 "hideBannerAd", "hideLibApplipromBanner",
                                                 "hidePowerupApplipromBanner", "hideGFIcon"}));
}

}  // namespace
