/*
 * Turns absolute fire times into delays in seconds for the native bridge. Both scheduling methods
 * cancel a reminder's id before setting it again, so one that no longer applies does not linger
 * when they return early or push is off.
 */
#include "rules/LocalNotifManager.h"

#include <algorithm>
#include <limits>

#include "engine/seams.h"
#include "engine/settings.h"
#include "host/LocalNotificationNativeBridge.h"
#include "rules/TolpiManager.h"
#include "save/UserDefaultManager.h"

namespace {

constexpr int kPointsFull = 1;
constexpr int kHungryDay = 2;
constexpr int kHungryLong = 3;
constexpr int64_t kDay = 86400;
constexpr int64_t kTwentyDays = 1728000;

}  // namespace

void LocalNotifManager::setSchedule() {
  int points = TolpiManager::getInstance()->getEventPoint();
  cancelNotification(kPointsFull);
  if (points > 2) return;
  engine::Settings& settings = UserDefaultManager::settings();
  int64_t start = settings.getInt("last_date", 0);
  // This comes before the push test because the same start drives the point recovery, which must
  // run with reminders switched off too.
  if (start == 0) {
    start = engine::Clock::get().now();
    settings.setInt("last_date", start);
  }
  if (!UserDefaultManager::isPushOn()) return;
  // With 1 point left, two are missing, so the reminder fires at start + 7200.
  setNotification(kPointsFull, start + (3 - points) * int64_t{3600}, "冒険ポイントが満タンになったよ！");
}

void LocalNotifManager::setFunnyNotification() {
  int64_t now = engine::Clock::get().now();
  bool push = UserDefaultManager::isPushOn();
  cancelNotification(kHungryDay);
  if (push) setNotification(kHungryDay, now + kDay, "おなかすいたよー！");
  cancelNotification(kHungryLong);
  if (push) {
    setNotification(kHungryLong, now + kTwentyDays,
                    "おなかすいたぁぁぁぁあああああああああぁぁぁぁぁぁ！！！！！！");
  }
}

void LocalNotifManager::setNotification(int id, int64_t fireTime, const char* text) {
  int64_t delay = fireTime - engine::Clock::get().now();
  // The difference is clamped before the cast so that a far-off time cannot wrap round. A time
  // already past stays a negative delay.
  delay = std::clamp<int64_t>(delay, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  LocalNotificationNativeBridge::show(text ? text : "", static_cast<int>(delay), id);
}

void LocalNotifManager::cancelNotification(int id) { LocalNotificationNativeBridge::cancel(id); }
