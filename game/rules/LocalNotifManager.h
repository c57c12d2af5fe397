#pragma once
// Device reminders, scheduled when the app goes to the background: reminder 1 when the adventure
// points will be full, reminders 2 and 3 for a player away one day or twenty. With the player's
// "PUSH通知" switch off ("setting_push" false) the reminders are cancelled instead.
#include <cstdint>

class LocalNotifManager {
 public:
  /// Schedules reminder 1 at "last_date" + (3 - points) x 3600 (starting the clock when it is
  /// stopped), or only cancels it at 3 points.
  static void setSchedule();
  /// Pushes reminders 2 and 3 back to now + 1 day and now + 20 days.
  static void setFunnyNotification();
  /// Shows `text` as reminder `id` at the time `fireTime` (seconds since the epoch).
  static void setNotification(int id, int64_t fireTime, const char* text);
  /// Cancels reminder `id`.
  static void cancelNotification(int id);
};
