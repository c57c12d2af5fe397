// Game services kept in the data folder, and analytics as JSON lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "host/GATracker.h"
#include "host/GooglePlayGameServices.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

using Json = nlohmann::json;

// Drives sign-in, achievements, leaderboards and analytics on a DesktopHost and checks what it
// posts, shows and stores. Answers and boxes wait for update(), so tests look before and after
// that call. State goes to game_services.json and is read back by a second host on the same
// folder, which is how the tests show that it lasts. Analytics calls append one JSON object per
// line to analytics.jsonl, which is parsed line by line, once with a full disk in between.
class HostServicesTest : public HostTest {
 protected:
  // A config with boxes switched on. Each box is recorded with its title, text and number of
  // buttons, and is answered with `pressed`.
  desktop::DesktopHostConfig windowed(int pressed) {
    auto c = config();
    c.headless = false;
    c.messageBox = [this, pressed](const std::string& title, const std::string& text,
                                   const std::vector<std::string>& buttons) {
      boxes_.push_back({title, text});
      buttonCounts_.push_back(buttons.size());
      return pressed;
    };
    return c;
  }
  Json servicesFile() const { return Json::parse(readAll(dataDir() + "/game_services.json")); }
  std::vector<std::pair<std::string, std::string>> boxes_;
  std::vector<std::size_t> buttonCounts_;
};

TEST_F(HostServicesTest, HeadlessSignInAnswersStatusZeroWithTheTargetAndIsKept) {
  {
    desktop::DesktopHost host(config());
    EXPECT_FALSE(host.googlePlayGameServicesIsSignedIn());
    host.googlePlayGameServicesSignIn(1, "onSignInCompleted");
    // The answer is held back until update(), so the game is not called from inside its own
    // sign-in request.
    EXPECT_TRUE(posted_.empty());
    host.update();
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].name, "NotifGameServies");
    EXPECT_EQ(posted_[0].values, (std::map<std::string, std::string>{{"status", "0"}, {"target", "1"}}));
    EXPECT_TRUE(host.googlePlayGameServicesIsSignedIn());
    EXPECT_EQ(servicesFile()["signed_in"], true);
  }
  // The fixture gathers posts across hosts, so the first answer is cleared before the second host
  // is tested.
  posted_.clear();
  desktop::DesktopHost again(config());
  EXPECT_TRUE(again.googlePlayGameServicesIsSignedIn());
  again.googlePlayGameServicesTrySigningInSilently(0, "");
  again.update();
  ASSERT_EQ(posted_.size(), 1u);
  // The target is the first argument of the request: 0 here, 1 for the sign-in above. A silent
  // attempt succeeds because the stored state says signed in.
  EXPECT_EQ(posted_[0].values, (std::map<std::string, std::string>{{"status", "0"}, {"target", "0"}}));
}

TEST_F(HostServicesTest, SilentSignInWhileSignedOutAnswersNothing) {
  desktop::DesktopHost host(windowed(0));
  host.googlePlayGameServicesTrySigningInSilently(0, "");
  host.update();
  EXPECT_TRUE(posted_.empty());
  EXPECT_TRUE(boxes_.empty()) << "a silent attempt asks nothing";
  EXPECT_FALSE(host.googlePlayGameServicesIsSignedIn());
}

TEST_F(HostServicesTest, WindowedSignInIsTheLocalProfileAnsweredAtOnce) {
  // A box would be answered with 1, so a status of 0 also shows that no box decided the result.
  desktop::DesktopHost host(windowed(1));
  host.googlePlayGameServicesSignIn(1, "onSignInCompleted");
  host.update();
  EXPECT_TRUE(boxes_.empty()) << "nothing to ask: the profile is this computer's";
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].values.at("status"), "0");
  EXPECT_EQ(posted_[0].values.at("target"), "1");
  EXPECT_TRUE(host.googlePlayGameServicesIsSignedIn());
  EXPECT_EQ(servicesFile()["signed_in"], true);
}

