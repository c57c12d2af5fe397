// Local reminders: kept in a file of the data folder, one per id, shown through the notifier when due.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "host/LocalNotificationNativeBridge.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

using Json = nlohmann::json;

class HostRemindersTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    argvFile_ = root_ + "/notifier-argv";
    notifier_ = standIn("notifier", argvFile_);
  }
  desktop::DesktopHostConfig withNotifier() const {
    auto c = config();
    c.notifier = notifier_;
    return c;
  }
  // Reads the file afresh on each call. A missing or broken file makes parse() throw, which fails
  // the test.
  Json file() const { return Json::parse(readAll(dataDir() + "/reminders.json")); }
  std::string argvFile_;
  std::string notifier_;
};

TEST_F(HostRemindersTest, OneEntryPerIdAndCancelRemovesIt) {
  desktop::DesktopHost host(config());
  host.showLocalNotification("冒険ポイントが満タンになったよ！", 3600, 1);
  host.showLocalNotification("おなかすいたよー！", 86400, 2);
  clock_->advance(10);
  // The second call for id 1 replaces text and due time, counted from the moment of the call: 10
  // seconds passed plus 7200 gives kStart + 7210.
  host.showLocalNotification("冒険ポイントが満タンになったよ！(2)", 7200, 1);

  Json saved = file();
  ASSERT_EQ(saved["reminders"].size(), 2u);
  EXPECT_EQ(saved["reminders"][0],
            (Json{{"id", 1}, {"text", "冒険ポイントが満タンになったよ！(2)"}, {"due", kStart + 7210}}));
  EXPECT_EQ(saved["reminders"][1],
            (Json{{"id", 2}, {"text", "おなかすいたよー！"}, {"due", kStart + 86400}}));

  host.cancelLocalNotification(1);
  host.cancelLocalNotification(99);  // never scheduled
  saved = file();
  ASSERT_EQ(saved["reminders"].size(), 1u);
  EXPECT_EQ(saved["reminders"][0]["id"], 2);
  EXPECT_EQ(host.reminders().count(1), 0u);
}

TEST_F(HostRemindersTest, DueTimesAre64Bit) {
  clock_->set(int64_t{4102444800});  // 2100-01-01, past the 32-bit wrap
  desktop::DesktopHost host(config());
  host.showLocalNotification("おなかすいたぁ", 1728000, 3);
  // The sum is 4104172800, while a signed 32-bit value ends at 2147483647. Memory and file are
  // checked separately, since either could narrow it.
  EXPECT_EQ(host.reminders().at(3).due, int64_t{4102444800} + 1728000);
  EXPECT_EQ(file()["reminders"][0]["due"], int64_t{4102444800} + 1728000);
}

TEST_F(HostRemindersTest, ADueReminderReachesTheNotifierOnceAndLeavesTheFile) {
  desktop::DesktopHost host(withNotifier());
  // The text starts like an option and holds shell syntax. The "--" expected below ends the
  // notifier's options, so the text is taken as plain text.
  host.showLocalNotification("-u critical おなかすいたよー！ $(touch x) `id`", 60, 2);
  clock_->advance(59);
  host.update();
  EXPECT_EQ(host.runningChildren(), 0u) << "not due yet";

  // The clock now equals the due time exactly, and that already counts as due.
  clock_->advance(1);
  host.update();
  waitForChildren(host);
  EXPECT_EQ(argvFrom(argvFile_), (std::vector<std::string>{"--", "トルピ", "-u critical おなかすいたよー！ $(touch x) `id`"}));
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_TRUE(file()["reminders"].empty());

  std::filesystem::remove(argvFile_);
  clock_->advance(5);
  host.update();
  EXPECT_EQ(host.runningChildren(), 0u) << "shown once";
}

TEST_F(HostRemindersTest, CheckedAtMostOncePerClockSecond) {
  desktop::DesktopHost host(withNotifier());
  host.update();  // checks at kStart
  // A delay of 0 makes it due at kStart, but the update() above has used up that second, so it
  // waits for kStart + 1.
  host.showLocalNotification("now", 0, 1);
  host.update();
  EXPECT_EQ(host.reminders().size(), 1u) << "this second was already checked";
  clock_->advance(1);
  host.update();
  EXPECT_TRUE(host.reminders().empty());
  waitForChildren(host);
}

