// A minute on the home screen with swipes across the band, rendered by the software renderer and
// saved to <build>/test-shots/ for a look: once with the test pictures and once with the game's
// generated assets (skipped when they are not built). The run also has to feed the creature.
#include <filesystem>
#include <memory>

#include "engine/label.h"
#include "engine/seams.h"
#include "game/support/ScreenFixture.h"
#include "rules/TolpiManager.h"

namespace {

class HomeLook : public HomeFixture {
 protected:
  /// A sweep across the band at height y over one second, one move per frame.
  void sweep(float y, bool leftToRight) {
    const float from = leftToRight ? 20 : 620, to = leftToRight ? 620 : 20;
    touch().touchBegan(1, {from, y});
    for (int i = 1; i <= 60; ++i) {
      step();
      touch().touchMoved(1, {from + (to - from) * i / 60.0f, y});
    }
    touch().touchEnded(1, {to, y});
  }

  void runMinute(const std::string& prefix) {
    engine::Random::install(std::make_unique<engine::SeededRandom>(1234));
    UserDefaultManager::setLastFoodNumAndDate(12);
    // The start of a long rank, so a minute of feeding ends no rank (evolution has its own look).
    TolpiManager* status = TolpiManager::getInstance();
    status->setLevel(5);
    status->setWeight(status->getReqWeightWithLevel(5));
    GameLayer* home = runHome();
    ASSERT_NE(home, nullptr);
    const int startWeight = status->getWeight();
    const float startBar = home->statusLayer->getWeightBar()->getPercentage();
    const int startLevel = status->getLevel();
    int labelsSeen = 0, bubblesSeen = 0, shot = 0;
    auto look = [&] {
      for (const auto& child : home->getChildren()) {
        if (child->getZOrder() == 13 && dynamic_cast<engine::LabelTTF*>(child.get())) ++labelsSeen;
        if (child->getZOrder() == 5 || child->getZOrder() == 15) ++bubblesSeen;
      }
    };
    auto screenshot = [&] {
      renderer_->renderFrame();
      EXPECT_TRUE(renderer_->savePNG(shotPath(prefix + "_" + std::to_string(shot++) + ".png")));
    };
    const float rows[] = {450, 550, 650, 750, 500, 700};
    for (int second = 0; second < 60; ++second) {
      if (second % 10 == 3) {
        sweep(rows[(second / 10) % 6], (second / 10) % 2 == 0);
        // Mid-gulp and with the labels rising.
        step(20);
        screenshot();
        step(40 - 20 - 1);
      } else {
        step(60);
      }
      look();
      if (second == 0 || second == 59) screenshot();
    }
    EXPECT_GT(status->getWeight(), startWeight) << "the swipes fed the creature";
    // The bar fills, or it filled and began again at the next rank.
    EXPECT_TRUE(home->statusLayer->getWeightBar()->getPercentage() > startBar || status->getLevel() > startLevel);
    EXPECT_GT(labelsSeen, 0) << "weight labels rose";
    EXPECT_GT(bubblesSeen, 0) << "bubbles rose";
  }
};

TEST_F(HomeLook, AMinuteOfSwipesWithTheTestPictures) { runMinute("home_fixture"); }

TEST_F(HomeLook, AMinuteOfSwipesWithTheGameAssets) {
  const std::string assets = TOLPI_ASSETS_DIR;
  if (!std::filesystem::exists(assets + "/home_bg_1-hd.png") ||
      !std::filesystem::exists(assets + "/textures/tolpi_texture.plist")) {
    GTEST_SKIP() << "the game's pictures are not generated in " << assets;
  }
  engine::FontRegistry::instance().reset();
  engine::FileUtils::instance().setSearchPaths({assets});
  runMinute("home_assets");
}

TEST_F(HomeLook, AFeverWithItsFoodRainWithTheGameAssets) {
  const std::string assets = TOLPI_ASSETS_DIR;
  if (!std::filesystem::exists(assets + "/home_icon_exclamation-hd.png")) {
    GTEST_SKIP() << "the game's pictures are not generated in " << assets;
  }
  engine::FontRegistry::instance().reset();
  engine::FileUtils::instance().setSearchPaths({assets});
  engine::Random::install(std::make_unique<engine::SeededRandom>(99));  // foods rain all over
  UserDefaultManager::setLastFoodNumAndDate(8);
  TolpiManager::getInstance()->setLevel(3);
  GameLayer* home = runHome();
  ASSERT_NE(home, nullptr);
  home->showFeverObject();
  seconds(2);
  renderer_->renderFrame();
  EXPECT_TRUE(renderer_->savePNG(shotPath("home_fever_turtle.png")));
  home->startFever();
  step(6);
  renderer_->renderFrame();
  EXPECT_TRUE(renderer_->savePNG(shotPath("home_fever_start.png")));
  seconds(4);
  renderer_->renderFrame();
  EXPECT_TRUE(renderer_->savePNG(shotPath("home_fever_rain.png")));
  EXPECT_GT(home->foods.size(), 8u + 10u) << "the rain";
}

}  // namespace
