#pragma once
// Static wrappers of the host's analytics.
#include <string>

class GATracker {
 public:
  /// Records a screen view ("GameView", "DeathView", ...).
  static void sendView(const char* name);
  /// Records an event: category, action, label and value, in this order.
  static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                        int value);
};
