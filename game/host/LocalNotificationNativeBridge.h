#pragma once
// Device reminders scheduled with the host.
#include <string>

class LocalNotificationNativeBridge {
 public:
  /// Schedules reminder `id` showing `text` after `delay` seconds.
  static void show(const std::string& text, int delay, int id);
  /// Cancels reminder `id`.
  static void cancel(int id);
};
