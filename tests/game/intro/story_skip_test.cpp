// "skip" at any step of the story: one white fade of 2.0 s to a new home screen, and only one,
// even when the story would have ended during the fade.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/transitions.h"
#include "game/support/ScreenFixture.h"
#include "home/GameLayer.h"
#include "intro/StoryLayer.h"

namespace {

class StorySkipTest : public AppFixture {};

TEST_F(StorySkipTest, SkipAtAnyStepFadesOnceToTheHomeScreen) {
  const engine::Vec2 skip(540, 160);
  // Before the egg moves, while it rises, during the fades, the mask, the scroll, and 0.1 s
  // before the story would end by itself.
  for (double at : {0.1, 2.0, 3.5, 6.3, 20.0, 46.6}) {
    SCOPED_TRACE(at);
    engine::Director::instance().reset();
    engine::Director::instance().runWithScene(StoryLayer::scene());
    app_->step();
    StoryLayer* story = app_->runningLayer<StoryLayer>();
    ASSERT_NE(story, nullptr);
    app_->step(static_cast<int>(std::lround(at * 60)));
    ASSERT_EQ(app_->runningLayer<StoryLayer>(), story);

    app_->tap({320, 700});  // anywhere else: nothing
    app_->step();
    ASSERT_EQ(app_->runningLayer<StoryLayer>(), story);

    app_->tap(skip);
    EXPECT_TRUE(story->hasRouted());
    app_->step();
    auto* fade = dynamic_cast<engine::TransitionFade*>(app_->running());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 2.0f);
    app_->step(119);
    EXPECT_EQ(app_->running(), fade);
    app_->step();
    ASSERT_NE(app_->runningLayer<GameLayer>(), nullptr);
    engine::Scene* home = app_->running();
    app_->seconds(3);
    EXPECT_EQ(app_->running(), home) << "no second route";
  }
}

TEST_F(StorySkipTest, SkipButtonLooksLikeTheGame) {
  engine::Director::instance().runWithScene(StoryLayer::scene());
  app_->step();
  StoryLayer* story = app_->runningLayer<StoryLayer>();
  ASSERT_NE(story, nullptr);
  engine::Menu* menu = story->getSkipMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->getChildrenCount(), 1u);
  auto* item = dynamic_cast<engine::MenuItemLabel*>(menu->getChildren()[0].get());
  ASSERT_NE(item, nullptr);
  auto* label = dynamic_cast<engine::LabelTTF*>(item->getLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "skip");
  EXPECT_FLOAT_EQ(label->getFontSize(), 40);
  EXPECT_EQ(label->getColor(), engine::Color3B::white());
  // The label is drawn in white at the button's place, over the pictures.
  auto whitePixels = [&] {
    app_->renderer().renderFrame();
    int white = 0;
    for (int x = 500; x < 580; ++x) {
      for (int y = 1136 - 180; y < 1136 - 140; ++y) {
        const engine::Color4B p = app_->renderer().pixelAt(x, y);
        white += p.r > 240 && p.g > 240 && p.b > 240;
      }
    }
    return white;
  };
  const int shown = whitePixels();
  menu->setVisible(false);
  const int hidden = whitePixels();
  EXPECT_GT(shown - hidden, 40);
}

}  // namespace
