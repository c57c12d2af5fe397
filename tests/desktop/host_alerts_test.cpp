// Alerts, the device answers (sound, version) and advertising of the desktop host.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "host/AlertNativeBridge.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

// One call of the message box, with its arguments as the host passed them.
struct BoxCall {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};

// Adds a recording message box to the fixture: boxes_ holds what was shown, while the inherited
// posted_ holds what was answered. Comparing the two tells whether an answer came from a box or
// from elsewhere.
class HostAlertTest : public HostTest {
 protected:
  /// A windowed configuration whose message box records each call and answers `pressed`.
  desktop::DesktopHostConfig windowed(int pressed) {
    // Starts from the headless configuration and sets no scripted answers, so the box alone
    // decides. The lambda writes to this fixture, so a host made from it must not outlive the
    // test.
    auto c = config();
    c.headless = false;
    c.messageBox = [this, pressed](const std::string& title, const std::string& text,
                                   const std::vector<std::string>& buttons) {
      boxes_.push_back({title, text, buttons});
      return pressed;
    };
    return c;
  }
  std::vector<BoxCall> boxes_;
};

TEST_F(HostAlertTest, WindowedAlertShowsTheBoxOnTheNextUpdateAndPostsThePressedIndex) {
  desktop::DesktopHost host(windowed(1));
  host.showAlert(5, "ぼうけんをやめる", "やめますか？", {"キャンセル", "ぼうけんをやめる"});
  EXPECT_TRUE(boxes_.empty()) << "the box waits for the frame loop";
  EXPECT_TRUE(posted_.empty());

  // showAlert() only queues; update() shows the box and posts its answer in the same call.
  host.update();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "ぼうけんをやめる");
  EXPECT_EQ(boxes_[0].text, "やめますか？");
  EXPECT_EQ(boxes_[0].buttons, (std::vector<std::string>{"キャンセル", "ぼうけんをやめる"}));
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, "NotifAlertCallback");
  // Tag and index travel as strings. The tag comes back unchanged, which lets the receiver tell
  // which alert was answered.
  EXPECT_EQ(posted_[0].values, (std::map<std::string, std::string>{{"tag", "5"}, {"index", "1"}}));

  host.update();
  EXPECT_EQ(boxes_.size(), 1u) << "shown once";
  EXPECT_EQ(posted_.size(), 1u) << "answered once";
}

// With two buttons the valid indices are 0 and 1, so -1, 2 and 7 all fall outside and become 0,
// the cancel button in this alert.
TEST_F(HostAlertTest, BoxClosedWithoutAButtonAnswersTheFirstButton) {
  // -1: closed with Escape or the window's close button; 2: an index the box does not have.
  for (int pressed : {-1, 2, 7}) {
    SCOPED_TRACE(pressed);
    // The fixture lives through the whole loop, so the previous round's answer has to go before
    // the count of one is checked.
    posted_.clear();
    desktop::DesktopHost host(windowed(pressed));
    host.showAlert(8, "☆フィーバーモードチャンス★", "シェア", {"キャンセル", "友達に教える"});
    host.update();
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].values.at("index"), "0");
    EXPECT_EQ(posted_[0].values.at("tag"), "8");
  }
}

TEST_F(HostAlertTest, AlertsQueuedInOneFrameAreShownInOrder) {
  desktop::DesktopHost host(windowed(0));
  host.showAlert(2, "a", "1", {"OK"});
  host.showAlert(9999, "b", "2", {"OK"});
  // A single update works through the whole queue, first in, first out, for the boxes and the
  // answers alike.
  host.update();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].title, "a");
  EXPECT_EQ(boxes_[1].title, "b");
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[0].values.at("tag"), "2");
  EXPECT_EQ(posted_[1].values.at("tag"), "9999");
}

TEST_F(HostAlertTest, AnAlertOpenedByAnAnswerWaitsForTheFollowingUpdate) {
  desktop::DesktopHost host(windowed(0));
  // Registered under the host's address rather than the fixture's, so it can be removed on its
  // own. The check for tag 7 keeps the answer to alert 9 from opening yet another alert.
  engine::NotificationCenter::instance().addObserver(
      &host, "NotifAlertCallback", [&](const engine::Notification& n) {
        if (n.get("tag") == "7") host.showAlert(9, "next", "", {"今はしない", "評価する"});
      });
  host.showAlert(7, "トルピの人生選択", "", {"自由と希望", "皆からの祝福"});
  host.update();
  // Alert 9 was queued while the first update was posting its answer, so that update leaves it
  // alone and the next one shows it.
  EXPECT_EQ(boxes_.size(), 1u);
  host.update();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].title, "next");
  // The lambda refers to the local host, so it has to be gone before the host is destroyed.
  engine::NotificationCenter::instance().removeAllObservers(&host);
}

