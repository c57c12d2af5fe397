/*
 * Forwards the address as given to the host current at the call.
 */
#include "host/OpenURLNativeBridge.h"

#include "host/Host.h"

void OpenURLNativeBridge::openURL(const std::string& url) { Host::get().openURL(url); }
