// PushedScreenLayer: screens pushed over a root scene, left by their buttons and the back key,
// claiming the touches meant for them; with the game's header and button pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/director.h"
#include "engine/input.h"
#include "engine/menu.h"
#include "engine/renderer.h"
#include "game/support/ScreenFixture.h"
#include "ui/PushedScreenLayer.h"

namespace {

using Buttons = PushedScreenLayer::Buttons;
using engine::Director;

// The smallest screen that can be built. The button choice goes through the constructor into a
// member because init takes no arguments, and init hands it to initScreen with the screen colour.
// setTitle is made public so that the tests can call it.
class TestScreen : public PushedScreenLayer {
 public:
  explicit TestScreen(Buttons buttons) : buttons_(buttons) {}
  static TestScreen* create(Buttons buttons) { return engine::create<TestScreen>(buttons); }
  bool init() override { return initScreen(kScreenColor, buttons_); }
  using PushedScreenLayer::setTitle;

 private:
  Buttons buttons_;
};

// Stands for the home screen beneath: an all-touches layer and a menu button at (320, 400).
class HomeStandIn : public engine::Layer {
 public:
  static HomeStandIn* create() { return engine::create<HomeStandIn>(); }
  bool init() override {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    auto* item = engine::MenuItem::create([this](engine::Ref*) { ++menuTaps; });
    // The item has no picture to take a size from, so one is set. A tap at (320, 400) then hits it
    // and one at (20, 20) misses.
    item->setContentSize(engine::Size(100, 100));
    item->setPosition(320, 400);
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(0, 0);
    addChild(menu);
    return true;
  }
  void onTouchesBegan(const engine::TouchList& touches) override {
    // One call may carry several touches, so the list's size is added and not 1.
    layerTouches += static_cast<int>(touches.size());
  }
  int layerTouches = 0;
  int menuTaps = 0;
};

class PushedScreenTest : public ScreenFixture {
 protected:
  void SetUp() override {
    // The base fixture runs first, so the scene exists and TearDown has something to undo even
    // when the test is skipped below.
    ScreenFixture::SetUp();
    // The header picture stands for the whole set of generated assets; skipping in SetUp also
    // skips the test body.
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/" + PushedScreenLayer::kHeaderImage))
      GTEST_SKIP() << "the game's assets are not generated in " << TOLPI_ASSETS_DIR;
    engine::FileUtils::instance().setSearchPaths({TOLPI_ASSETS_DIR});
  }
  // Pushes a new screen (no transition) and lets the change apply.
  static TestScreen* push(Buttons buttons) {
    TestScreen* screen = TestScreen::create(buttons);
    // ASSERT_NE cannot be used here, because it returns without a value and this function returns
    // a pointer.
    EXPECT_NE(screen, nullptr);
    // The push is a request that the next step carries out, hence the step before returning.
    Director::instance().pushScene(PushedScreenLayer::sceneOf(screen));
    steps(1);
    return screen;
  }
  // The centre of a header button in world space (its menu sits at the origin).
  static engine::Vec2 centreOf(engine::Menu* menu) {
    EXPECT_NE(menu, nullptr);
    // The box is in the menu's coordinates. They match the world while the screen's scene stands
    // at x 0, so this does not suit a screen that is still sliding in.
    const engine::Rect box = menu->getChildren().front()->getBoundingBox();
    return engine::Vec2(box.getMidX(), box.getMidY());
  }
  // The root scene is counted, so 1 means that no screen is pushed.
  static std::size_t stackSize() { return Director::instance().getSceneStackSize(); }
  // The key goes through the shared keypad dispatcher and not to a chosen screen, so the tests
  // also cover which screen answers it.
  static void backKey() { Director::instance().getKeypad().dispatchBackKey(); }
};

TEST_F(PushedScreenTest, HeaderButtonsAndTitleHangFromTheTopOfTheWindow) {
  TestScreen* screen = push(Buttons::BackAndClose);
  engine::Sprite* title = screen->setTitle("status_title@2x.png");
  ASSERT_NE(title, nullptr);

  EXPECT_EQ(screen->getContentSize(), engine::Size(640, 1136));
  EXPECT_EQ(screen->getColor(), engine::Color3B(154, 225, 255));
  EXPECT_EQ(screen->getOpacity(), 255);
  ASSERT_NE(screen->getHeader(), nullptr);
  const engine::Rect header = screen->getHeader()->getBoundingBox();
  EXPECT_EQ(header.getMaxY(), 1136);
  EXPECT_EQ(header.getMidX(), 320);
  EXPECT_EQ(screen->getHeaderHeight(), header.size.height);
  EXPECT_EQ(title->getParent(), screen->getHeader());
  // The title is a child of the header, so its centre is given in the header's own coordinates and
  // not the window's.
  EXPECT_EQ(title->getPosition(), engine::Vec2(header.size.width / 2, header.size.height / 2));

  const engine::Rect close = screen->getCloseMenu()->getChildren().front()->getBoundingBox();
  // The close button ends 10 units from the right edge (640 - 10) and touches the top. The back
  // button starts 10 units from the left and hangs 20 below the top (1136 - 20).
  EXPECT_EQ(close.getMaxX(), 630);
  EXPECT_EQ(close.getMaxY(), 1136);
  const engine::Rect back = screen->getBackMenu()->getChildren().front()->getBoundingBox();
  EXPECT_EQ(back.getMinX(), 10);
  EXPECT_EQ(back.getMaxY(), 1116);
  // The buttons draw over the header.
  EXPECT_EQ(screen->getChildren().front().get(), screen->getHeader());

  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  renderer->renderFrame();
  EXPECT_TRUE(renderer->savePNG(shotPath("pushed_screen.png")));
  // This point lies below the header and clear of the buttons, so the layer's own colour shows.
  EXPECT_EQ(renderer->pixelAt(320, 700), engine::Color4B(154, 225, 255, 255));
}

TEST_F(PushedScreenTest, ATitleMayStandAnywhereOnTheLayer) {
  TestScreen* screen = push(Buttons::Close);
  // With a position given, the title becomes a child of the layer and not of the header, so the
  // position is in layer units: 1136 - 44 = 1092.
  engine::Sprite* title = screen->setTitle("skill_title-hd.png", engine::Vec2(228, 1136 - 44));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getParent(), screen);
  EXPECT_EQ(title->getPosition(), engine::Vec2(228, 1092));
  EXPECT_EQ(screen->setTitle("no_such_title.png"), nullptr);
}

