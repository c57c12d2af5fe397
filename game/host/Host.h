#pragma once
// The one interface between the game library and the app that hosts it. The bridge classes
// (AlertNativeBridge, DeviceNativeBridge, OpenURLNativeBridge, LobiNativeBridge,
// LocalNotificationNativeBridge, ScreenShotNativeBridge, GooglePlayGameServices, GATracker,
// AdNativeBridge) forward every call here. Asynchronous answers come back through the native
// entry points of host/NativeEntryPoints.h, on the main loop. The calls themselves, with what
// each means, are listed once in host/HostCalls.h.
#include <string>
#include <vector>

#include "host/HostCalls.h"

class Host {
 public:
  virtual ~Host() = default;

  /// The installed host; a null host that logs every call (and answers false/0) when none is set.
  static Host& get();
  /// Installs `host` (not owned; it must outlive its installation); null restores the null host.
  static void install(Host* host);
  /// True when a real host has been installed.
  static bool isInstalled();

  /// Once per step, before the director's step, on the main loop (GameFrame::step): a host that
  /// queues its answers posts them here. Does nothing unless a host needs it.
  virtual void update() {}

  // Every call of host/HostCalls.h, as a pure virtual method of the same name.
#define TOLPI_HOST_PURE(ret, name, owner, signature, params, args) virtual ret name params = 0;
  TOLPI_HOST_CALLS(TOLPI_HOST_PURE)
#undef TOLPI_HOST_PURE
};

/// The host used while none is installed: logs each call with its arguments ("host" tag, the first
/// of each kind at info level) and answers false/0; asynchronous requests are never answered.
class NullHost : public Host {
 public:
  TOLPI_HOST_CALLS(TOLPI_HOST_OVERRIDE)
};