TEST_F(HostServicesTest, AScriptedFailedSignInLeavesThePlayerSignedOut) {
  auto c = config();
  // The value given for "signin" becomes the posted status; other kinds get no scripted answer.
  c.answers = [](const std::string& kind) { return kind == "signin" ? std::optional<int>(1) : std::nullopt; };
  desktop::DesktopHost host(c);
  host.googlePlayGameServicesSignIn(1, "onSignInCompleted");
  host.update();
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].values.at("status"), "1");
  EXPECT_FALSE(host.googlePlayGameServicesIsSignedIn());
  EXPECT_FALSE(std::filesystem::exists(dataDir() + "/game_services.json"))
      << "nothing changed, nothing written";
}

TEST_F(HostServicesTest, SignOutIsKept) {
  {
    desktop::DesktopHost host(config());
    host.googlePlayGameServicesSignIn(1, "");
    host.update();
    host.googlePlayGameServicesSignOut();
    EXPECT_FALSE(host.googlePlayGameServicesIsSignedIn());
  }
  EXPECT_FALSE(desktop::DesktopHost(config()).googlePlayGameServicesIsSignedIn());
}

TEST_F(HostServicesTest, AchievementsAndBestScoresSurviveANewHost) {
  int generation = 7;
  auto withGame = [&](desktop::DesktopHostConfig c) {
    // Captures the variable by reference, so changing it later changes the generation the running
    // host sees.
    c.generation = [&generation] { return generation; };
    c.achievements = [] {
      return std::vector<desktop::AchievementEntry>{{"tolpi.ACHIEVEMENT_TAP_3000", "タップ3000回"},
                                                    {"tolpi.ACHIEVEMENT_FEVER_100", "フィーバー100回"}};
    };
    return c;
  };
  {
    desktop::DesktopHost host(withGame(config()));
    host.unlockAchievement("tolpi.ACHIEVEMENT_TAP_3000");
    clock_->advance(3600);
    host.unlockAchievement("tolpi.ACHIEVEMENT_TAP_3000");  // a repeat keeps the first date
    host.unlockAchievement("tolpi.ACHIEVEMENT_\"quoted\"");
    // An empty id is ignored, here and for the leaderboard below, even with a score that would be
    // the highest.
    host.unlockAchievement("");
    host.googlePlayGameServicesUpdateLeaderboard("board", 123);
    generation = 9;
    host.googlePlayGameServicesUpdateLeaderboard("board", 99);  // lower: kept at 123 of generation 7
    host.googlePlayGameServicesUpdateLeaderboard("other", 5);
    // 50 beats 5 and replaces it, while 99 on the first board loses to 123 and leaves both score
    // and generation alone.
    host.googlePlayGameServicesUpdateLeaderboard("other", 50);
    host.googlePlayGameServicesUpdateLeaderboard("", 1000);
  }
  const Json saved = servicesFile();
  // Sorted by id and not by unlock time: the quote character sorts before the letter T.
  EXPECT_EQ(saved["achievements"], (Json{"tolpi.ACHIEVEMENT_\"quoted\"", "tolpi.ACHIEVEMENT_TAP_3000"}));
  // The repeat came 3600 seconds later, yet the stored time is still that of the first unlock.
  EXPECT_EQ(saved["unlocked_at"]["tolpi.ACHIEVEMENT_TAP_3000"], kStart);
  EXPECT_EQ(saved["leaderboards"], (Json{{"board", 123}, {"other", 50}}));
  EXPECT_EQ(saved["leaderboard_generations"], (Json{{"board", 7}, {"other", 9}}));

  desktop::DesktopHost again(withGame(windowed(0)));
  again.onShowAchievementsRequested();
  again.googlePlayGameServicesShowLeaderboards();
  // Both requests are only queued; update() then shows them in the order they were made.
  EXPECT_TRUE(boxes_.empty());
  again.update();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].first, "実績");
  const std::string& list = boxes_[0].second;
  // Counts the unlocked ids, including the one the game's own list does not know, and not the
  // listed one that is still locked.
  EXPECT_NE(list.find("解除した実績: 2"), std::string::npos) << list;
  char date[32];
  const std::time_t start = kStart;
  // The expected date is built in local time, as the list shows it, so the test holds in any time
  // zone.
  std::tm local{};
  ::localtime_r(&start, &local);
  std::strftime(date, sizeof date, "%Y/%m/%d %H:%M", &local);
  EXPECT_NE(list.find(std::string("\nタップ3000回: 解除（") + date + "）"), std::string::npos) << list;
  EXPECT_NE(list.find("\nフィーバー100回: 未解除"), std::string::npos) << list;
  EXPECT_NE(list.find("\ntolpi.ACHIEVEMENT_\"quoted\": 解除"), std::string::npos) << "unknown ids still listed";
  EXPECT_LT(list.find("タップ3000回"), list.find("フィーバー100回")) << "in the game's order";
  EXPECT_EQ(boxes_[1].first, "ランキング");
  // Scores are tenths of a kilogram: 123 reads 12.3kg and 50 reads 5.0kg. The generation is the
  // one in which the best score was set.
  EXPECT_NE(boxes_[1].second.find("最高体重: 12.3kg（7代目）\nboard"), std::string::npos) << boxes_[1].second;
  EXPECT_NE(boxes_[1].second.find("最高体重: 5.0kg（9代目）\nother"), std::string::npos) << boxes_[1].second;
  EXPECT_EQ(buttonCounts_, (std::vector<std::size_t>{1, 1}));
  EXPECT_TRUE(posted_.empty()) << "these boxes answer nothing";
}

