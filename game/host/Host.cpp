#include "host/Host.h"

#include <set>

#include "engine/log.h"

namespace {

Host* gInstalled = nullptr;

NullHost& nullHost() {
  static NullHost host;
  return host;
}

// The first call of each operation is logged at info level, later ones at debug, so a run without
// a host says so once without flooding the log (sound asks the host before every cue).
void note(const std::string& what) {
  static std::set<std::string> seen;
  std::string op = what.substr(0, what.find(' '));
  engine::LogLevel level = seen.insert(op).second ? engine::LogLevel::Info : engine::LogLevel::Debug;
  engine::logMessage(level, "host", "no host: " + what);
}

}  // namespace

Host& Host::get() { return gInstalled ? *gInstalled : nullHost(); }

void Host::install(Host* host) { gInstalled = host; }

bool Host::isInstalled() { return gInstalled != nullptr; }

void NullHost::showAlert(int tag, const std::string& title, const std::string&,
                         const std::vector<std::string>&) {
  note("showAlert tag " + std::to_string(tag) + " [" + title + "]");
}
bool NullHost::canPlayBGM() {
  note("canPlayBGM");
  return false;
}
void NullHost::getBrightness() { note("getBrightness"); }
int NullHost::checkVersionCode() {
  note("checkVersionCode");
  return 0;
}
void NullHost::openURL(const std::string& url) { note("openURL " + url); }
void NullHost::openLobi() { note("openLobi"); }
void NullHost::showLocalNotification(const std::string&, int delaySeconds, int id) {
  note("showLocalNotification id " + std::to_string(id) + " in " + std::to_string(delaySeconds) + " s");
}
void NullHost::cancelLocalNotification(int id) { note("cancelLocalNotification id " + std::to_string(id)); }
void NullHost::shareToSNS(const std::string&, const std::string& imagePath) {
  note("shareToSNS " + imagePath);
}
bool NullHost::onHasFileExists(const std::string& path) {
  note("onHasFileExists " + path);
  return false;
}
void NullHost::saveToImage(const std::string& path) { note("saveToImage " + path); }
void NullHost::googlePlayGameServicesTrySigningInSilently(int, const std::string&) {
  note("googlePlayGameServicesTrySigningInSilently");
}
void NullHost::googlePlayGameServicesSignIn(int, const std::string&) { note("googlePlayGameServicesSignIn"); }
void NullHost::googlePlayGameServicesSignOut() { note("googlePlayGameServicesSignOut"); }
bool NullHost::googlePlayGameServicesIsSignedIn() {
  note("googlePlayGameServicesIsSignedIn");
  return false;
}
void NullHost::googlePlayGameServicesUpdateLeaderboard(const std::string& id, int score) {
  note("googlePlayGameServicesUpdateLeaderboard " + id + " " + std::to_string(score));
}
void NullHost::googlePlayGameServicesShowLeaderboards() { note("googlePlayGameServicesShowLeaderboards"); }
void NullHost::onShowAchievementsRequested() { note("onShowAchievementsRequested"); }
void NullHost::unlockAchievement(const std::string& id) { note("unlockAchievement " + id); }
void NullHost::trackScreenView(const std::string& name) { note("trackScreenView " + name); }
void NullHost::trackEvent(const std::string& category, const std::string& action, const std::string&, int) {
  note("trackEvent " + category + " " + action);
}
void NullHost::showBannerAd() { note("showBannerAd"); }
void NullHost::hideBannerAd() { note("hideBannerAd"); }
void NullHost::showGFIcon() { note("showGFIcon"); }
void NullHost::hideGFIcon() { note("hideGFIcon"); }
void NullHost::showPowerupApplipromBanner() { note("showPowerupApplipromBanner"); }
void NullHost::hidePowerupApplipromBanner() { note("hidePowerupApplipromBanner"); }
void NullHost::showLibApplipromBanner() { note("showLibApplipromBanner"); }
void NullHost::hideLibApplipromBanner() { note("hideLibApplipromBanner"); }
void NullHost::showApplipromotionWall() { note("showApplipromotionWall"); }
void NullHost::showGFView() { note("showGFView"); }
void NullHost::showAidAd() { note("showAidAd"); }
void NullHost::showAidOpeningAd() { note("showAidOpeningAd"); }
void NullHost::showExitAidAd() { note("showExitAidAd"); }
bool NullHost::checkAid() {
  note("checkAid");
  return false;
}
