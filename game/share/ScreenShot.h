#pragma once
// Screen captures for the camera button and the shares of other screens. The capture is one file
// in the writable folder, overwritten by the next.
#include <string>

#include "engine/texture.h"

class ScreenShot {
 public:
  /// The capture's file name in the writable folder.
  static constexpr const char* kFileName = "screenshot.png";

  /// Draws the running scene into an off-screen picture of the window size and saves it as
  /// kFileName in the writable folder (atomically). Returns its full path, or "" (logged) when
  /// nothing could be drawn or written, so a stale capture is never taken for a new one.
  static std::string setScreeShotPath();
  /// A new autoreleased texture of the PNG at `path`; null (logged) when it cannot be read.
  static engine::Texture* getScreenShotImage(const std::string& path);
};
