/*
 * Passes each call to whichever host is installed at that moment and keeps no sign-in state of its
 * own. Signing in only starts a request whose outcome comes later as a notification, while
 * isSignedIn asks the host afresh.
 */
#include "host/GooglePlayGameServices.h"

#include "engine/log.h"
#include "host/Host.h"

void GooglePlayGameServices::trySigningInSilently(long target, std::string selector) {
  // The host takes an int, so a target outside int's range would not arrive unchanged.
  Host::get().googlePlayGameServicesTrySigningInSilently(static_cast<int>(target), selector);
}

void GooglePlayGameServices::signIn() {
  engine::logMessage(engine::LogLevel::Info, "game", "GooglePlayGameServices signIn ");
  Host::get().googlePlayGameServicesSignIn(GooglePlayGameServices::target, onCompletedSelector);
}

void GooglePlayGameServices::signOut() { Host::get().googlePlayGameServicesSignOut(); }

bool GooglePlayGameServices::isSignedIn() { return Host::get().googlePlayGameServicesIsSignedIn(); }

void GooglePlayGameServices::updateLeaderboard(std::string id, int score) {
  Host::get().googlePlayGameServicesUpdateLeaderboard(id, score);
}

void GooglePlayGameServices::showLeaderboards() { Host::get().googlePlayGameServicesShowLeaderboards(); }

void GooglePlayGameServices::showAchievementsRequested() { Host::get().onShowAchievementsRequested(); }

void GooglePlayGameServices::unlockAchievement(const char* id) {
  engine::logMessage(engine::LogLevel::Info, "game",
                     "==========================   GooglePlayGameServices unlockAchievement ");
  // A std::string must not be built from a null pointer, so null is replaced first.
  Host::get().unlockAchievement(id ? id : "");
}
