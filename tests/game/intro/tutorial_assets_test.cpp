// The tutorials with the game's generated assets: every topic's picture and the close button
// load, and each topic is rendered to <build>/test-shots/ for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "intro/TutorialModal.h"
#include "ui/BaseLayer.h"

namespace {

class TutorialAssetsTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Skipped only while none of the tutorial pictures is generated yet; a partial set fails.
    bool any = false;
    // These are the names in the picture files: the topic the test calls "rankup" uses the
    // "evolution" picture.
    for (const char* topic : {"start", "evolution", "fever", "event", "skill", "dead"}) {
      any = any || std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/popover_bg_tutorial_" + topic +
                                           "-hd.png");
    }
    // Skipping returns from SetUp at once, so the search paths stay as they were and the test body
    // doesn't run.
    if (!any) GTEST_SKIP() << "the tutorial pictures are not generated in " << TOLPI_ASSETS_DIR;
    engine::FileUtils::instance().setSearchPaths({TOLPI_ASSETS_DIR, env_.path("assets")});
  }
};

TEST_F(TutorialAssetsTest, EveryTopicShowsItsPictureAndCloseButton) {
  using ShowOp = void (TutorialModal::*)(engine::Node*);
  struct Topic {
    const char* name;
    // A member pointer lets one loop drive all six show methods, each called on a fresh popup.
    ShowOp show;
    const char* picture;
  };
  const Topic topics[] = {
      {"start", &TutorialModal::showStartTutorialOnLayer, "popover_bg_tutorial_start-hd.png"},
      {"rankup", &TutorialModal::showRankupTutorialOnLayer, "popover_bg_tutorial_evolution-hd.png"},
      {"fever", &TutorialModal::showFeverTutorialOnLayer, "popover_bg_tutorial_fever-hd.png"},
      {"event", &TutorialModal::showEventTutorialOnLayer, "popover_bg_tutorial_event-hd.png"},
      {"skill", &TutorialModal::showSkillTutorialOnLayer, "popover_bg_tutorial_skill-hd.png"},
      {"dead", &TutorialModal::showDeadTutorialOnLayer, "popover_bg_tutorial_dead-hd.png"},
  };
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  // A real screen beneath: the base layer with its letterbox bars.
  BaseLayer* screen = BaseLayer::create();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getChildrenCount(), 2u) << "both letterbox bars load";
  owner_->addChild(screen);

  for (const Topic& t : topics) {
    SCOPED_TRACE(t.name);
    TutorialModal* popup = TutorialModal::create();
    (popup->*t.show)(screen);
    engine::Node* container = popup->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(container), nullptr) << "clear.png loads";
    // The picture is found by its tag; a missing child or one that isn't a sprite gives null and
    // stops the test at the next assert.
    auto* picture = dynamic_cast<engine::Sprite*>(container->getChildByTag(1234));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->getName(), t.picture);
    EXPECT_GT(picture->getContentSize().width, 0);

    // The menu is found by its type, not by a tag; if there were several, the last would be taken.
    engine::Menu* menu = nullptr;
    for (const auto& child : container->getChildren()) {
      if (auto* m = dynamic_cast<engine::Menu*>(child.get())) menu = m;
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u) << "the close button loads";

    steps(24);
    renderer->renderFrame();
    EXPECT_TRUE(renderer->savePNG(shotPath(std::string("tutorial_") + t.name + "_assets.png")));
    // The game's close button is hit where the layout puts it.
    int posted = 0;
    // The callback refers to posted, which lives for one pass of the loop, so the observer is
    // removed before the pass ends.
    engine::NotificationCenter::instance().addObserver(this, popup->getCloseNotification(),
                                                       [&](const engine::Notification&) { ++posted; });
    // Works out to (320, 324): the middle of the 640 wide screen, 40 above a quarter of its height
    // (284 + 40).
    tap(engine::Vec2(320, 1136 * 0.25f + 40));
    EXPECT_EQ(posted, 1);
    engine::NotificationCenter::instance().removeAllObservers(this);
    steps(24);
    popup->removeFromParent();
  }
}

}  // namespace