TEST_F(HostRemindersTest, AtStartOrBackInTheForegroundPendingRemindersAreDroppedNotShown) {
  {
    // This host only leaves a file behind; the block ends it before the next host reads the same
    // folder.
    desktop::DesktopHost host(config());
    host.showLocalNotification("冒険ポイントが満タンになったよ！", 3600, 1);
    host.showLocalNotification("おなかすいたよー！", 86400, 2);
  }
  clock_->advance(7200);  // reminder 1 fell due while the game was closed
  // Has a notifier, so a reminder shown by mistake would leave the argument file checked at the
  // end. Reminder 2 is not due for hours and is dropped as well.
  desktop::DesktopHost host(withNotifier());
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_TRUE(file()["reminders"].empty());
  host.showLocalNotification("おなかすいたよー！", 60, 2);
  host.cameToForeground();
  EXPECT_TRUE(host.reminders().empty());
  // Well past the 60 seconds, so a reminder that had survived the return to the foreground would
  // be shown by this update.
  clock_->advance(120);
  host.update();
  EXPECT_EQ(host.runningChildren(), 0u);
  EXPECT_FALSE(std::filesystem::exists(argvFile_)) << "the player is back: nothing shown late";
}

TEST_F(HostRemindersTest, WithoutANotifierADueReminderIsLoggedAndDropped) {
  std::vector<std::string> lines;
  // The sink refers to the local vector, so it is removed again before the test returns.
  engine::setLogSink([&](engine::LogLevel, const std::string& tag, const std::string& message) {
    if (tag == "host") lines.push_back(message);
  });
  auto c = config();
  c.notifier = root_ + "/bin/missing-notifier";
  desktop::DesktopHost host(c);
  host.showLocalNotification("おなかすいたよー！", 1, 2);
  clock_->advance(1);
  host.update();
  engine::setLogSink(nullptr);
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("おなかすいたよー！") != l.npos; }));
}

TEST_F(HostRemindersTest, AnUnreadableFileIsSetAsideAndTheHostStartsEmpty) {
  // Cut off in the middle of an entry, so the file as a whole is not valid JSON, unlike a valid
  // file with some bad entries.
  writeAll(dataDir() + "/reminders.json", "{\"reminders\": [ {\"id\": 1, ");
  desktop::DesktopHost host(config());
  EXPECT_TRUE(host.reminders().empty());
  const auto names = filesIn(dataDir());
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
    // rfind() with position 0 tests for a prefix; what follows the dash is left open.
    return n.rfind("reminders.json.unreadable-", 0) == 0;
  })) << "the broken copy is kept";
  host.showLocalNotification("x", 10, 1);
  EXPECT_EQ(file()["reminders"].size(), 1u);
}

TEST_F(HostRemindersTest, MalformedEntriesAreSkippedAndTheRestRead) {
  std::vector<std::string> lines;
  // Installed before the host is built, because the file is read and its complaints are logged
  // during construction.
  engine::setLogSink([&](engine::LogLevel, const std::string& tag, const std::string& message) {
    if (tag == "host") lines.push_back(message);
  });
  writeAll(
      dataDir() + "/reminders.json",
      R"({"reminders": [{"id": 1, "text": "ok", "due": 99999999999}, {"id": "2", "text": "bad", "due": 1},
                              {"id": 3, "due": 5}, 7]})");
  desktop::DesktopHost host(config());
  engine::setLogSink(nullptr);
  auto count = [&](const std::string& part) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  };
  // The three are an id given as a string, an entry without a text, and a bare number in place of
  // an object.
  EXPECT_EQ(count("is malformed: skipped"), 3);
  EXPECT_EQ(count("reminder 1 cancelled"), 1) << "the good entry was read (and, the player being back, dropped)";
  EXPECT_EQ(filesIn(dataDir()), (std::vector<std::string>{"reminders.json"})) << "nothing set aside";
}

TEST_F(HostRemindersTest, TheBridgeSchedulesThroughTheInstalledHost) {
  desktop::DesktopHost host(config());
  Host::install(&host);
  LocalNotificationNativeBridge::show("おなかすいたよー！", 86400, 2);
  // The same id twice through the bridge must still leave one entry in the file.
  LocalNotificationNativeBridge::show("おなかすいたよー！", 86400, 2);
  // Uninstalled while the host still exists, so the bridge is not left pointing at a destroyed
  // object.
  Host::install(nullptr);
  EXPECT_EQ(file()["reminders"].size(), 1u);
}

}  // namespace
}  // namespace hosttest
