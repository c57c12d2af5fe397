/*
 * Passes share and save requests on to the host; an empty path counts as no file without the host
 * being asked.
 */
#include "share/ScreenShotNativeBridge.h"

#include "host/Host.h"

void ScreenShotNativeBridge::shareToSNS(const std::string& text, const std::string& imagePath) {
  Host::get().shareToSNS(text, imagePath);
}

bool ScreenShotNativeBridge::hasFileExists(const std::string& path) {
  return !path.empty() && Host::get().onHasFileExists(path);
}

void ScreenShotNativeBridge::saveToImage(const std::string& path) { Host::get().saveToImage(path); }
