// TutorialModal: each topic's picture and close notification, the grow-in and the close, the
// close button under a real tap, and a rendered frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/renderer.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "intro/TutorialModal.h"

namespace {

using ShowOp = void (TutorialModal::*)(engine::Node*);

// Ties one show method to the picture and the notification name it must produce, so a single loop
// can run the same checks over the six topics.
struct Topic {
  const char* name;
  ShowOp show;
  const char* picture;
  const char* notification;
};

// The table is a function-local static, built on the first call and shared by SetUp() and the
// tests that follow.
const std::vector<Topic>& topics() {
  static const std::vector<Topic> table = {
      {"start", &TutorialModal::showStartTutorialOnLayer, "popover_bg_tutorial_start-hd.png",
       "NotifTutorialPopupStart"},
      {"rankup", &TutorialModal::showRankupTutorialOnLayer, "popover_bg_tutorial_evolution-hd.png",
       "NotifTutorialPopupRankup"},
      {"fever", &TutorialModal::showFeverTutorialOnLayer, "popover_bg_tutorial_fever-hd.png",
       "NotifTutorialPopupFever"},
      {"event", &TutorialModal::showEventTutorialOnLayer, "popover_bg_tutorial_event-hd.png",
       "NotifTutorialPopupEvent"},
      {"skill", &TutorialModal::showSkillTutorialOnLayer, "popover_bg_tutorial_skill-hd.png",
       "NotifTutorialPopupSkill"},
      {"dead", &TutorialModal::showDeadTutorialOnLayer, "popover_bg_tutorial_dead-hd.png",
       "NotifTutorialPopupDead"},
  };
  return table;
}

// Counts the close notifications by name. It listens for the whole table and not just the topic on
// show, so a popup that posts another topic's name is noticed too.
class TutorialModalTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    for (const Topic& t : topics()) {
      // The callback captures this, and the fixture is also the observer key that TearDown() uses
      // to remove all six registrations at once.
      engine::NotificationCenter::instance().addObserver(
          this, t.notification, [this](const engine::Notification& n) { posted_[n.name]++; });
    }
  }
  void TearDown() override {
    // Must come before the fixture dies: a registration left in the shared center would call into
    // a destroyed posted_.
    engine::NotificationCenter::instance().removeAllObservers(this);
    ScreenFixture::TearDown();
  }
  // Sums over the names. Reading posted_[name] in a test inserts a zero entry for an absent name,
  // which leaves this total unchanged.
  int totalPosted() const {
    int total = 0;
    for (const auto& [name, count] : posted_) total += count;
    return total;
  }

  std::map<std::string, int> posted_;
};

// The close button's place in the world: menu at a quarter of the window height inside the
// container, whose lower edge sits 40 above the window's (it is raised by 40).
const engine::Vec2 kCloseButton(320, 1136 * 0.25f + 40);

TEST_F(TutorialModalTest, EachTopicShowsItsPictureAndPostsItsNotificationOnceOnClose) {
  for (const Topic& t : topics()) {
    SCOPED_TRACE(t.name);
    // The six topics share one fixture instance, so counts from the previous round have to go
    // first.
    posted_.clear();
    TutorialModal* popup = TutorialModal::create();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCloseNotification(), "");
    (popup->*t.show)(owner_);
    EXPECT_EQ(popup->getCloseNotification(), t.notification);
    EXPECT_EQ(popup->getParent(), owner_);
    // The largest int, so no sibling in the owner can have a higher z-order.
    EXPECT_EQ(popup->getZOrder(), 2147483647);

    engine::Node* container = popup->getChildByTag(1122);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container, popup->getContainer());
    EXPECT_EQ(container->getZOrder(), 1000);
    EXPECT_EQ(container->getContentSize(), engine::Size(640, 1136));
    // The container's centre: half of 1136 is 568, raised by 40 gives 608.
    EXPECT_EQ(container->getPosition(), engine::Vec2(320, 608));
    auto* clear = dynamic_cast<engine::Sprite*>(container);
    ASSERT_NE(clear, nullptr) << "the container is the clear.png sprite";
    EXPECT_EQ(clear->getTexture()->getName(), "clear.png");

    auto* picture = dynamic_cast<engine::Sprite*>(container->getChildByTag(1234));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->getName(), t.picture);
    // Relative to the container, so the picture's centre lands at 568 + 40 = 608 in the window.
    EXPECT_EQ(picture->getPosition(), engine::Vec2(320, 568));

    // 24 steps are the 0.4 s of the grow-in at 60 steps a second. The tap waits for the end, when
    // the button has its full size and final place.
    steps(24);
    ASSERT_EQ(totalPosted(), 0);
    tap(kCloseButton);
    EXPECT_EQ(posted_[t.notification], 1);
    EXPECT_EQ(totalPosted(), 1) << "only its own notification";
    EXPECT_EQ(engine::Audio::instance().lastEffect(), "sounds/se_cancel.mp3");

    // A second tap while it shrinks, and a direct call, change nothing.
    steps(6);
    tap(kCloseButton);
    popup->clickbtn(nullptr);
    steps(18);
    EXPECT_EQ(totalPosted(), 1);
    // The close removes the container but leaves the popup itself attached to its owner.
    EXPECT_EQ(popup->getChildrenCount(), 0u);
    EXPECT_EQ(popup->getParent(), owner_);
    // The popup does not detach itself, so without this the next topic would open with the old one
    // still in owner_.
    popup->removeFromParent();
  }
}

