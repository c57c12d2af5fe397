#pragma once
// The community screen of the host.

class LobiNativeBridge {
 public:
  /// Opens the Lobi community screen.
  static void openLobi();
};