TEST_F(HostServicesTest, EmptyListsSaySoAndHeadlessShowsNoBox) {
  desktop::DesktopHost host(windowed(0));
  host.googlePlayGameServicesShowLeaderboards();
  host.onShowAchievementsRequested();
  host.update();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].second, "まだ記録がありません。");
  EXPECT_EQ(boxes_[1].second, "解除した実績: 0");

  boxes_.clear();
  auto c = windowed(0);
  // The box callback is still in place, so an empty record shows that headless mode itself held
  // the box back.
  c.headless = true;
  desktop::DesktopHost headless(c);
  headless.googlePlayGameServicesShowLeaderboards();
  headless.update();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HostServicesTest, AnUnreadableServicesFileIsSetAside) {
  // An array that is never closed, so parsing fails; the host must then start signed out.
  writeAll(dataDir() + "/game_services.json", "[1, 2");
  desktop::DesktopHost host(config());
  EXPECT_FALSE(host.googlePlayGameServicesIsSignedIn());
  const auto names = filesIn(dataDir());
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
    return n.rfind("game_services.json.unreadable-", 0) == 0;
  }));
  host.unlockAchievement("a");
  // The new file takes the normal name again. In this library, Json{"a"} is an array with one
  // element.
  EXPECT_EQ(servicesFile()["achievements"], Json{"a"});
}

TEST_F(HostServicesTest, TheBridgeReachesTheStoredState) {
  desktop::DesktopHost host(config());
  Host::install(&host);
  GooglePlayGameServices::signIn();
  // The host must still be installed and updated here, since the bridge only forwards to it.
  host.update();
  EXPECT_TRUE(GooglePlayGameServices::isSignedIn());
  GooglePlayGameServices::unlockAchievement("tolpi.ACHIEVEMENT_RANK_8");
  GooglePlayGameServices::updateLeaderboard("tolpi.LEADERBOARD_MAX_WEIGHT", 456);
  GATracker::sendView("GameView");
  Host::install(nullptr);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].values.at("target"), "1");
  EXPECT_EQ(servicesFile()["leaderboards"]["tolpi.LEADERBOARD_MAX_WEIGHT"], 456);
  EXPECT_NE(readAll(dataDir() + "/analytics.jsonl").find("GameView"), std::string::npos);
}

