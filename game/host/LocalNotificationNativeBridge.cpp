/*
 * Passes reminder requests on to the current host; no record of scheduled ids is kept here.
 */
#include "host/LocalNotificationNativeBridge.h"

#include "host/Host.h"

void LocalNotificationNativeBridge::show(const std::string& text, int delay, int id) {
  Host::get().showLocalNotification(text, delay, id);
}

void LocalNotificationNativeBridge::cancel(int id) { Host::get().cancelLocalNotification(id); }
