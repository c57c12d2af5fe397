#pragma once
// Device questions answered by the host.

class DeviceNativeBridge {
 public:
  /// Whether music and effects may sound now; false on failure.
  static bool canPlayBGM();
  /// Asks for the screen brightness; the answer comes later as "NotifBrightness" {"brightness"}.
  static void getDeviceBrightness();
  /// The app's version code; 0 on failure.
  static int chechVersionCode();
};