TEST_F(TutorialModalTest, DimAndContainerReachTheirEndsTogetherIn04SecondsBothWays) {
  TutorialModal* popup = TutorialModal::create();
  popup->showFeverTutorialOnLayer(owner_);
  engine::Node* container = popup->getContainer();
  EXPECT_EQ(container->getScale(), 0.0f);
  EXPECT_EQ(popup->getOpacity(), 0);
  // One step short of the end, to catch an animation that finishes early; the next step must land
  // exactly on the final values.
  steps(23);
  EXPECT_LT(popup->getOpacity(), 80);
  steps(1);
  EXPECT_EQ(popup->getOpacity(), 80);
  EXPECT_FLOAT_EQ(container->getScale(), 1.0f);

  // Calls the handler directly, so the timing below starts from this line and does not depend on a
  // tap.
  popup->clickbtn(nullptr);
  EXPECT_EQ(posted_["NotifTutorialPopupFever"], 1) << "posted at the start of the close";
  EXPECT_EQ(popup->getChildrenCount(), 1u);
  steps(23);
  EXPECT_GT(popup->getOpacity(), 0);
  EXPECT_GT(container->getScale(), 0.0f);
  EXPECT_EQ(popup->getChildrenCount(), 1u);
  steps(1);
  EXPECT_EQ(popup->getOpacity(), 0);
  EXPECT_EQ(container->getScale(), 0.0f);
  EXPECT_EQ(popup->getChildrenCount(), 0u);
  EXPECT_EQ(popup->getParent(), owner_);
}

TEST_F(TutorialModalTest, TheCloseSoundFollowsTheSoundSetting) {
  // Set before the popup closes. With sound off the notification must still go out; only the
  // effect is dropped.
  engine::Settings::instance().setBool("setting_sound", false);
  TutorialModal* popup = TutorialModal::create();
  popup->showSkillTutorialOnLayer(owner_);
  steps(24);
  tap(kCloseButton);
  EXPECT_EQ(posted_["NotifTutorialPopupSkill"], 1);
  EXPECT_EQ(engine::Audio::instance().effectsPlayed(), 0u);
}

TEST_F(TutorialModalTest, ATapBesideTheButtonDoesNotClose) {
  TutorialModal* popup = TutorialModal::create();
  popup->showDeadTutorialOnLayer(owner_);
  steps(24);
  // The button is at y = 1136 * 0.25 + 40 = 324. This point has the same x but is 376 higher; the
  // next one is near the lower left corner.
  tap(engine::Vec2(320, 700));
  tap(engine::Vec2(40, 40));
  // Longer than the 24 steps of a close, so a close started by mistake would have removed the
  // container by now.
  steps(30);
  EXPECT_EQ(totalPosted(), 0);
  EXPECT_EQ(popup->getChildrenCount(), 1u);
}

TEST_F(TutorialModalTest, RenderedFrameShowsThePictureOverTheDimmedScreen) {
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  TutorialModal* popup = TutorialModal::create();
  popup->showFeverTutorialOnLayer(owner_);
  steps(24);
  renderer->renderFrame();
  EXPECT_TRUE(renderer->savePNG(shotPath("tutorial_fever.png")));

  // Pixels from the top left: the white owner dimmed by black at 80/255 outside the picture...
  const engine::Color4B corner = renderer->pixelAt(10, 10);
  // Black at 80/255 over white leaves 255 * (1 - 80/255) = 175. The tolerance of 2 allows for
  // rounding in the blend.
  EXPECT_NEAR(corner.r, 255 - 80, 2);
  EXPECT_NEAR(corner.g, 255 - 80, 2);
  // ...the fever picture's fill in its middle (centre 568 + 40 above the bottom)...
  const engine::Color4B middle = renderer->pixelAt(320, 1136 - 700);
  EXPECT_EQ(middle, engine::Color4B(220, 60, 140, 255));
  // ...and the close button's red beside its white cross.
  const engine::Color4B button = renderer->pixelAt(320 + 30, 1136 - static_cast<int>(kCloseButton.y));
  EXPECT_EQ(button, engine::Color4B(200, 30, 30, 255));

  popup->clickbtn(nullptr);
  steps(24);
  renderer->renderFrame();
  // The popup is still in the owner, but its opacity is back to 0, so the plain white shows again.
  EXPECT_EQ(renderer->pixelAt(320, 1136 - 700), engine::Color4B(255, 255, 255, 255)) << "nothing left over";
}

}  // namespace
