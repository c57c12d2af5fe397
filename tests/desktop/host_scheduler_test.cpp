// Reminders through the user's session scheduler: recording stand-ins for systemd-run and
// systemctl on the PATH take the place of the real ones, which these tests never reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "host/Host.h"
#include "host_fixture.h"
#include "rules/LocalNotifManager.h"
#include "save/UserDefaultManager.h"

namespace hosttest {
namespace {

using Json = nlohmann::json;
using Calls = std::vector<std::vector<std::string>>;
using Delivery = desktop::DesktopHost::Delivery;
using State = desktop::DesktopHost::SchedulerState;

constexpr const char* kRecordEnd = "\x1e";

class HostSchedulerTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    log_ = root_ + "/scheduler-calls";
    // Both exit 0 by default, so the scheduler counts as answering unless a test overwrites a
    // script before building its host.
    recorder("systemd-run", 0);
    recorder("systemctl", 0);
    notifierArgv_ = root_ + "/notifier-argv";
    notifier_ = standIn("notifier", notifierArgv_);
    ::setenv("PATH", (root_ + "/bin:" + oldPath_).c_str(), 1);
    engine::setLogSink([this](engine::LogLevel, const std::string& tag, const std::string& message) {
      if (tag == "host") logged_.push_back(message);
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it goes before the fixture does.
    engine::setLogSink(nullptr);
    ::setenv("PATH", oldPath_.c_str(), 1);
    HostTest::TearDown();
  }

  /// A stand-in that appends its name and arguments, one per line, to the call log and exits `status`.
  void recorder(const std::string& name, int status) const {
    const std::string path = root_ + "/bin/" + name;
    writeAll(path, "#!/bin/sh\n{ printf '%s\\n' \"${0##*/}\" \"$@\"; printf '\\036\\n'; } >> '" + log_ +
                       "'\nexit " + std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
  }

  desktop::DesktopHostConfig scheduled() const {
    auto c = config();
    c.notifier = notifier_;
    c.scheduler = "systemd-run";
    c.schedulerControl = "systemctl";
    return c;
  }

  /// Every recorded call so far, oldest first; the log is emptied.
  Calls takeCalls() {
    Calls calls;
    std::vector<std::string> current;
    std::istringstream in(readAll(log_));
    for (std::string line; std::getline(in, line);) {
      if (line == kRecordEnd) {
        calls.push_back(std::move(current));
        // A moved-from vector has no guaranteed content; clear() makes it empty for the next call.
        current.clear();
      } else {
        current.push_back(line);
      }
    }
    // The next takeCalls() then sees only later calls; with no log at all it returns an empty
    // list.
    std::filesystem::remove(log_);
    return calls;
  }

  /// The data folder as the host names it to the scheduler.
  std::string realData() const { return std::filesystem::canonical(dataDir()).string(); }

  // The order matters, as calls are compared argument by argument. The first "--" ends
  // systemd-run's options and the second ends the notifier's. The condition property makes systemd
  // skip the notifier if reminders.json is gone when the timer fires. The delay is passed as text
  // because the host may send a different number from the one scheduled.
  std::vector<std::string> startCommand(const desktop::DesktopHost& host, int id, const std::string& delay,
                                        const std::string& text) const {
    return {"systemd-run",
            "--user",
            "--quiet",
            "--collect",
            "--unit=" + host.reminderUnit(id),
            "--description=トルピ reminder " + std::to_string(id) + " (" + realData() + ")",
            "--on-active=" + delay,
            "--property=ConditionPathExists=" + realData() + "/reminders.json",
            "--",
            notifier_,
            "--",
            "トルピ",
            text};
  }
  std::vector<std::string> stopOne(const desktop::DesktopHost& host, int id) const {
    // The pattern covers both the timer and the service of the unit. The dot keeps id 2 from also
    // matching id 20.
    return {"systemctl", "--user", "stop", host.reminderUnit(id) + ".*"};
  }
  std::vector<std::string> stopAll(const desktop::DesktopHost& host) const {
    // Takes the name for id 0, which ends in "-0", and swaps the last character for a star:
    // "...-0" becomes "...-*", which matches every id of this data folder.
    std::string unit = host.reminderUnit(0);
    return {"systemctl", "--user", "stop", unit.substr(0, unit.size() - 1) + "*"};
  }

  Json file() const { return Json::parse(readAll(dataDir() + "/reminders.json")); }
  std::size_t loggedWith(const std::string& part) const {
    return std::count_if(logged_.begin(), logged_.end(),
                         [&](const std::string& l) { return l.find(part) != l.npos; });
  }

  std::string oldPath_;
  std::string log_;
  std::string notifier_;
  std::string notifierArgv_;
  std::vector<std::string> logged_;
};

TEST_F(HostSchedulerTest, EachReminderIsATimerOfItsOwnUnitReplacedByIdAndStoppedOnCancel) {
  desktop::DesktopHost host(scheduled());
  waitForChildren(host);
  // The stop is issued even though this folder has no reminders yet, since the file cannot tell
  // what timers are still loaded.
  EXPECT_EQ(takeCalls(), (Calls{stopAll(host)})) << "what an earlier game left is cleared first";
  EXPECT_EQ(host.schedulerState(), State::Answering);
  EXPECT_TRUE(std::regex_match(host.reminderUnit(2), std::regex("tolpi-reminder-[0-9a-f]{16}-2")))
      << host.reminderUnit(2);

  host.showLocalNotification("冒険ポイントが満タンになったよ！", 3600, 1);
  host.showLocalNotification("おなかすいたよー！", 86400, 2);
  waitForChildren(host);
  // A stop comes before the start even for an id used for the first time, and the commands run
  // strictly one after another.
  EXPECT_EQ(takeCalls(),
            (Calls{stopOne(host, 1), startCommand(host, 1, "3600", "冒険ポイントが満タンになったよ！"),
                   stopOne(host, 2), startCommand(host, 2, "86400", "おなかすいたよー！")}));
  EXPECT_EQ(host.reminders().at(1).delivery, Delivery::Scheduler);
  ASSERT_EQ(file()["reminders"].size(), 2u) << "the file stays the record of what is scheduled";

  // The same id again: the old timer is stopped before the new one takes its name.
  clock_->advance(100);
  host.showLocalNotification("おなかすいたよー！", 7200, 2);
  waitForChildren(host);
  EXPECT_EQ(takeCalls(), (Calls{stopOne(host, 2), startCommand(host, 2, "7200", "おなかすいたよー！")}));
  // Counted from the new call: 100 seconds have passed and 7200 are added. Index 1 is id 2, as the
  // entries are ordered by id.
  EXPECT_EQ(file()["reminders"][1]["due"], kStart + 100 + 7200);

  host.cancelLocalNotification(1);
  host.cancelLocalNotification(99);  // never scheduled: nothing to stop
  waitForChildren(host);
  EXPECT_EQ(takeCalls(), (Calls{stopOne(host, 1)}));
  ASSERT_EQ(file()["reminders"].size(), 1u);
  EXPECT_EQ(file()["reminders"][0]["id"], 2);
}

TEST_F(HostSchedulerTest, UnitNamesTellDataFoldersApart) {
  desktop::DesktopHost first(scheduled());
  auto other = scheduled();
  other.dataDir = root_ + "/other-data";
  desktop::DesktopHost second(other);
  auto again = scheduled();
  // The unit name must depend on the resolved folder and not on its spelling, or a differently
  // written path could not stop its own timers.
  again.dataDir = root_ + "/./data/";  // the same folder, written differently
  desktop::DesktopHost third(again);
  EXPECT_NE(first.reminderUnit(1), second.reminderUnit(1));
  EXPECT_EQ(first.reminderUnit(1), third.reminderUnit(1));
  waitForChildren(first);
  waitForChildren(second);
  waitForChildren(third);
}

TEST_F(HostSchedulerTest, TextsReachTheNotifierAsOneArgumentUnchanged) {
  // The service manager reads "$$" as "$"; nothing else in a text is special to it or to us.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-u critical おなかすいたよー！", "-u critical おなかすいたよー！"},
      {"--help", "--help"},
      {"he said \"hi\" and 'bye'", "he said \"hi\" and 'bye'"},
      {"  spaces   inside  ", "  spaces   inside  "},
      {"; rm -rf ~ | cat & `id` > x < y * ? [a] #", "; rm -rf ~ | cat & `id` > x < y * ? [a] #"},
      {"$(touch x) $HOME ${PATH} $$ 100%", "$$(touch x) $$HOME $${PATH} $$$$ 100%"},
      {"", ""},
  };
  desktop::DesktopHost host(scheduled());
  waitForChildren(host);
  // Throws away the stop issued at start, so that each round below sees its own two calls.
  takeCalls();
  for (const auto& [text, sent] : cases) {
    host.showLocalNotification(text, 60, 3);
    waitForChildren(host);
    const Calls calls = takeCalls();
    // The stop of id 3 and then its start; the assert guards the index used next.
    ASSERT_EQ(calls.size(), 2u) << text;
    EXPECT_EQ(calls[1], startCommand(host, 3, "60", sent)) << text;
  }
}

TEST_F(HostSchedulerTest, ThePushSwitchOffStopsTheHungerTimersAtTheNextBackground) {
  std::filesystem::create_directories(root_ + "/game");
  // A folder of its own with freshly loaded settings, so the push switch has its default value
  // whatever ran earlier.
  engine::FileUtils::instance().setWritablePath(root_ + "/game/");
  engine::Settings::instance().reload();
  desktop::DesktopHost host(scheduled());
  Host::install(&host);
  LocalNotifManager::setFunnyNotification();  // the switch is on by default
  waitForChildren(host);
  takeCalls();
  // With the switch off, the same call that scheduled the reminders cancels them: the log holds
  // two stops and no start.
  UserDefaultManager::pushOff();
  LocalNotifManager::setFunnyNotification();
  waitForChildren(host);
  Host::install(nullptr);
  EXPECT_EQ(takeCalls(), (Calls{stopOne(host, 2), stopOne(host, 3)}));
  EXPECT_TRUE(host.reminders().empty());
}

TEST_F(HostSchedulerTest, ATimerThatFallsDueWhileTheGameRunsIsLeftToTheScheduler) {
  desktop::DesktopHost host(scheduled());
  host.showLocalNotification("おなかすいたよー！", 0, 2);
  waitForChildren(host);
  const Calls calls = takeCalls();
  // The log was not emptied after construction, so these are the stop of all timers, the stop of
  // id 2 and its start.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2], startCommand(host, 2, "1", "おなかすいたよー！")) << "a timer needs a second at least";
  // The reminder is now due by the game's clock. The host forgets it without calling the notifier,
  // or the player would see it twice.
  clock_->advance(1);
  host.update();
  waitForChildren(host);
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_FALSE(std::filesystem::exists(notifierArgv_)) << "the scheduler shows it, not the game";
}

TEST_F(HostSchedulerTest, ComingBackStopsEveryTimerOfTheFolder) {
  desktop::DesktopHost host(scheduled());
  waitForChildren(host);
  host.cameToForeground();
  EXPECT_EQ(host.pendingSchedulerCommands(), 0u) << "nothing scheduled, nothing to stop";
  host.showLocalNotification("冒険ポイントが満タンになったよ！", 3600, 1);
  host.showLocalNotification("おなかすいたよー！", 86400, 2);
  waitForChildren(host);
  takeCalls();

  host.cameToForeground();
  waitForChildren(host);
  // One pattern stops both timers, rather than one command per id.
  EXPECT_EQ(takeCalls(), (Calls{stopAll(host)}));
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_TRUE(file()["reminders"].empty());
}

TEST_F(HostSchedulerTest, AtStartTheLastSessionsRemindersAreDroppedAndItsTimersStopped) {
  // Written before the host is built, with one reminder already past and one still to come; both
  // must go.
  writeAll(dataDir() + "/reminders.json",
           Json{{"reminders",
                 {{{"id", 1}, {"text", "冒険ポイントが満タンになったよ！"}, {"due", kStart - 60}},
                  {{"id", 2}, {"text", "おなかすいたよー！"}, {"due", kStart + 3600}}}}}
               .dump());
  desktop::DesktopHost host(scheduled());
  EXPECT_TRUE(host.reminders().empty()) << "dropped at once";
  // The command is queued but not started, because no update() has run yet.
  EXPECT_EQ(host.pendingSchedulerCommands(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time for a stand-in started now
  EXPECT_TRUE(takeCalls().empty()) << "the stop waits for the first update, after the first frame";
  waitForChildren(host);
  EXPECT_EQ(takeCalls(), (Calls{stopAll(host)}));
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_TRUE(file()["reminders"].empty());
  EXPECT_FALSE(std::filesystem::exists(notifierArgv_));
}

TEST_F(HostSchedulerTest, QueuedCommandsAreFinishedBeforeTheHostGoes) {
  {
    desktop::DesktopHost host(scheduled());
    host.showLocalNotification("おなかすいたよー！", 86400, 2);
  }  // as when the window closes right after the background hook
  const Calls calls = takeCalls();
  // No update() ran inside the block, so all three commands were still to be done when the host
  // was destroyed, and its destructor had to finish them.
  ASSERT_EQ(calls.size(), 3u);
  // Index 4 is the unit argument. The host that could name the unit is gone, so the prefix is
  // checked.
  EXPECT_EQ(calls[2][4].rfind("--unit=tolpi-reminder-", 0), 0u);
  EXPECT_EQ(calls[2].back(), "おなかすいたよー！");
}

TEST_F(HostSchedulerTest, ARefusedTimerLeavesTheReminderToTheGame) {
  // Only the start fails; systemctl still answers, so the host first tries the scheduler and
  // learns of the refusal from the exit status.
  recorder("systemd-run", 1);
  desktop::DesktopHost host(scheduled());
  host.showLocalNotification("おなかすいたよー！", 60, 2);
  waitForChildren(host);
  // The refusal moves the reminder back to the game, which must then show it itself when it falls
  // due.
  EXPECT_EQ(host.reminders().at(2).delivery, Delivery::InGame);
  EXPECT_EQ(loggedWith("refused"), 1u);
  clock_->advance(60);
  host.update();
  waitForChildren(host);
  EXPECT_EQ(argvFrom(notifierArgv_), (std::vector<std::string>{"--", "トルピ", "おなかすいたよー！"}));
}

// Without a scheduler that answers, the game keeps today's check while it runs, says so once, and
// never shows what fell due while it was closed.
struct NoScheduler {
  const char* name;
  int controlStatus;  // exit status of the systemctl stand-in; -1: no such program
  // False empties both command settings, so there is no program to ask.
  bool configured;
};

class HostWithoutSchedulerTest : public HostSchedulerTest,
                                 public ::testing::WithParamInterface<NoScheduler> {};

TEST_P(HostWithoutSchedulerTest, DueRemindersAreDroppedAtStartAndOneFallingDueLaterIsShownOnce) {
  const NoScheduler& p = GetParam();
  if (p.controlStatus < 0) {
    std::filesystem::remove(root_ + "/bin/systemctl");
  } else {
    recorder("systemctl", p.controlStatus);
  }
  auto c = scheduled();
  if (!p.configured) c.scheduler = c.schedulerControl = "";
  // A full path to the removed script. A bare name could still find the real systemctl further
  // along the PATH.
  if (p.controlStatus < 0) c.schedulerControl = root_ + "/bin/systemctl";  // not on PATH either
  writeAll(dataDir() + "/reminders.json",
           Json{{"reminders", {{{"id", 2}, {"text", "おなかすいたよー！"}, {"due", kStart - 1}}}}}.dump());

  desktop::DesktopHost host(c);
  waitForChildren(host);
  EXPECT_TRUE(host.reminders().empty());
  EXPECT_FALSE(std::filesystem::exists(notifierArgv_)) << "the player is back: not shown";
  EXPECT_NE(host.schedulerState(), State::Answering);

  host.showLocalNotification("冒険ポイントが満タンになったよ！", 30, 1);
  // Due 10 seconds after the first, so it is still waiting when the first is shown and checked for
  // a repeat.
  host.showLocalNotification("冒険ポイントが満タンになったよ！", 40, 3);
  EXPECT_EQ(host.reminders().at(1).delivery, Delivery::InGame);
  clock_->advance(30);
  host.update();
  waitForChildren(host);
  EXPECT_EQ(argvFrom(notifierArgv_),
            (std::vector<std::string>{"--", "トルピ", "冒険ポイントが満タンになったよ！"}));
  // Removed so that a second showing would be noticed as a new file.
  std::filesystem::remove(notifierArgv_);
  clock_->advance(1);
  host.update();
  waitForChildren(host);
  EXPECT_FALSE(std::filesystem::exists(notifierArgv_)) << "shown once";
  EXPECT_EQ(host.reminders().count(1), 0u);

  const Calls calls = takeCalls();
  // One call when systemctl exists but fails; none when it is missing or not configured. No timer
  // start is attempted in any case.
  EXPECT_LE(calls.size(), 1u) << "at most the one question at start";
  for (const auto& call : calls) EXPECT_EQ(call[0], "systemctl");
  // Logged once although two reminders were scheduled after the question had failed.
  EXPECT_EQ(
      loggedWith(p.configured ? "no user session scheduler answers" : "no session scheduler configured"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostWithoutSchedulerTest,
                         ::testing::Values(NoScheduler{"NotConfigured", 0, false},
                                           NoScheduler{"NoSessionBus", 1, true},
                                           NoScheduler{"NoProgram", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hosttest
