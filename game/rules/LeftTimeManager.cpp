/*
 * Gives adventure points back by comparing a stored start time with the present, not by counting
 * ticks, so a late or missed tick loses nothing. startTimer lets checkCount run each second; it
 * settles the points first and then posts what the screens show. The start lives in the settings
 * and the points in TolpiManager, so code that changes one has to keep the other in step.
 */
#include "rules/LeftTimeManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/notification_center.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "rules/TolpiManager.h"
#include "save/UserDefaultManager.h"

namespace {

constexpr const char* kLastDate = "last_date";

// Sets "last_date" unless the store holds that value already. This runs every second: the store
// is only rewritten when the clock moved.
void storeLastDate(engine::Settings& settings, int64_t start) {
  if (settings.has(kLastDate) && settings.getInt(kLastDate, 0) == start) return;
  settings.setInt(kLastDate, start);
}

}  // namespace

LeftTimeManager* LeftTimeManager::create() {
  auto* node = new LeftTimeManager();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  return engine::autoreleased(node);
}

void LeftTimeManager::startTimer() { schedule(&LeftTimeManager::checkCount, 1.0f); }

void LeftTimeManager::checkLeftTimeAndGetEventPoint() {
  engine::Settings& settings = UserDefaultManager::settings();
  TolpiManager* tolpi = TolpiManager::getInstance();
  int before = tolpi->getEventPoint();
  int points = before;
  if (points >= kMaxPoint) {
    // Full points stop the clock. The stored 0 is what lets setLeftTimeNow begin a fresh hour when
    // the next point is spent.
    storeLastDate(settings, 0);
  } else {
    int64_t now = engine::Clock::get().now();
    int64_t start = settings.getInt(kLastDate, 0);
    int64_t elapsed = 0;
    if (start == 0) {
      start = now;
    } else {
      elapsed = now - start;
    }
    // Stops once the points are full: a player away for ten hours regains three points, and the
    // screens hear "NotifLeftTimeIncre" three times, not ten.
    while (elapsed >= kRecoverySeconds && points < kMaxPoint) {
      points = std::min(points + 1, kMaxPoint);
      // Observers (the point badge) read the status when they hear of the new point.
      tolpi->setEventPoint(points);
      engine::NotificationCenter::instance().post("NotifLeftTimeIncre");
      elapsed -= kRecoverySeconds;
      // The start moves by whole hours, so a part hour is kept: from 0 points, 9000 s pay two
      // points and leave 1800 s towards the third. From 1 point the same 9000 s fill the points,
      // and the spare 1800 s are dropped with the start set to 0.
      start = points >= kMaxPoint ? 0 : start + kRecoverySeconds;
      storeLastDate(settings, start);
    }
  }
  if (points > kMaxPoint) points = kMaxPoint;
  tolpi->setEventPoint(points);
  // GameData marks its file dirty even for an unchanged value, so saving without this test would
  // cause a rewrite every second.
  if (points != before) {
    tolpi->saveEventPoint();
  }
}

void LeftTimeManager::setLeftTimeNow() {
  engine::Settings& settings = UserDefaultManager::settings();
  // A running clock is left alone: spending a second point must not discard the minutes already
  // gathered.
  if (settings.getInt(kLastDate, 0) == 0) {
    settings.setInt(kLastDate, engine::Clock::get().now());
  }
}

std::string LeftTimeManager::countdownText() {
  int64_t now = engine::Clock::get().now();
  int64_t start = UserDefaultManager::settings().getInt(kLastDate, 0);
  if (start == 0) start = now;
  int64_t remaining = start + kRecoverySeconds - now;
  int64_t minutes = remaining / 60;
  int64_t seconds = remaining % 60;
  // Only the first second of an hour has 3600 s remaining and would read "60:00"; one second later
  // 3599 gives "59:59".
  if (minutes == 60) minutes = 0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02" PRId64 ":%02" PRId64, minutes, seconds);
  return buffer;
}

std::string LeftTimeManager::getLeftTime() {
  int64_t now = engine::Clock::get().now();
  int64_t start = UserDefaultManager::settings().getInt(kLastDate, 0);
  int64_t elapsed = start == 0 ? 0 : now - start;
  // An hour that is overdue but not yet paid would make the remaining time zero or negative, so it
  // never reaches the formatting.
  if (elapsed > kRecoverySeconds - 1 || TolpiManager::getInstance()->getEventPoint() > 2) return "00:00";
  return countdownText();
}

void LeftTimeManager::checkCount(float) {
  checkLeftTimeAndGetEventPoint();
  if (TolpiManager::getInstance()->getEventPoint() <= 2) {
    const std::string time = countdownText();
    engine::NotificationCenter::instance().postDictionary("NotifLeftTime", {{"time", time}});
  } else {
    engine::NotificationCenter::instance().post("NotifLeftTimeMax");
  }
}