TEST_F(HostServicesTest, AnalyticsLinesAreValidJsonWithAwkwardTextEscaped) {
  // Holds characters that JSON has to escape, a control character, and the byte 0xff, which is not
  // valid in UTF-8.
  const std::string awkward = "quote \" backslash \\ newline \n tab \t bell \x07 日本語 \xff end";
  {
    desktop::DesktopHost host(config());
    host.trackScreenView("GameView");
    clock_->advance(5);
    host.trackEvent("死因", awkward, "label\r\n{\"x\":1}", -7);
  }
  clock_->advance(5);
  // A second host on the same folder must append to the file and not start it anew.
  desktop::DesktopHost again(config());
  again.trackScreenView("DeathView");

  const std::string file = dataDir() + "/analytics.jsonl";
  // An independent strict parser: every line alone is one JSON object, and the file is UTF-8.
  const std::string check = std::string(TOLPI_PYTHON) +
                            " -c \"import json,sys\n"
                            "lines=open(sys.argv[1],encoding='utf-8',errors='strict').read().split('\\n')\n"
                            "assert lines[-1]=='', 'no final newline'\n"
                            "assert all(isinstance(json.loads(l),dict) for l in lines[:-1])\n"
                            "assert len(lines)==4, len(lines)\" '" +
                            file + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << readAll(file);

  std::vector<Json> records;
  std::istringstream in(readAll(file));
  // Splitting at line breaks works because those inside the texts are stored as escapes.
  for (std::string line; std::getline(in, line);) records.push_back(Json::parse(line));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], (Json{{"time", kStart}, {"type", "screen_view"}, {"name", "GameView"}}));
  EXPECT_EQ(records[1]["time"], kStart + 5);
  EXPECT_EQ(records[1]["type"], "event");
  EXPECT_EQ(records[1]["category"], "死因");
  EXPECT_EQ(records[1]["label"], "label\r\n{\"x\":1}");
  EXPECT_EQ(records[1]["value"], -7);
  // The stray byte that is not UTF-8 becomes U+FFFD; everything else is kept exactly.
  EXPECT_EQ(records[1]["action"],
            "quote \" backslash \\ newline \n tab \t bell \x07 日本語 \xef\xbf\xbd end");
  EXPECT_EQ(records[2]["name"], "DeathView");
  EXPECT_EQ(records[2]["time"], kStart + 10);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

// The disk fills after `diskRoom` more bytes.
std::size_t diskRoom = 0;
// Takes the place of write() and may accept less than it was given. With room for 10 bytes, a
// longer record gets a short write of 10, and the next call fails with ENOSPC.
ssize_t fillingWrite(int fd, const void* data, std::size_t size) {
  if (diskRoom == 0) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t n = std::min(size, diskRoom);
  diskRoom -= n;
  return ::write(fd, data, n);
}

TEST_F(HostServicesTest, AFullDiskNeverGluesTwoAnalyticsRecordsTogether) {
  desktop::DesktopHost host(config());
  host.trackScreenView("GameView");
  // Only write() is replaced; fsync() and rename() stay real.
  const engine::FileSystemCalls full{fillingWrite, ::fsync, ::rename};
  diskRoom = 10;  // the record starts to land, then the disk is full
  engine::setFileSystemCallsForTesting(&full);
  host.trackScreenView("LostView");
  // The pointer set above refers to a local object, so it is taken back before the test ends.
  engine::setFileSystemCallsForTesting(nullptr);
  host.trackScreenView("DeathView");  // space again

  std::vector<std::string> names;
  std::istringstream in(readAll(dataDir() + "/analytics.jsonl"));
  // parse() throws if the ten stray bytes are left as a line of their own or in front of the next
  // record, so both failures show up here.
  for (std::string line; std::getline(in, line);) names.push_back(Json::parse(line)["name"]);
  // The record that met the full disk is lost whole, and the ones before and after it are intact.
  EXPECT_EQ(names, (std::vector<std::string>{"GameView", "DeathView"}));
}

}  // namespace
}  // namespace hosttest