struct LeaveCase {
  const char* name;
  Buttons buttons;
  enum { BackButton, CloseButton, BackKey } how;
  std::size_t stackAfter;  // of root, a first screen and the screen under test
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PushedScreenLeaveTest : public PushedScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PushedScreenLeaveTest, BackPopsOneScreenAndClosePopsToTheRoot) {
  const LeaveCase& c = GetParam();
  // The extra screen tells the two ways out apart: popping one scene leaves 2 and popping to the
  // root leaves 1. With a single pushed screen both would leave 1.
  TestScreen* first = push(Buttons::Close);
  TestScreen* screen = push(c.buttons);
  const engine::RefPtr<TestScreen> held(screen);  // a popped screen is released by the next step
  ASSERT_EQ(stackSize(), 3u);
  ASSERT_FALSE(first->isRunning());
  switch (c.how) {
    case LeaveCase::BackButton:
      tap(centreOf(screen->getBackMenu()));
      break;
    case LeaveCase::CloseButton:
      tap(centreOf(screen->getCloseMenu()));
      break;
    case LeaveCase::BackKey:
      backKey();
      break;
  }
  // The tap or key just asks for the change; the stack shrinks in this step.
  steps(1);
  EXPECT_EQ(stackSize(), c.stackAfter);
  EXPECT_FALSE(screen->isOnTop());
  if (c.stackAfter == 2) {
    EXPECT_TRUE(first->isRunning()) << "the screen beneath shows again";
  } else {
    EXPECT_EQ(Director::instance().getRunningScene(), scene_);
  }
}

