// The entries and AppShell's hooks: the launch in its order, the remote fetches at launch, a
// slow or absent file host that delays nothing, background and foreground on every screen, and
// a re-created surface that keeps the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/AppShell.h"
#include "app/SplashLayer.h"
#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/plist.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "engine/sprite_frame.h"
#include "game/share/LoopbackServer.h"
#include "game/support/ChildProcess.h"
#include "game/support/ScreenFixture.h"
#include "home/GameLayer.h"
#include "host/AdManager.h"
#include "host/AppConfig.h"
#include "intro/StoryLayer.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"
#include "share/ShareTextManager.h"

namespace {

// Counts notifications around a launched app and compares them with the calls the recording host
// took, the log lines and the files on disk. The observers are registered in SetUp, before a case
// calls launch(), so that posts made during the launch are counted too. A case that needs a file
// host must set it up before launch(), which sends the requests; their answers come in only while
// the case polls the HTTP client beside its steps. The host case builds its own harness in a child
// process for each variant and leaves app_ unlaunched.
class AppShellTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // GTEST_SKIP in the base class returns only from the base SetUp, with app_ still null; without
    // this check the set-up here would carry on. TearDown runs after a skip as well, so it must
    // not use app_.
    if (IsSkipped()) return;
    // Keyed by `this`, which the callback captures; TearDown removes them under the same key
    // before the fixture is destroyed.
    for (const char* name : {"NotifBecomeActive", "event_come_to_foreground", "NotifLeftTimeIncre"}) {
      engine::NotificationCenter::instance().addObserver(
          this, name, [this](const engine::Notification& n) { ++posted_[n.name]; });
    }
  }
  void TearDown() override {
    engine::NotificationCenter::instance().removeAllObservers(this);
    // The launch case's sink writes to a vector local to that case, so it is dropped before the
    // harness is torn down.
    engine::setLogSink({});
    engine::HttpClient::instance().shutdown();
    AppFixture::TearDown();
  }
  // Serves the game's static host from `host` through a settings file in front of the assets.
  void useStaticHost(const std::string& host) {
    const std::string assets = app_->env().path("front/");
    std::filesystem::create_directories(assets + "config");
    std::ofstream(assets + "config/settings.json") << "{\"static_host\": \"" << host << "\"}";
    // The order matters: the written config/settings.json must be found before the generated one,
    // while the pictures and sounds still come from the generated folder.
    engine::FileUtils::instance().setSearchPaths({assets, TOLPI_ASSETS_DIR});
    // Only after the file and the search paths are in place, or the old host would be read again.
    AppConfig::get().reload();
    engine::HttpClient::instance().setAllowPlainHttp(true);
  }
  // Runs frames until the running scene is no longer `scene`; the frames it took, or -1.
  int framesUntilLeaving(engine::Scene* scene, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      app_->step();
      engine::HttpClient::instance().poll();
      if (app_->running() != scene) return frame;
    }
    return -1;
  }

  // Posts by notification name; a name never posted reads as 0 through operator[], so cases
  // compare without looking it up first.
  std::map<std::string, int> posted_;
};

// JNI keeps the major version in the high sixteen bits and the minor in the low sixteen, so 1 and
// 4 make 0x00010004 (JNI_VERSION_1_4).
TEST_F(AppShellTest, LoadEntryAnswersJniOnePointFour) { EXPECT_EQ(tolpiLibraryLoaded(), 0x00010004); }

