// The story played through without a tap: the pictures and their timing, the egg, the mask, the
// 40 s scroll under its tag, the hidden banner and the story music, and the 2.0 s white fade to
// the home screen 46.7 s after the story appears.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/sprite.h"
#include "engine/transitions.h"
#include "game/support/ScreenFixture.h"
#include "home/GameLayer.h"
#include "intro/StoryLayer.h"

namespace {

class StorySequenceTest : public AppFixture {
 protected:
  // Runs a fresh story scene; it appears in the first frame.
  StoryLayer* runStory() {
    engine::Director::instance().runWithScene(StoryLayer::scene());
    app_->step();
    return app_->runningLayer<StoryLayer>();
  }
  // Advances to `t` seconds after the story appeared.
  void until(double t) {
    while (elapsed_ < static_cast<int>(std::lround(t * 60))) {
      app_->step();
      ++elapsed_;
    }
  }
  // The direct child (or grandchild) sprite showing `image`, or null.
  static engine::Sprite* sprite(engine::Node* root, const std::string& image) {
    for (const auto& child : root->getChildren()) {
      engine::NodeProperties props;
      child->describe(props);
      if (props["image"] == image) return dynamic_cast<engine::Sprite*>(child.get());
      if (engine::Sprite* inner = sprite(child.get(), image)) return inner;
    }
    return nullptr;
  }
  void shot(const char* name) {
    app_->renderer().renderFrame();
    app_->renderer().savePNG(AppHarness::shotPath(name));
  }

  int elapsed_ = 0;
};

TEST_F(StorySequenceTest, PlaysThroughToTheHomeScreen) {
  StoryLayer* story = runStory();
  ASSERT_NE(story, nullptr);
  RecordingHost& host = app_->host();
  EXPECT_EQ(host.count("hideBannerAd"), 1);
  EXPECT_EQ(engine::Audio::instance().currentMusic(), "sounds/bgm_story.mp3");

  engine::Sprite* view1 = sprite(story, "story_img_01-hd.png");
  engine::Sprite* egg = sprite(story, "story_img_egg-hd.png");
  ASSERT_NE(view1, nullptr);
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->getParent(), view1);
  EXPECT_EQ(view1->getPosition(), engine::Vec2(320, 568));
  EXPECT_EQ(egg->getPosition(), engine::Vec2(320, -egg->getContentSize().height));
  ASSERT_NE(story->getSkipMenu(), nullptr);
  EXPECT_EQ(story->getSkipMenu()->getPosition(), engine::Vec2(540, 160));
  EXPECT_EQ(story->getSkipMenu()->getZOrder(), StoryLayer::kSkipZOrder);
  shot("story-0.0.png");

  until(0.7);
  EXPECT_NEAR(egg->getPositionY(), -egg->getContentSize().height, 0.5) << "the egg waits 0.7 s";
  until(2.0);
  EXPECT_GT(egg->getPositionY(), 0);
  {
    // Ease-out of rate 1.2: the rise so far is the elapsed fraction to the power 1 / 1.2.
    const double start = -egg->getContentSize().height;
    const double fraction = std::pow((2.0 - 0.7) / 2.5, 1.0 / 1.2);
    EXPECT_NEAR(egg->getPositionY(), start + (526 - start) * fraction, 2.0);
  }
  shot("story-2.0.png");
  until(3.2 - 1.0 / 60);
  EXPECT_LT(egg->getPositionY(), 526);
  EXPECT_EQ(sprite(story, "story_img_02-hd.png"), nullptr) << "view 2 comes when the egg is up";
  until(3.2);
  EXPECT_NEAR(egg->getPositionY(), 526, 0.01);

  // Views 2 to 5, then the mask, each fading in over 0.7 s above the ones before.
  const std::vector<std::pair<const char*, double>> fades = {{"story_img_02-hd.png", 3.2},
                                                             {"story_img_03-hd.png", 3.9},
                                                             {"story_img_04-hd.png", 4.6},
                                                             {"story_img_05-hd.png", 5.3},
                                                             {"story_img_mask-hd.png", 6.0}};
  int lastZ = 0;
  for (const auto& [image, start] : fades) {
    SCOPED_TRACE(image);
    until(start + 0.35);
    engine::Sprite* view = sprite(story, image);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPosition(), engine::Vec2(320, 568));
    EXPECT_NEAR(view->getOpacity(), 127, 8) << "half way through its fade";
    EXPECT_GE(view->getZOrder(), lastZ);
    lastZ = view->getZOrder();
    until(start + 0.7);
    EXPECT_EQ(view->getOpacity(), 255);
  }
  EXPECT_EQ(lastZ, StoryLayer::kMaskZOrder);
  shot("story-5.0.png");

  // The text: anchored at its top, from 420 below the centre until its bottom edge reaches the
  // top of the window, in 40 s, under tag 10, below the mask.
  engine::Sprite* text = story->getScrollText();
  ASSERT_NE(text, nullptr);
  const float height = text->getContentSize().height;
  EXPECT_EQ(text->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
  EXPECT_EQ(text->getZOrder(), 0);
  EXPECT_NEAR(text->getPositionY(), 148, 0.5);
  EXPECT_NE(text->getActionByTag(StoryLayer::kScrollActionTag), nullptr);
  until(6.7 + 20);
  EXPECT_NEAR(text->getPositionY(), 148 + (1136 + height - 148) / 2, 1.0) << "a steady scroll";
  shot("story-26.7.png");
  until(46.7 - 1.0 / 60);
  EXPECT_EQ(app_->runningLayer<StoryLayer>(), story) << "still the story just before 46.7 s";
  EXPECT_EQ(host.count("showBannerAd"), 0) << "the banner stays hidden while the story plays";

  until(46.7);
  auto* fade = dynamic_cast<engine::TransitionFade*>(app_->running());
  ASSERT_NE(fade, nullptr) << "the fade starts at 46.7 s";
  EXPECT_FLOAT_EQ(fade->getDuration(), 2.0f);
  EXPECT_NEAR(text->getPositionY(), 1136 + height, 0.5);
  until(47.7);
  shot("story-fade-white.png");
  // Half way through the fade the screen is the fade colour: white.
  const engine::Color4B middle = app_->renderer().pixelAt(320, 568);
  EXPECT_GE(middle.r, 245);
  EXPECT_GE(middle.g, 245);
  EXPECT_GE(middle.b, 245);
  until(48.7 - 1.0 / 60);
  EXPECT_EQ(app_->running(), fade) << "the fade lasts 2.0 s";
  until(48.7);
  EXPECT_NE(app_->runningLayer<GameLayer>(), nullptr);
  EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);
  EXPECT_GE(host.count("showBannerAd"), 1) << "the home screen shows the banner";
}

}  // namespace
