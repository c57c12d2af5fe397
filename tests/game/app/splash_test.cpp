// The splash against scripted answers of the host's opening ad: when the ad is shown, when the
// game goes on, where it goes, and that it goes there exactly once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/SplashLayer.h"
#include "game/support/ChildProcess.h"
#include "game/support/ScreenFixture.h"
#include "save/UserDefaultManager.h"

namespace {

// One scripted launch and what it must lead to. runCase feeds the first two values to the app,
// whether it is a first launch and when the ad counts as loaded, and compares the rest with what
// it observes. Times are seconds counted in frames of 1/60 s from the frame after the splash
// appears, and adChecks is the number of checkAid calls made up to the frame of the route.
struct Case {
  const char* name;
  bool firstLaunch;
  double loadedAt;  // seconds after the splash appears; < 0: never
  double shownAt;   // < 0: the ad is never shown
  double routedAt;
  const char* destination;
  int adChecks;
};

// One launch, checked in a child process so that each launch starts fresh.
void runCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const int status = runInChildProcess([&] {
    AppHarness app;
    if (!c.firstLaunch) UserDefaultManager::finishFirstLaunch();
    app.launch();
    app.step();  // the splash appears in the first frame
    ASSERT_NE(app.runningLayer<SplashLayer>(), nullptr);
    // Only compared with the running scene below, never dereferenced, since the splash may be gone
    // after the route.
    engine::Scene* splash = app.running();
    RecordingHost& host = app.host();
    EXPECT_EQ(host.count("hideBannerAd"), 1);
    EXPECT_EQ(host.count("showBannerAd"), 0);

    double shown = -1, routed = -1;
    int checksWhenRouted = -1;
    // Six seconds of frames run two seconds past the latest expected route at 4.0 s, so a late
    // second ad still counts against the limit below.
    for (int frame = 1; frame <= 6 * 60; ++frame) {
      // The host's state is set before the step, so the frame that starts at loadedAt already sees
      // it: for 2.4 s that is frame 145, as 144 / 60 = 2.4. The 1e-9 absorbs rounding.
      if (c.loadedAt >= 0 && (frame - 1) / 60.0 >= c.loadedAt - 1e-9) host.setAidLoaded(true);
      app.step();
      const double now = frame / 60.0;
      if (shown < 0 && host.count("showAidOpeningAd") > 0) shown = now;
      if (app.running() == splash) {
        EXPECT_EQ(host.count("showBannerAd"), 0) << "the banner stays hidden during the splash";
      } else if (routed < 0) {
        routed = now;
        // Taken in the frame of the route, so later checkAid calls cannot change the number.
        checksWhenRouted = host.count("checkAid");
        EXPECT_GE(host.count("showBannerAd"), 1) << "the banner comes back as the splash leaves";
      }
    }
    // An ad that was never shown leaves -1 here, which is also what such a row expects.
    EXPECT_NEAR(shown, c.shownAt, 1e-6);
    EXPECT_NEAR(routed, c.routedAt, 1e-6);
    EXPECT_EQ(checksWhenRouted, c.adChecks);
    EXPECT_EQ(app.runningName(), c.destination);
    EXPECT_LE(host.count("showAidOpeningAd"), 1);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);
  });
  EXPECT_EQ(status, 0);
}

// The expected counts follow half-second checks from 2.5 s on: a route at 2.5 s has made one, a
// route at 4.0 s four (2.5, 3.0, 3.5, 4.0). An ad loaded at 3.6 s has missed the third and is
// shown at the fourth.
TEST(SplashTest, OpeningAdTimingAndRoute) {
  if (!gameAssetsBuilt()) GTEST_SKIP() << "the game's assets are not generated";
  const std::vector<Case> cases = {
      {"loaded at 2.4 s: shown at the tick of 2.5 s", false, 2.4, 2.5, 2.5, "GameLayer", 1},
      {"loaded from the start: the splash lasts 2.5 s", false, 0, 2.5, 2.5, "GameLayer", 1},
      {"loaded at 3.6 s: shown at 4.0 s, tick 8 checks before giving up", false, 3.6, 4.0, 4.0, "GameLayer",
       4},
      {"never loaded: the game goes on at 4.0 s", false, -1, -1, 4.0, "GameLayer", 4},
      {"loaded at 4.1 s: too late", false, 4.1, -1, 4.0, "GameLayer", 4},
      {"first launch: never shown, the story at 4.0 s", true, 0, -1, 4.0, "StoryLayer", 4},
      {"first launch without an ad", true, -1, -1, 4.0, "StoryLayer", 4},
  };
  for (const Case& c : cases) runCase(c);
}

class SplashFixture : public AppFixture {};

TEST_F(SplashFixture, MoveToGameRoutesOnce) {
  UserDefaultManager::finishFirstLaunch();
  app_->launch();
  app_->step();
  // The reference keeps the splash alive after its scene is replaced, so its state can still be
  // read.
  engine::RefPtr<SplashLayer> splash = app_->runningLayer<SplashLayer>();
  ASSERT_TRUE(splash);
  splash->moveToGame();
  splash->moveToGame();
  splash->checkAidAd(0.5f);
  app_->step();
  EXPECT_TRUE(splash->hasRouted());
  EXPECT_EQ(app_->runningName(), "GameLayer");
  EXPECT_FALSE(splash->isScheduled(&SplashLayer::checkAidAd)) << "the tick timer stops with the route";
  engine::Scene* home = app_->running();
  app_->step(10);
  EXPECT_EQ(app_->running(), home);
  EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);
}

TEST_F(SplashFixture, RendersTheLaunchPictureCentred) {
  app_->launch();
  app_->step();
  ASSERT_NE(app_->runningLayer<SplashLayer>(), nullptr);
  engine::Renderer& renderer = app_->renderer();
  renderer.renderFrame();
  renderer.savePNG(AppHarness::shotPath("splash.png"));
  engine::Texture* picture = engine::TextureCache::instance().addImage(SplashLayer::kPicture);
  ASSERT_NE(picture, nullptr);
  // The picture is as big as the design screen and centred, so its pixels line up one to one.
  ASSERT_EQ(picture->getPixelsWide(), 640);
  ASSERT_EQ(picture->getPixelsHigh(), 1136);
  // The points reach from near one corner to near the far edge, so a shifted or scaled picture
  // would show up in some of them.
  for (auto [x, y] : {std::pair{320, 568}, {100, 200}, {540, 1000}, {320, 1100}, {5, 5}}) {
    const engine::Color4B want = picture->pixelAt(x, y);
    const engine::Color4B got = renderer.pixelAt(x, y);
    EXPECT_NEAR(got.r, want.r, 2) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 2) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 2) << x << "," << y;
  }
}

}  // namespace
