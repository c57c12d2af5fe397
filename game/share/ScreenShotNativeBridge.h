#pragma once
// The host's share sheet and photo library. Shares answer later with "NotifShareCallback"
// {"result"} (-1: completed); saves with "NotifSaveImage" {"response"} (1: saved).
#include <string>

class ScreenShotNativeBridge {
 public:
  /// Opens the share sheet with `text` and the PNG at `imagePath`.
  static void shareToSNS(const std::string& text, const std::string& imagePath);
  /// Whether the host sees a file at `path`; false when the call fails.
  static bool hasFileExists(const std::string& path);
  /// Saves the PNG at `path` to the photo library.
  static void saveToImage(const std::string& path);
};