TEST_F(AppShellTest, LaunchRunsItsStepsInOrder) {
  // Two adventure points regained while the game was closed.
  GameData::sharedInstance()->setStatusDataWithKey("current_event_point", 1);
  // 7300 seconds ago: two whole hours at a point an hour, and 100 seconds towards the next. With
  // the 1 stored above, the launch must arrive at 3.
  engine::Settings::instance().setInt("last_date", engine::Clock::get().now() - 2 * 3600 - 100);
  std::vector<std::string> lines;
  engine::setLogSink([&](engine::LogLevel, const std::string& tag, const std::string& message) {
    lines.push_back("[" + tag + "] " + message);
  });

  // The harness alone creates no application; the renderer entry called by launch() does.
  EXPECT_EQ(engine::Application::getInstance(), nullptr);
  engine::Application* app = app_->launch();
  ASSERT_NE(app, nullptr);
  EXPECT_NE(dynamic_cast<AppShell*>(app), nullptr);
  EXPECT_EQ(engine::Application::getInstance(), app);

  auto& director = engine::Director::instance();
  EXPECT_EQ(director.getWinSize(), engine::Size(640, 1136));
  EXPECT_EQ(app_->renderer().getDesignSize(), engine::Size(640, 1136));
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
  EXPECT_TRUE(engine::SpriteFrameCache::instance().hasSpriteFrame("tolpi_1_1-hd.png"))
      << "the sheet is loaded";

  // Index of the first log line containing `text`, or -1 when there is none.
  auto at = [&](const std::string& text) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  };
  const int sheet = at("init sprite cache"), share = at("init sharetext manager"), ad = at("[ad] ");
  // This check anchors the two below: once `sheet` is at least 0, a missing line (-1) can't be
  // greater, so they prove presence as well as order.
  EXPECT_GE(sheet, 0);
  EXPECT_GT(share, sheet);
  EXPECT_GT(ad, share);

  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_event_point"), 3);
  // One post for each point regained, not one for the whole payment.
  EXPECT_EQ(posted_["NotifLeftTimeIncre"], 2);

  // The silent sign-in, then the splash (which hides the banner as it is built).
  const auto& calls = app_->host().calls();
  auto callAt = [&](const std::string& name) {
    auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.name == name; });
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  };
  EXPECT_TRUE(app_->host().called("googlePlayGameServicesTrySigningInSilently", {"0", ""}));
  // Needed before the comparison below: with the sign-in missing (-1), any banner call at index 0
  // or later would pass it.
  EXPECT_GE(callAt("googlePlayGameServicesTrySigningInSilently"), 0);
  EXPECT_GT(callAt("hideBannerAd"), callAt("googlePlayGameServicesTrySigningInSilently"));

  app_->step();
  EXPECT_NE(app_->runningLayer<SplashLayer>(), nullptr);
  EXPECT_EQ(director.getSceneStackSize(), 1u);
}

TEST_F(AppShellTest, LaunchFetchesBothDocumentsOnce) {
  LoopbackServer server;
  server.setRoute(ShareTextManager::kDocumentPath, 200,
                  R"({"screenshot": "S", "dead": "D %s %s", "levelup": "L %s", "lib_dead": "LD %s",
                      "lib_tolpi": "LT %s"})");
  server.setRoute(AdManager::kDocumentPath, 200, R"({"ap": 3, "gf": 1, "aid": 2, "pop": 4})");
  useStaticHost(server.base());
  app_->launch();
  // launch() returns with both requests outstanding; it waits for neither answer.
  EXPECT_EQ(engine::HttpClient::instance().pending(), 2u);
  // Hand-stepped frames take almost no real time, so the sleep gives the server some. The limit of
  // 600 rounds, at least 1.2 s, makes a lost answer fail the checks below instead of hanging the
  // case.
  for (int frame = 0; frame < 600 && engine::HttpClient::instance().pending() > 0; ++frame) {
    app_->step();
    engine::HttpClient::instance().poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(server.hits(ShareTextManager::kDocumentPath), 1);
  EXPECT_EQ(server.hits(AdManager::kDocumentPath), 1);
  // The placeholder is stored as it came, not yet filled in.
  EXPECT_EQ(ShareTextManager::sharedInstance()->getLevelUpShareText(), "L %s");
  EXPECT_EQ(AdManager::sharedInstance()->getAp(), 3);
  EXPECT_EQ(AdManager::sharedInstance()->getGf(), 1);
}

