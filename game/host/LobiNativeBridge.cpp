/*
 * Hands the request to the host installed at the time of the call.
 */
#include "host/LobiNativeBridge.h"

#include "host/Host.h"

void LobiNativeBridge::openLobi() { Host::get().openLobi(); }
