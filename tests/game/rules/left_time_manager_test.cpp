/*
 * Tests how adventure points come back with time and how reminders are scheduled from the same
 * clock. Spending a point from a full set of three stores the current second as "last_date"; each
 * full hour after it returns one point, and 0 means that the clock is stopped.
 * checkLeftTimeAndGetEventPoint does the paying, getLeftTime formats the countdown, and a listener
 * records the notifications posted on the way. Time moves only when a test sets or advances the
 * environment's clock, so the results do not depend on real time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "rules/LeftTimeManager.h"
#include "rules/LocalNotifManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

namespace {

// GameTestEnv starts its clock at this second, so tests can expect it as the stored start without
// setting the clock first.
constexpr int64_t T = 1700000000;

// Records the point-clock notifications.
struct ClockListener {
  int incre = 0;
  int max = 0;
  std::vector<std::string> times;
  // The points the status holds as each "NotifLeftTimeIncre" is heard (what the badge shows).
  std::vector<int> pointsAtIncre;
  ClockListener() {
    auto& nc = engine::NotificationCenter::instance();
    nc.addObserver(this, "NotifLeftTimeIncre", [this](const engine::Notification&) {
      ++incre;
      // Read inside the callback, because a later look would only show the final total and not
      // whether each point was added before its notification.
      pointsAtIncre.push_back(TolpiManager::getInstance()->getEventPoint());
    });
    nc.addObserver(this, "NotifLeftTimeMax", [this](const engine::Notification&) { ++max; });
    nc.addObserver(this, "NotifLeftTime",
                   [this](const engine::Notification& n) { times.push_back(n.get("time")); });
  }
  // The callbacks hold a pointer to this object, so they have to be removed before it goes away.
  ~ClockListener() { engine::NotificationCenter::instance().removeAllObservers(this); }
};

// The fallback of -1 keeps a missing entry apart from 0, the stopped clock.
int64_t lastDate() { return engine::Settings::instance().getInt("last_date", -1); }

void setPoints(int points) {
  TolpiManager::getInstance()->setEventPoint(points);
  TolpiManager::getInstance()->saveEventPoint();
}

}  // namespace

TEST(LeftTimeManager, OneHourAfterTheFirstPointIsSpent) {
  GameTestEnv env;
  ClockListener listener;
  TolpiManager* t = TolpiManager::getInstance();
  t->reduceEventPoint();  // 3 -> 2 at T
  EXPECT_EQ(lastDate(), T);
  EXPECT_EQ(LeftTimeManager::getLeftTime(), "00:00") << "minutes 60 show as 00";
  struct Tick {
    int64_t at;
    const char* text;
  };
  // The countdown is 3600 minus the seconds passed: after 61 seconds 3539 are left, which is
  // 58:59.
  for (Tick k :
       std::vector<Tick>{{1, "59:59"}, {61, "58:59"}, {1800, "30:00"}, {3540, "01:00"}, {3599, "00:01"}}) {
    env.clock().set(T + k.at);
    EXPECT_EQ(LeftTimeManager::getLeftTime(), k.text) << k.at;
  }
  // Still at second 3599, one short of the hour, so nothing may be paid yet.
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  EXPECT_EQ(t->getEventPoint(), 2);
  EXPECT_EQ(listener.incre, 0);

  env.clock().set(T + 3600);
  EXPECT_EQ(LeftTimeManager::getLeftTime(), "00:00");
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  EXPECT_EQ(t->getEventPoint(), 3);
  EXPECT_EQ(listener.incre, 1);
  // The third point fills the set, so the clock is stopped instead of being moved on by an hour.
  EXPECT_EQ(lastDate(), 0);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_event_point"), 3);
}

TEST(LeftTimeManager, CatchingUpAfterHoursAway) {
  struct Case {
    int points;
    int64_t away;
    int pointsAfter;
    int increments;
    int64_t lastDateAfter;
    const char* countdown;
  };
  // Only full hours are paid and the rest is kept. In the first row 9000 seconds hold two hours,
  // so the start moves to T + 7200 and the 1800 seconds left over make the countdown "30:00".
  std::vector<Case> cases = {
      {0, 2 * 3600 + 1800, 2, 2, T + 7200, "30:00"},
      {0, 10 * 3600, 3, 3, 0, "00:00"},  // three points regained, three notifications
      {1, 3599, 1, 0, T, "00:01"},
      {2, 3600, 3, 1, 0, "00:00"},
      {1, 3600 + 59, 2, 1, T + 3600, "59:01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runInChildProcess([&c] {
                GameTestEnv env;
                ClockListener listener;
                setPoints(c.points);
                engine::Settings::instance().setInt("last_date", T);
                engine::Settings::instance().flush();
                env.clock().set(T + c.away);
                LeftTimeManager::checkLeftTimeAndGetEventPoint();
                std::string context = std::to_string(c.points) + " points, " + std::to_string(c.away) + " s";
                EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), c.pointsAfter) << context;
                EXPECT_EQ(listener.incre, c.increments) << context;
                std::vector<int> seen;
                // From 0 points with two increments the listener must have seen 1 and then 2, so
                // points are added one by one and not in a lump before the notifications.
                for (int k = 1; k <= c.increments; ++k) seen.push_back(c.points + k);
                EXPECT_EQ(listener.pointsAtIncre, seen) << context;
                EXPECT_EQ(lastDate(), c.lastDateAfter) << context;
                EXPECT_EQ(LeftTimeManager::getLeftTime(), c.countdown) << context;
                // Regained points are saved and the clock flushed: a restart sees both.
                EXPECT_EQ(runInChildProcess([&c] {
                            engine::Settings::instance().reload();
                            EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), c.pointsAfter);
                            EXPECT_EQ(lastDate(), c.lastDateAfter);
                          }),
                          0);
              }),
              0);
  }
}

TEST(LeftTimeManager, TheStoreIsRewrittenOnlyWhenTheClockMoves) {
  GameTestEnv env;
  engine::Settings& settings = engine::Settings::instance();
  const std::string file = settings.filePath();
  // Removing the file after each look means that finding it next time proves a new write. Each
  // call therefore also advances the Director by one step.
  auto rewritten = [&file] {
    engine::Director::instance().step();  // the files are written at the end of the step
    const bool there = std::filesystem::exists(file);
    std::filesystem::remove(file);
    return there;
  };
  LeftTimeManager::checkLeftTimeAndGetEventPoint();  // full points: the clock is stopped (0)
  EXPECT_TRUE(rewritten());
  for (int second = 1; second <= 3; ++second) {
    env.clock().advance(1);
    LeftTimeManager::checkLeftTimeAndGetEventPoint();
    EXPECT_FALSE(rewritten()) << "full points, second " << second;
  }

  TolpiManager::getInstance()->reduceEventPoint();  // starts the clock, saved in the same step
  EXPECT_TRUE(rewritten());
  env.clock().advance(3599);
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  EXPECT_FALSE(rewritten()) << "within the hour nothing changes";
  env.clock().advance(1);
  LeftTimeManager::checkLeftTimeAndGetEventPoint();  // the point is back, the clock stops
  // The last rewritten() removed the file and no step has run since, so reading 0 here instead of
  // -1 shows that the check wrote the file itself.
  settings.reload();
  EXPECT_EQ(settings.getInt("last_date", -1), 0) << "the stopped clock is on disk";
}

TEST(LeftTimeManager, ClockSetBackPaysNothing) {
  GameTestEnv env;
  ClockListener listener;
  setPoints(1);
  engine::Settings::instance().setInt("last_date", T);
  env.clock().set(T - 120);
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 1);
  EXPECT_EQ(listener.incre, 0);
  EXPECT_EQ(lastDate(), T);
  // Two minutes before the start, 3600 + 120 = 3720 seconds are left, so the minutes can go above
  // 60.
  EXPECT_EQ(LeftTimeManager::getLeftTime(), "62:00");
  // Back to the right time: the hour is counted from the old start.
  env.clock().set(T + 3600);
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 2);
}

TEST(LeftTimeManager, FullPointsStopTheClockAndExtraPointsAreCapped) {
  GameTestEnv env;
  setPoints(5);  // e.g. from an edited file
  // More than two hours have passed since this start, but with the set already full they are not
  // paid; the total is cut to 3 and saved.
  engine::Settings::instance().setInt("last_date", T - 10000);
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 3);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_event_point"), 3);
  EXPECT_EQ(lastDate(), 0);
  EXPECT_EQ(LeftTimeManager::getLeftTime(), "00:00");
}

TEST(LeftTimeManager, PerSecondStepPostsTheCountdown) {
  GameTestEnv env;
  ClockListener listener;
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  engine::Director& director = engine::Director::instance();
  director.runWithScene(scene);
  LeftTimeManager* clock = LeftTimeManager::create();
  ASSERT_NE(clock, nullptr);
  scene->addChild(clock);
  clock->startTimer();
  director.step();  // the scene enters at the end of this step; its timers run from the next

  // Full points: "NotifLeftTimeMax" once a second.
  for (int i = 0; i < 60; ++i) director.step();
  EXPECT_EQ(listener.max, 1);
  EXPECT_TRUE(listener.times.empty());

  TolpiManager::getInstance()->reduceEventPoint();  // 2 points, clock at T
  for (int second = 1; second <= 3; ++second) {
    // The timer decides when a notification is posted, but its text comes from this clock, so both
    // have to move together.
    env.clock().advance(1);
    for (int i = 0; i < 60; ++i) director.step();
  }
  EXPECT_EQ(listener.times, (std::vector<std::string>{"59:59", "59:58", "59:57"}));

  env.clock().set(T + 3600);
  for (int i = 0; i < 60; ++i) director.step();
  EXPECT_EQ(listener.incre, 1);
  EXPECT_EQ(listener.max, 2);
  // The second that returns the last point posts "NotifLeftTimeMax" in place of a countdown, so no
  // fourth text is added.
  EXPECT_EQ(listener.times.size(), 3u);
}

TEST(LocalNotifManager, RemindersScheduledAtTheBackground) {
  struct Case {
    int points;
    int64_t lastDate;
    bool push;
    std::vector<std::string> calls;
    int64_t lastDateAfter;
  };
  const std::string full = "冒険ポイントが満タンになったよ！";
  const int64_t now = T + 1000;
  // The delay is the time until all three points are back: with 1 point and 1000 seconds gone it
  // is 2 * 3600 - 1000 = 6200. With 2 points and a stopped clock, scheduling starts the clock at
  // now, even when push is off.
  std::vector<Case> cases = {
      {1, T, true, {"cancelLocalNotification(1)", "showLocalNotification(" + full + ", 6200, 1)"}, T},
      {0, T, true, {"cancelLocalNotification(1)", "showLocalNotification(" + full + ", 9800, 1)"}, T},
      {2, 0, true, {"cancelLocalNotification(1)", "showLocalNotification(" + full + ", 3600, 1)"}, now},
      {3, 0, true, {"cancelLocalNotification(1)"}, 0},
      {1, T, false, {"cancelLocalNotification(1)"}, T},
      {2, 0, false, {"cancelLocalNotification(1)"}, now},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runInChildProcess([&] {
                GameTestEnv env;
                setPoints(c.points);
                engine::Settings::instance().setInt("last_date", c.lastDate);
                if (!c.push) UserDefaultManager::pushOff();
                env.clock().set(now);
                env.host().clear();
                LocalNotifManager::setSchedule();
                std::vector<std::string> calls;
                for (const auto& call : env.host().calls()) calls.push_back(call.str());
                EXPECT_EQ(calls, c.calls) << c.points << " points";
                EXPECT_EQ(lastDate(), c.lastDateAfter);
              }),
              0);
  }
}

TEST(LocalNotifManager, HungerRemindersArePushedBack) {
  GameTestEnv env;
  LocalNotifManager::setFunnyNotification();
  env.clock().advance(5000);
  LocalNotifManager::setFunnyNotification();
  std::vector<std::string> calls;
  for (const auto& call : env.host().calls()) calls.push_back(call.str());
  const std::string one = "showLocalNotification(おなかすいたよー！, 86400, 2)";
  const std::string twenty =
      "showLocalNotification(おなかすいたぁぁぁぁあああああああああぁぁぁぁぁぁ！！！！！！, 1728000, 3)";
  // Each reminder is cancelled under its own id before it is set again. The delays of 1 and 20
  // days count from the call, so the second round, 5000 seconds later, moves both back by that
  // much.
  std::vector<std::string> once = {"cancelLocalNotification(2)", one, "cancelLocalNotification(3)", twenty};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(calls, expected);

  env.host().clear();
  UserDefaultManager::pushOff();
  LocalNotifManager::setFunnyNotification();
  EXPECT_EQ(env.host().count("showLocalNotification"), 0);
  // Turning push off stops new reminders, but those already waiting are still cancelled.
  EXPECT_EQ(env.host().count("cancelLocalNotification"), 2);
}
