/*
 * Forwards device questions to the Host; the brightness request returns no value here.
 */
#include "host/DeviceNativeBridge.h"

#include "host/Host.h"

bool DeviceNativeBridge::canPlayBGM() { return Host::get().canPlayBGM(); }

void DeviceNativeBridge::getDeviceBrightness() { Host::get().getBrightness(); }

int DeviceNativeBridge::chechVersionCode() { return Host::get().checkVersionCode(); }
