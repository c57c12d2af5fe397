/*
 * Checks the layer between the game and its platform host in both directions, with a recording
 * host in place of the device. Outgoing calls go through the static bridge classes and are
 * compared as text with what the host recorded. Answers come back through free entry functions,
 * which post notifications with a dictionary of decimal texts, and a listener collects these in
 * order. The host can also be scripted to answer, either when told to deliver or at once. The last
 * tests read the application's configuration and its fallbacks. A GameTestEnv is created first in
 * each test, before the bridges are used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "game/support/GameTestEnv.h"
#include "host/AdNativeBridge.h"
#include "host/AlertNativeBridge.h"
#include "host/AppConfig.h"
#include "host/DeviceNativeBridge.h"
#include "host/GATracker.h"
#include "host/GooglePlayGameServices.h"
#include "host/LobiNativeBridge.h"
#include "host/LocalNotificationNativeBridge.h"
#include "host/NativeEntryPoints.h"
#include "host/OpenURLNativeBridge.h"

namespace {

struct Posted {
  std::string name;
  std::map<std::string, std::string> dict;
};

// Records the five answer notifications.
struct AnswerListener {
  // Holds the notifications in order of arrival, so the tests can address them by index.
  std::vector<Posted> posted;
  AnswerListener() {
    for (const char* name : {"NotifAlertCallback", "NotifShareCallback", "NotifBrightness", "NotifSaveImage",
                             "NotifGameServies"}) {
      // The callback captures this, so the listener must stay at one address while it is
      // registered; the destructor removes the observers again. The tests declare it after the
      // environment, so it is destroyed first.
      engine::NotificationCenter::instance().addObserver(this, name, [this](const engine::Notification& n) {
        // get_if gives null when the payload holds another type. The notification is then still
        // recorded, with an empty dictionary.
        const auto* dict = std::get_if<std::map<std::string, std::string>>(&n.payload);
        posted.push_back({n.name, dict ? *dict : std::map<std::string, std::string>{}});
      });
    }
  }
  ~AnswerListener() { engine::NotificationCenter::instance().removeAllObservers(this); }
};

std::vector<std::string> callTexts(const RecordingHost& host) {
  std::vector<std::string> out;
  for (const auto& c : host.calls()) out.push_back(c.str());
  return out;
}

}  // namespace

TEST(HostBridge, EveryOperationReachesTheHost) {
  GameTestEnv env;
  struct Case {
    std::function<void()> call;
    // The host's own name for the operation with its arguments, which may differ from the
    // bridge's: showGFWallAd arrives as showGFView.
    std::string recorded;
  };
  // Arguments must arrive unchanged, including quotes and ampersands in a URL, Japanese text and
  // an empty string, which prints as nothing after the comma. signIn takes no arguments, yet the
  // host receives 1 and onSignInCompleted, which the bridge supplies.
  std::vector<Case> cases = {
      {[] { DeviceNativeBridge::getDeviceBrightness(); }, "getBrightness()"},
      {[] { OpenURLNativeBridge::openURL("https://a.test/x?y=1&z='2'"); },
       "openURL(https://a.test/x?y=1&z='2')"},
      {[] { LobiNativeBridge::openLobi(); }, "openLobi()"},
      {[] { LocalNotificationNativeBridge::show("テキスト", 3600, 1); },
       "showLocalNotification(テキスト, 3600, 1)"},
      {[] { LocalNotificationNativeBridge::cancel(3); }, "cancelLocalNotification(3)"},
      {[] { GooglePlayGameServices::trySigningInSilently(0, ""); },
       "googlePlayGameServicesTrySigningInSilently(0, )"},
      {[] { GooglePlayGameServices::signIn(); }, "googlePlayGameServicesSignIn(1, onSignInCompleted)"},
      {[] { GooglePlayGameServices::signOut(); }, "googlePlayGameServicesSignOut()"},
      {[] { GooglePlayGameServices::updateLeaderboard("board", 12345); },
       "googlePlayGameServicesUpdateLeaderboard(board, 12345)"},
      {[] { GooglePlayGameServices::showLeaderboards(); }, "googlePlayGameServicesShowLeaderboards()"},
      {[] { GooglePlayGameServices::showAchievementsRequested(); }, "onShowAchievementsRequested()"},
      {[] { GooglePlayGameServices::unlockAchievement("ach"); }, "unlockAchievement(ach)"},
      {[] { GATracker::sendView("GameView"); }, "trackScreenView(GameView)"},
      {[] { GATracker::sendEvent("c", "a", "l", 3); }, "trackEvent(c, a, l, 3)"},
      {[] { AdNativeBridge::showBannerAd(); }, "showBannerAd()"},
      {[] { AdNativeBridge::hideBannerAd(); }, "hideBannerAd()"},
      {[] { AdNativeBridge::showGFIcon(); }, "showGFIcon()"},
      {[] { AdNativeBridge::hideGFIcon(); }, "hideGFIcon()"},
      {[] { AdNativeBridge::showPowerupAppliproBanner(); }, "showPowerupApplipromBanner()"},
      {[] { AdNativeBridge::hidePowerupAppliproBanner(); }, "hidePowerupApplipromBanner()"},
      {[] { AdNativeBridge::showLibAppliproBanner(); }, "showLibApplipromBanner()"},
      {[] { AdNativeBridge::hideLibAppliproBanner(); }, "hideLibApplipromBanner()"},
      {[] { AdNativeBridge::showApplipromotionAd(); }, "showApplipromotionWall()"},
      {[] { AdNativeBridge::showGFWallAd(); }, "showGFView()"},
      {[] { AdNativeBridge::showAidAd(); }, "showAidAd()"},
      {[] { AdNativeBridge::showAidOpengingAd(); }, "showAidOpeningAd()"},
      {[] { AdNativeBridge::showAidExitAd(); }, "showExitAidAd()"},
  };
  for (const Case& c : cases) {
    env.host().clear();
    c.call();
    // Comparing the whole list also proves that an operation makes exactly one host call.
    EXPECT_EQ(callTexts(env.host()), std::vector<std::string>{c.recorded});
  }
}

TEST(HostBridge, SynchronousAnswersComeFromTheHost) {
  GameTestEnv env;
  RecordingHost& host = env.host();
  host.setCanPlayBGM(false);
  host.setVersionCode(42);
  host.setSignedIn(true);
  host.setAidLoaded(true);
  EXPECT_FALSE(DeviceNativeBridge::canPlayBGM());
  EXPECT_EQ(DeviceNativeBridge::chechVersionCode(), 42);
  EXPECT_TRUE(GooglePlayGameServices::isSignedIn());
  EXPECT_TRUE(AdNativeBridge::checkAidLoaded());
  // The flags are flipped and read again, so a bridge that returned a constant or kept its first
  // answer would fail.
  host.setCanPlayBGM(true);
  host.setSignedIn(false);
  host.setAidLoaded(false);
  EXPECT_TRUE(DeviceNativeBridge::canPlayBGM());
  EXPECT_FALSE(GooglePlayGameServices::isSignedIn());
  EXPECT_FALSE(AdNativeBridge::checkAidLoaded());
}

TEST(HostBridge, WithoutAHostEveryCallIsHarmless) {
  GameTestEnv env;
  // Only the connection is cut. The host object lives on, and the last line of the test checks
  // that no call reached it.
  env.host().uninstall();
  EXPECT_FALSE(Host::isInstalled());
  std::vector<std::string> lines;
  engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
    if (tag == "host" && level >= engine::LogLevel::Info) lines.push_back(message);
  });
  EXPECT_FALSE(DeviceNativeBridge::canPlayBGM());
  // Repeated on purpose: seven calls of six kinds must give six messages, so the second canPlayBGM
  // adds none at info level or above.
  EXPECT_FALSE(DeviceNativeBridge::canPlayBGM());
  EXPECT_EQ(DeviceNativeBridge::chechVersionCode(), 0);
  EXPECT_FALSE(GooglePlayGameServices::isSignedIn());
  EXPECT_FALSE(AdNativeBridge::checkAidLoaded());
  AlertNativeBridge::showAlert(9999, "t", "m", "OK");
  OpenURLNativeBridge::openURL("https://a.test/");
  // The sink refers to the local vector lines, so it is removed before that goes out of scope.
  engine::setLogSink({});
  EXPECT_EQ(lines.size(), 6u) << "each kind once at info level";
  EXPECT_EQ(lines[0], "no host: canPlayBGM");
  EXPECT_TRUE(env.host().calls().empty());
}

TEST(AlertNativeBridge, ButtonListsEndAtNullAndHoldAtMostThree) {
  GameTestEnv env;
  // Passed as a std::string among literals, to check that both kinds of text are accepted as
  // buttons.
  std::string second = "皆からの祝福";
  struct Case {
    std::function<void()> call;
    std::vector<std::string> args;
  };
  // The expected arguments are the tag as text, the title, the message and then the buttons. A
  // null ends the list and is not skipped over, so in a, null, c the c is lost. A fourth button is
  // dropped, and an empty list gets a single OK.
  std::vector<Case> cases = {
      {[] { AlertNativeBridge::showAlert(2, "タイトル", "本文", "OK"); }, {"2", "タイトル", "本文", "OK"}},
      {[&] { AlertNativeBridge::showAlert(7, "t", "m", "自由と希望", second); },
       {"7", "t", "m", "自由と希望", second}},
      {[] { AlertNativeBridge::showAlert(5, "t", "m", "a", "b", nullptr); }, {"5", "t", "m", "a", "b"}},
      {[] { AlertNativeBridge::showAlert(5, "t", "m", "a", "b", NULL); }, {"5", "t", "m", "a", "b"}},
      {[] { AlertNativeBridge::showAlert(5, "t", "m", "a", nullptr, "c"); }, {"5", "t", "m", "a"}},
      {[] {
         // A null held in a const char* variable has another type than the literal nullptr or
         // NULL, so it is tried separately.
         const char* none = nullptr;
         AlertNativeBridge::showAlert(5, "t", "m", "a", none, "c");
       },
       {"5", "t", "m", "a"}},
      {[] { AlertNativeBridge::showAlert(1, "t", "m", "a", "b", "c"); }, {"1", "t", "m", "a", "b", "c"}},
      {[] { AlertNativeBridge::showAlert(1, "t", "m", "a", "b", "c", nullptr); },
       {"1", "t", "m", "a", "b", "c"}},
      {[] {
         AlertNativeBridge::show(8, "t", "m", {"x", "y", "z", "w"});
       },
       {"8", "t", "m", "x", "y", "z"}},
      {[] { AlertNativeBridge::show(8, "t", "m", {}); }, {"8", "t", "m", "OK"}},
  };
  for (const Case& c : cases) {
    env.host().clear();
    c.call();
    // Stops here if no alert was recorded, since the next line needs one to look at.
    ASSERT_EQ(env.host().count("showAlert"), 1);
    EXPECT_EQ(env.host().last("showAlert").args, c.args);
  }
}

TEST(NativeEntryPoints, PostDecimalTexts) {
  GameTestEnv env;
  AnswerListener listener;
  alertClosed(7, 1);
  shareCallback(-1);
  sendBrightness(200);
  SaveToImageCallBack(1);
  googlePlayGameServicesSignInCompleted(0, 1, "ignored");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
  // negating that literal would not give an int.
  googlePlayGameServicesSignInCompleted(-2147483647 - 1, 1);
  // The notifications are posted during the calls, so they are counted without running a frame.
  // The count also guards the indexes used below.
  ASSERT_EQ(listener.posted.size(), 6u);
  using Dict = std::map<std::string, std::string>;
  EXPECT_EQ(listener.posted[0].name, "NotifAlertCallback");
  EXPECT_EQ(listener.posted[0].dict, (Dict{{"tag", "7"}, {"index", "1"}}));
  EXPECT_EQ(listener.posted[1].name, "NotifShareCallback");
  EXPECT_EQ(listener.posted[1].dict, (Dict{{"result", "-1"}}));
  EXPECT_EQ(listener.posted[2].name, "NotifBrightness");
  EXPECT_EQ(listener.posted[2].dict, (Dict{{"brightness", "200"}}));
  EXPECT_EQ(listener.posted[3].name, "NotifSaveImage");
  EXPECT_EQ(listener.posted[3].dict, (Dict{{"response", "1"}}));
  EXPECT_EQ(listener.posted[4].name, "NotifGameServies");
  // The text passed as the third argument does not appear in the dictionary.
  EXPECT_EQ(listener.posted[4].dict, (Dict{{"status", "0"}, {"target", "1"}}));
  EXPECT_EQ(listener.posted[5].dict.at("status"), "-2147483648");
}

TEST(RecordingHost, ScriptedAnswersArriveWhenDelivered) {
  GameTestEnv env;
  AnswerListener listener;
  RecordingHost& host = env.host();
  // One answer is scripted for each kind of request. The requests below use them up, so the first
  // alert takes the alert answer and the second finds none.
  host.queueAlertAnswer(1);
  host.queueShareResult(-1);
  host.queueBrightness(10);
  host.queueSaveImageResponse(0);
  host.queueSignInStatus(0);
  AlertNativeBridge::showAlert(7, "t", "m", "a", "b");
  AlertNativeBridge::showAlert(9999, "t", "m", "OK");  // not scripted: never answered
  host.shareToSNS("text", "/tmp/x.png");
  DeviceNativeBridge::getDeviceBrightness();
  host.saveToImage("/tmp/x.png");
  GooglePlayGameServices::signIn();
  EXPECT_TRUE(listener.posted.empty()) << "answers wait for the next delivery";
  EXPECT_FALSE(host.signedIn());
  // Six requests were made, but the alert with tag 9999 has no scripted answer, which leaves five.
  EXPECT_EQ(host.pendingAnswers(), 5u);
  EXPECT_EQ(host.deliverAnswers(), 5);
  ASSERT_EQ(listener.posted.size(), 5u);
  EXPECT_EQ(listener.posted[0].dict.at("index"), "1");
  EXPECT_EQ(listener.posted[0].dict.at("tag"), "7");
  EXPECT_EQ(listener.posted[1].dict.at("result"), "-1");
  EXPECT_EQ(listener.posted[2].dict.at("brightness"), "10");
  EXPECT_EQ(listener.posted[3].dict.at("response"), "0");
  EXPECT_EQ(listener.posted[4].dict.at("status"), "0");
  // The signed-in state changes with the delivery of status 0 and not with the request, as the
  // check before the delivery shows.
  EXPECT_TRUE(host.signedIn());
  EXPECT_EQ(host.deliverAnswers(), 0);

  // From here a scripted answer is posted within the request itself, so the sixth notification
  // arrives without deliverAnswers.
  host.setAnswerImmediately(true);
  host.queueShareResult(0);
  host.shareToSNS("again", "/tmp/y.png");
  EXPECT_EQ(listener.posted.size(), 6u);
  host.googlePlayGameServicesSignOut();
  EXPECT_FALSE(GooglePlayGameServices::isSignedIn());

  std::string file = env.path("exists.png");
  std::ofstream(file) << "x";
  EXPECT_TRUE(host.onHasFileExists(file));
  EXPECT_FALSE(host.onHasFileExists(env.path("missing.png")));
  // Replaces the look at the real file system, so a path that has no file is now reported as
  // existing.
  host.setFileExists([](const std::string&) { return true; });
  EXPECT_TRUE(host.onHasFileExists(env.path("missing.png")));
}

TEST(AppConfig, ValuesFromTheFileWithDefaultsForTheRest) {
  GameTestEnv env;
  AppConfig& config = AppConfig::get();
  EXPECT_TRUE(config.loaded());
  EXPECT_EQ(config.achievementId("ACHIEVEMENT_TAP_3000"), "ach-tap-3000");
  EXPECT_EQ(config.leaderboardId(), "board-max-weight");
  EXPECT_EQ(config.staticHost(), "http://127.0.0.1:18080");
  EXPECT_EQ(config.staticUrl("/tolpi/android/share/text.json"),
            "http://127.0.0.1:18080/tolpi/android/share/text.json");
  EXPECT_EQ(config.webPageUrl(), "https://tolpi.test/");
  EXPECT_EQ(config.storeUrl(), "https://store.test/tolpi");
  EXPECT_EQ(config.twitterUrl(), "https://social.test/tolpi");
  // The fallback is returned for a missing key, for a path that ends at an object (links), and for
  // one that tries to go below a text (static_host/deeper).
  EXPECT_EQ(config.text("links/missing", "fallback"), "fallback");
  EXPECT_EQ(config.text("links", "not a text"), "not a text");
  EXPECT_EQ(config.text("static_host/deeper", "x"), "x");
}

TEST(AppConfig, MissingOrBrokenFileFallsBackToDefaults) {
  GameTestEnv env;
  std::string assets = env.path("assets");
  std::filesystem::create_directories(assets + "/config");
  // Has to come before AppConfig::get, which reads the settings without an explicit reload. The
  // folder is still empty, so this is the case of the missing file.
  engine::FileUtils::instance().setSearchPaths({assets});
  std::vector<std::string> warnings;
  engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
    if (tag == "config" && level >= engine::LogLevel::Warn) warnings.push_back(message);
  });
  AppConfig& config = AppConfig::get();
  EXPECT_FALSE(config.loaded());
  // Without a configured id, the key itself is used behind the prefix tolpi.
  EXPECT_EQ(config.achievementId("ACHIEVEMENT_FEVER_100"), "tolpi.ACHIEVEMENT_FEVER_100");
  EXPECT_TRUE(config.staticHost().empty()) << "no configured host means no remote fetch";

  // The comma after 5 and the missing last brace break the document. static_host stands before the
  // error, yet it must not be taken over: a file that fails to parse contributes nothing.
  std::ofstream(assets + "/config/settings.json")
      << "{\"static_host\": \"http://x.test\", \"links\": {\"store\": 5,}";
  config.reload();
  EXPECT_FALSE(config.loaded());
  EXPECT_NE(config.staticHost(), "http://x.test");

  std::ofstream(assets + "/config/settings.json")
      << "{\"static_host\": \"http://x.test\", \"links\": {\"store\": 5}}";
  config.reload();
  EXPECT_TRUE(config.loaded());
  EXPECT_EQ(config.staticHost(), "http://x.test");
  // A value of the wrong type falls back on its own, while loaded stays true and static_host is
  // used.
  EXPECT_EQ(config.storeUrl(), "https://play.google.com/store/apps/details?id=jp.example.tolpi")
      << "not a text";
  engine::setLogSink({});
  // One warning for the missing file and one for the broken one. The number given for the store
  // link adds none.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("not found"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("offset"), std::string::npos) << warnings[1];
}
