/*
 * Turns rule events into tracker events of value 1; numbers go out as decimal text, for which 12
 * bytes hold even -2147483648 with its terminator.
 */
#include "rules/GAManager.h"

#include <cstdio>

#include "host/GATracker.h"

namespace {

void sendNumbered(const char* category, int number) {
  char text[12];
  std::snprintf(text, sizeof text, "%d", number);
  GATracker::sendEvent(category, text, text, 1);
}

}  // namespace

void GAManager::trackLevelUpEvent(int level) { sendNumbered("level_up", level); }

void GAManager::trackDeathUnlockEvent(int deathId) { sendNumbered("death_unlock", deathId); }

void GAManager::trackDeathCount() { GATracker::sendEvent("death_count", "death_count", "death_count", 1); }
