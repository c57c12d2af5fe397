/*
 * Forwards analytics to the Host, replacing a null view name with an empty text.
 */
#include "host/GATracker.h"

#include "host/Host.h"

void GATracker::sendView(const char* name) { Host::get().trackScreenView(name ? name : ""); }

void GATracker::sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value) {
  Host::get().trackEvent(category, action, label, value);
}