// The back key acts as the back button where the screen has one, leaving 2, and as the close
// button where it has not, leaving 1. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Leaving, PushedScreenLeaveTest,
    ::testing::Values(LeaveCase{"BackButton", Buttons::BackAndClose, LeaveCase::BackButton, 2},
                      LeaveCase{"CloseButton", Buttons::BackAndClose, LeaveCase::CloseButton, 1},
                      LeaveCase{"BackKeyWithABackButton", Buttons::BackAndClose, LeaveCase::BackKey, 2},
                      LeaveCase{"BackKeyOnABackOnlyScreen", Buttons::Back, LeaveCase::BackKey, 2},
                      LeaveCase{"BackKeyWithoutABackButton", Buttons::Close, LeaveCase::BackKey, 1}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// Two requests before the scene changes leave only this screen, not the one beneath too.
TEST_F(PushedScreenTest, ASecondBackInTheSameFrameDoesNotPopTheScreenBeneath) {
  push(Buttons::Close);
  TestScreen* screen = push(Buttons::BackAndClose);
  // Four requests arrive before a single step. The first one wins and takes the stack from 3 to 2;
  // a second pop or the close button's pop to the root would leave 1.
  backKey();
  tap(centreOf(screen->getBackMenu()));
  backKey();
  tap(centreOf(screen->getCloseMenu()));
  steps(1);
  EXPECT_EQ(stackSize(), 2u);
}

TEST_F(PushedScreenTest, PushingSlidesTheScreenInFromTheRightIn02Seconds) {
  TestScreen* first = push(Buttons::Close);
  TestScreen* second = TestScreen::create(Buttons::BackAndClose);
  engine::Scene* incoming = PushedScreenLayer::sceneOf(second);
  PushedScreenLayer::pushWithMoveIn(incoming);
  steps(1);
  EXPECT_TRUE(Director::instance().isInTransition());
  // The incoming scene already counts as the top one while the slide is still running.
  EXPECT_EQ(Director::instance().getTopScene(), incoming);
  // 0.2 s is 12 steps. With the step above this makes 6, about half way, so the scene is between x
  // 640 and 0; the 7 that follow make 13.
  steps(5);
  EXPECT_GT(incoming->getPositionX(), 0);
  EXPECT_LT(incoming->getPositionX(), 640);
  steps(7);  // 0.2 s and one step to apply the end
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(incoming->getPositionX(), 0);
  EXPECT_TRUE(second->isRunning());
  EXPECT_FALSE(first->isRunning());
  EXPECT_EQ(stackSize(), 3u);
}

// While the new screen slides in both screens still run; only the new one answers the back key.
TEST_F(PushedScreenTest, TheBackKeyDuringTheMoveInLeavesOnlyTheScreenOnTop) {
  TestScreen* first = push(Buttons::Close);
  TestScreen* second = TestScreen::create(Buttons::BackAndClose);
  PushedScreenLayer::pushWithMoveIn(PushedScreenLayer::sceneOf(second));
  steps(3);
  ASSERT_TRUE(Director::instance().isInTransition());
  ASSERT_TRUE(first->isRunning());
  ASSERT_TRUE(second->isRunning());
  backKey();
  // Enough for the rest of the 12-step slide and for the pop to apply, whichever order they are
  // handled in.
  steps(15);
  EXPECT_EQ(stackSize(), 2u);
  EXPECT_TRUE(first->isOnTop());
  EXPECT_TRUE(first->isRunning());
}

// Shown over a running home layer, the screen takes every touch: on its buttons, and everywhere
// else; nothing reaches the layer or the menus beneath.
TEST_F(PushedScreenTest, TouchesMeantForTheScreenDoNotReachTheLayerBeneath) {
  HomeStandIn* home = HomeStandIn::create();
  owner_->addChild(home);
  // A baseline without the screen: the first tap goes to the menu button alone and the second to
  // the layer alone, so both counts become 1.
  tap(engine::Vec2(320, 400));
  tap(engine::Vec2(20, 20));
  ASSERT_EQ(home->layerTouches, 1);
  ASSERT_EQ(home->menuTaps, 1);

  TestScreen* screen = TestScreen::create(Buttons::BackAndClose);
  // Added beside the home layer and not pushed, so both run at once and compete for the same
  // touches.
  owner_->addChild(screen);
  tap(engine::Vec2(320, 400));
  tap(engine::Vec2(20, 20));
  tap(centreOf(screen->getCloseMenu()));
  // Disabled buttons must still not let a tap fall through to the home layer.
  screen->setHeaderButtonsEnabled(false);
  tap(centreOf(screen->getBackMenu()));
  EXPECT_EQ(home->layerTouches, 1);
  EXPECT_EQ(home->menuTaps, 1);
  EXPECT_FALSE(screen->isOnTop()) << "shown inside the root scene, it has nothing to go back to";

  // Once removed, the screen must give up its claim on touches, so both counts rise again.
  screen->removeFromParentAndCleanup(true);
  tap(engine::Vec2(320, 400));
  tap(engine::Vec2(20, 20));
  EXPECT_EQ(home->layerTouches, 2);
  EXPECT_EQ(home->menuTaps, 2);
}

TEST_F(PushedScreenTest, DisabledHeaderButtonsIgnoreTapsButTheBackKeyStillPops) {
  push(Buttons::Close);
  TestScreen* screen = push(Buttons::BackAndClose);
  screen->setHeaderButtonsEnabled(false);
  tap(centreOf(screen->getBackMenu()));
  tap(centreOf(screen->getCloseMenu()));
  steps(1);
  ASSERT_EQ(stackSize(), 3u);
  // The key does not pass through the menus, so disabling them leaves it working.
  backKey();
  steps(1);
  EXPECT_EQ(stackSize(), 2u);
}

TEST_F(PushedScreenTest, WithoutItsPicturesTheScreenStillLeavesByTheBackKey) {
  // The pictures cannot be found on this path. The screen is still created, but its header and
  // menus are null, so callers have to check those getters.
  engine::FileUtils::instance().setSearchPaths({env_.path("assets")});
  TestScreen* screen = push(Buttons::BackAndClose);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getHeader(), nullptr);
  EXPECT_EQ(screen->getHeaderHeight(), 0);
  EXPECT_EQ(screen->getBackMenu(), nullptr);
  EXPECT_EQ(screen->getCloseMenu(), nullptr);
  EXPECT_EQ(screen->setTitle("status_title@2x.png"), nullptr);
  backKey();
  steps(1);
  EXPECT_EQ(stackSize(), 1u);
}

TEST_F(PushedScreenTest, NoLayerMakesNoSceneAndNoPush) {
  EXPECT_EQ(PushedScreenLayer::sceneOf(nullptr), nullptr);
  // A null scene must be ignored; the stack keeps just the root.
  PushedScreenLayer::pushWithMoveIn(nullptr);
  steps(1);
  EXPECT_EQ(stackSize(), 1u);
}

}  // namespace