TEST_F(AppShellTest, AnAbsentOrSilentFileHostDelaysNothing) {
  struct Case {
    const char* name;
    bool hanging;
  };
  for (const Case c : {Case{"nothing listens", false}, Case{"the host never answers", true}}) {
    SCOPED_TRACE(c.name);
    // A failed expectation in the child is not recorded in the parent's result, so the exit status
    // checked below has to carry it.
    const int status = runInChildProcess([&] {
      AppHarness app;
      LoopbackServer server;
      server.setHanging(ShareTextManager::kDocumentPath);
      server.setHanging(AdManager::kDocumentPath);
      // The hanging routes matter only in the second case; in the first the settings name a port
      // where this server does not listen.
      const int port = c.hanging ? server.port() : closedLoopbackPort();
      // The same steps as useStaticHost, which can't be used here because it writes into the
      // folder of app_, not of this harness.
      const std::string front = app.env().path("front/");
      std::filesystem::create_directories(front + "config");
      std::ofstream(front + "config/settings.json")
          << "{\"static_host\": \"http://127.0.0.1:" << port << "\"}";
      engine::FileUtils::instance().setSearchPaths({front, TOLPI_ASSETS_DIR});
      AppConfig::get().reload();
      engine::HttpClient::instance().setAllowPlainHttp(true);
      app.launch();
      app.step();
      engine::Scene* splash = app.running();
      int frames = 0;
      // The step that leaves the splash is counted too: 4.0 s at 60 frames a second is 240. A
      // splash that never ends stops at 300 and fails.
      for (; frames < 300 && app.running() == splash; ++frames) {
        app.step();
        engine::HttpClient::instance().poll();
      }
      EXPECT_EQ(frames, 240) << "the splash still lasts 4.0 s";
      EXPECT_EQ(app.runningName(), "StoryLayer");
      // Neither document arrives, so both managers must answer from their defaults.
      EXPECT_NE(ShareTextManager::sharedInstance()->getDeadShareText().find("突然の死"), std::string::npos);
      EXPECT_EQ(AdManager::sharedInstance()->getWallAdType(), AdManager::kWallGF);
      // A request may still be hanging, so the client stops before `server` and `app` are
      // destroyed at the end of the lambda.
      engine::HttpClient::instance().shutdown();
    });
    EXPECT_EQ(status, 0);
  }
}

TEST_F(AppShellTest, BackgroundAndForegroundOnEveryScreen) {
  engine::Application* app = app_->launch();
  ASSERT_NE(app, nullptr);
  auto& director = engine::Director::instance();
  // One trip to the background and back, checked on the named screen. An ASSERT in here leaves
  // only the lambda, so the case goes on to the next screen.
  auto roundTrip = [&](const char* screen) {
    SCOPED_TRACE(screen);
    ASSERT_EQ(app_->runningName(), screen);
    engine::Scene* scene = app_->running();
    const int before = posted_["NotifBecomeActive"];
    // Shown and cancelled reminders are summed because either kind of call proves that the
    // reminders were gone through.
    const int reminders =
        app_->host().count("showLocalNotification") + app_->host().count("cancelLocalNotification");
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    const uint64_t frames = director.getTotalFrames();
    app_->step(30);
    EXPECT_EQ(director.getTotalFrames(), frames) << "the frame loop stands still in the background";
    EXPECT_GT(app_->host().count("showLocalNotification") + app_->host().count("cancelLocalNotification"),
              reminders)
        << "reminders are set going to the background";
    EXPECT_EQ(posted_["NotifBecomeActive"], before);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(posted_["NotifBecomeActive"], before + 1);
    app_->step();
    // Exactly one more: the 30 steps asked for in the background are not made up afterwards.
    EXPECT_EQ(director.getTotalFrames(), frames + 1);
    EXPECT_EQ(app_->running(), scene) << "the screen stays";
  };

  app_->step(60);
  roundTrip("SplashLayer");
  // The splash has had 60 frames and the one of the round trip; 240 more take it past its 240.
  app_->seconds(4);
  roundTrip("StoryLayer");
  EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());
  app_->step(60);
  // The music pauses with the app and comes back with it.
  app->applicationDidEnterBackground();
  EXPECT_TRUE(engine::Audio::instance().isMusicPaused());
  app->applicationWillEnterForeground();
  EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());

  StoryLayer* story = app_->runningLayer<StoryLayer>();
  ASSERT_NE(story, nullptr);
  story->skipCallback();
  app_->seconds(2.1);
  roundTrip("GameLayer");

  // A point regained while away is paid on the way back.
  TolpiManager::getInstance()->setEventPoint(2);
  TolpiManager::getInstance()->saveEventPoint();
  // The point clock starts at now, so the 3600 seconds added below are worth exactly one point: 2
  // becomes 3.
  engine::Settings::instance().setInt("last_date", engine::Clock::get().now());
  // Paid before "NotifBecomeActive", so the screens refresh with the new points.
  int pointsWhenActive = -1;
  // Only its address is used, as a key apart from `this`, so that removing this observer leaves
  // the fixture's counters in place. It must go before the case ends, as the callback holds a
  // reference to a local.
  static int observer;
  engine::NotificationCenter::instance().addObserver(&observer, "NotifBecomeActive", [&](const auto&) {
    pointsWhenActive = TolpiManager::getInstance()->getEventPoint();
  });
  app->applicationDidEnterBackground();
  app_->env().clock().advance(3600);
  app->applicationWillEnterForeground();
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 3);
  // Read inside the callback, so 3 shows the payment came before the post; -1 would mean no post
  // at all.
  EXPECT_EQ(pointsWhenActive, 3);
  engine::NotificationCenter::instance().removeAllObservers(&observer);
}

