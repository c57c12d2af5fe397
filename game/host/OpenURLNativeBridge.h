#pragma once
// Web links, opened outside the app.
#include <string>

class OpenURLNativeBridge {
 public:
  /// Opens `url` with the host's browser.
  static void openURL(const std::string& url);
};