// The observer re-enters update() while the outer call is still handling its alerts. Both alerts
// must still be shown and answered exactly once, tag 1 before tag 2.
TEST_F(HostAlertTest, AnObserverCallingUpdateAgainLosesNothing) {
  desktop::DesktopHost host(windowed(0));
  engine::NotificationCenter::instance().addObserver(&host, "NotifAlertCallback",
                                                     [&](const engine::Notification&) { host.update(); });
  host.showAlert(1, "a", "", {"OK"});
  host.showAlert(2, "b", "", {"OK"});
  host.update();
  engine::NotificationCenter::instance().removeAllObservers(&host);
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[0].values.at("tag"), "1");
  EXPECT_EQ(posted_[1].values.at("tag"), "2");
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(HostAlertTest, HeadlessAlertsNeverShowABoxAndTakeTheScriptedAnswerOrZero) {
  // One entry is used up per alert, so the script needs as many entries as there are alerts. The
  // nullopt stands for a script with nothing to say, which must give index 0.
  std::vector<std::optional<int>> script = {1, std::nullopt};
  std::vector<std::string> kinds;
  auto c = windowed(1);
  // The recording box stays configured, so an empty boxes_ proves that headless mode passed it
  // over.
  c.headless = true;
  c.answers = [&](const std::string& kind) {
    kinds.push_back(kind);
    auto answer = script.front();
    script.erase(script.begin());
    return answer;
  };
  desktop::DesktopHost host(c);
  host.showAlert(9, "トルピの評価", "", {"今はしない", "評価する"});
  host.showAlert(9, "トルピの評価", "", {"今はしない", "評価する"});
  // Scripted answers wait for update() too, so callers see the same order of events with or
  // without a window.
  EXPECT_TRUE(posted_.empty());
  host.update();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(kinds, (std::vector<std::string>{"alert", "alert"}));
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[0].values.at("index"), "1");
  EXPECT_EQ(posted_[1].values.at("index"), "0");
}

// The box would answer 0 and the script says 1. Index 1 with no box recorded shows that the script
// is asked first, even in windowed mode.
TEST_F(HostAlertTest, AScriptedAnswerWinsOverTheWindowsBox) {
  auto c = windowed(0);
  c.answers = [](const std::string&) { return std::optional<int>(1); };
  desktop::DesktopHost host(c);
  host.showAlert(5, "t", "m", {"キャンセル", "ぼうけんをやめる"});
  host.update();
  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].values.at("index"), "1");
}

TEST_F(HostAlertTest, TheBridgeReachesTheInstalledHost) {
  desktop::DesktopHost host(windowed(0));
  Host::install(&host);
  AlertNativeBridge::show(2, "トルピポイントの入手方法", "１．トルピが進化する", {"OK"});
  host.update();
  // The installed pointer refers to a local host, so it is withdrawn before an ASSERT can end the
  // test early.
  Host::install(nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "トルピポイントの入手方法");
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].values.at("tag"), "2");
}

TEST_F(HostAlertTest, SoundAndVersionComeFromTheConfiguration) {
  auto c = config();
  // Without an override the version is the build's own constant; the 42 set below replaces it.
  EXPECT_EQ(desktop::DesktopHost(c).checkVersionCode(), TOLPI_VERSION_CODE);
  EXPECT_TRUE(desktop::DesktopHost(c).canPlayBGM());
  c.audioAvailable = false;
  c.versionCode = 42;
  desktop::DesktopHost host(c);
  EXPECT_FALSE(host.canPlayBGM());
  EXPECT_EQ(host.checkVersionCode(), 42);
  // The device's answer comes after the host is made: sound allowed while it opens, then not.
  desktop::DesktopHost opening(config());
  EXPECT_TRUE(opening.canPlayBGM());
  opening.setAudioAvailable(false);
  EXPECT_FALSE(opening.canPlayBGM());
}

TEST_F(HostAlertTest, AdvertisingCallsAreLoggedAndTheOpeningAdCountsAsLoaded) {
  std::vector<std::string> lines;
  // The stand-ins log at debug level, which a player's terminal does not show.
  engine::setLogLevel(engine::LogLevel::Debug);
  engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
    // Keeps only the host's debug lines, so messages from other parts or at other levels cannot
    // satisfy the checks below.
    if (tag == "host" && level == engine::LogLevel::Debug) lines.push_back(message);
  });
  desktop::DesktopHost host(config());
  EXPECT_TRUE(host.checkAid());
  host.showBannerAd();
  host.showApplipromotionWall();
  host.showGFView();
  host.showExitAidAd();
  host.update();
  engine::setLogSink(nullptr);
  auto logged = [&](const std::string& call) {
    // Matches part of a line, so the wording around the call's name may change freely.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(call) != l.npos; });
  };
  for (const char* call :
       {"checkAid", "showBannerAd", "showApplipromotionWall", "showGFView", "showExitAidAd"}) {
    EXPECT_TRUE(logged(call)) << call;
  }
  EXPECT_TRUE(posted_.empty()) << "advertising answers nothing";
  EXPECT_EQ(host.runningChildren(), 0u) << "offer walls open nothing";
}

}  // namespace
}  // namespace hosttest