TEST_F(AppShellTest, GoingToTheBackgroundSavesWhatChangedSinceTheLastStep) {
  engine::Application* app = app_->launch();
  ASSERT_NE(app, nullptr);
  app_->step(60);
  // Reads the file on disk at every call, not the values in memory. The flag below lives in the
  // settings file, so the two readers cover both stores.
  auto savedTaps = [] {
    return GameData::readInt(&engine::readPlistDict(GameData::pathForName("game_data"))["tap_count"]);
  };
  auto savedFever = [] {
    return engine::readPlistDict(engine::Settings::instance().filePath())["tutorial_fever"].asBool();
  };
  // Changed outside a step (as an answer of the platform may), then the app is sent away: the
  // phone may end it there without another frame.
  GameData::sharedInstance()->setStatusDataWithKey("tap_count", 4321);
  UserDefaultManager::didFinishedTutorialFever();
  // Both changes are still only in memory here, which makes the hook below the one that writes
  // them.
  EXPECT_NE(savedTaps(), 4321);
  EXPECT_FALSE(savedFever());
  app->applicationDidEnterBackground();
  EXPECT_EQ(savedTaps(), 4321);
  EXPECT_TRUE(savedFever());
  // In the background a step moves nothing but still saves.
  GameData::sharedInstance()->setStatusDataWithKey("tap_count", 4322);
  app_->step();
  EXPECT_EQ(savedTaps(), 4322);
  app->applicationWillEnterForeground();
}

TEST_F(AppShellTest, RecreatedSurfaceKeepsTheScreenAndReloadsTextures) {
  // With the first launch done, the splash leads to the home screen instead of the story.
  UserDefaultManager::finishFirstLaunch();
  engine::Application* app = app_->launch();
  app_->seconds(4.5);
  GameLayer* home = app_->runningLayer<GameLayer>();
  ASSERT_NE(home, nullptr);
  engine::Scene* scene = app_->running();
  const std::size_t children = home->getChildrenCount();
  const int weight = GameData::sharedInstance()->getStatusDataFromKey("current_weight");

  // A texture whose uploaded pixels were lost with the old surface.
  engine::Texture* picture = engine::TextureCache::instance().addImage(SplashLayer::kPicture);
  ASSERT_NE(picture, nullptr);
  const engine::Color4B original = picture->pixelAt(320, 568);
  // Four bytes a pixel, all 7; the cast comes first so that the product is computed in size_t.
  std::vector<uint8_t> garbage(
      static_cast<std::size_t>(picture->getPixelsWide()) * picture->getPixelsHigh() * 4, 7);
  picture->updatePixels(garbage.data());
  // Guards the later check: if the overwritten pixel equalled the original, finding the original
  // again would prove nothing.
  ASSERT_NE(picture->pixelAt(320, 568), original);

  // The first surface returns the application to launch; a later one, here of another size,
  // returns null, so the launch hook is not run twice.
  EXPECT_EQ(tolpiSurfaceCreated(1080, 1920), nullptr);
  EXPECT_EQ(picture->pixelAt(320, 568), original) << "textures are read again from their files";
  EXPECT_EQ(posted_["event_come_to_foreground"], 1);
  // A new surface is not a return from the background, so this one stays at zero.
  EXPECT_EQ(posted_["NotifBecomeActive"], 0);
  EXPECT_EQ(engine::Application::getInstance(), app);
  app_->step();
  // The same pointers as before: the scene and its layer are kept, not rebuilt to look alike.
  EXPECT_EQ(app_->running(), scene);
  EXPECT_EQ(app_->runningLayer<GameLayer>(), home);
  EXPECT_EQ(home->getChildrenCount(), children);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_weight"), weight);
  EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);
}

}  // namespace
