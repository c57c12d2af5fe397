/*
 * Gives the game's flags, numbers and timestamps named accessors over string keys in the settings
 * store. Each accessor reaches the store through settings(), so the range check has run before the
 * first value is read or written. Defaults live in the getters, and a key that was never written,
 * or was removed by the check, reads as its default. The sound switches also start or stop the
 * music after storing the flag.
 */
#include "save/UserDefaultManager.h"

#include <string>

#include "engine/seams.h"
#include "engine/settings.h"
#include "save/GameValues.h"
#include "sound/SoundManager.h"

namespace {

// Must stay equal to the marker that GameValues.cpp allows for "latest_death".
constexpr int kNoDeath = 99999;

engine::Settings& store() { return UserDefaultManager::settings(); }

// The store writes its file at the next flush of the saved files (the end of the step).
void writeBool(const char* key, bool value) { store().setBool(key, value); }

void writeInt(const char* key, int64_t value) { store().setInt(key, value); }

int64_t now() { return engine::Clock::get().now(); }

// Used for "latest_death" and "last_food_num", whose checked ranges and int setters keep them well
// within 32 bits.
int toInt(int64_t v) { return static_cast<int>(v); }

}  // namespace

engine::Settings& UserDefaultManager::settings() {
  // The comma expression runs the check and yields true. Being a static initialiser, it runs once,
  // and other threads calling meanwhile wait for it to finish.
  static const bool checked = (GameValues::checkSettings(), true);
  (void)checked;
  return engine::Settings::instance();
}

void UserDefaultManager::pushOn() { writeBool("setting_push", true); }
void UserDefaultManager::pushOff() { writeBool("setting_push", false); }
bool UserDefaultManager::isPushOn() { return store().getBool("setting_push", true); }

void UserDefaultManager::soundOn() {
  writeBool("setting_sound", true);
  SoundManager::playBGMMain();
}

void UserDefaultManager::soundOff() {
  writeBool("setting_sound", false);
  SoundManager::stopBGM();
}

bool UserDefaultManager::isSoundOn() { return store().getBool("setting_sound", true); }

// Defaults to true, unlike the tutorial flags below, so an empty store counts as a first launch.
bool UserDefaultManager::isFirstLaunch() { return store().getBool("tutorial_first_launch", true); }
void UserDefaultManager::finishFirstLaunch() { writeBool("tutorial_first_launch", false); }

bool UserDefaultManager::isTutorialDeadFinished() { return store().getBool("tutorial_dead", false); }
void UserDefaultManager::didFinishedTutorialDead() { writeBool("tutorial_dead", true); }
bool UserDefaultManager::isTutorialEventFinished() { return store().getBool("tutorial_event", false); }
void UserDefaultManager::didFinishedTutorialEvent() { writeBool("tutorial_event", true); }
bool UserDefaultManager::isTutorialRankupFinished() { return store().getBool("tutorial_rankup", false); }
void UserDefaultManager::didFinishedTutorialRankup() { writeBool("tutorial_rankup", true); }
bool UserDefaultManager::isTutorialFeverFinished() { return store().getBool("tutorial_fever", false); }
void UserDefaultManager::didFinishedTutorialFever() { writeBool("tutorial_fever", true); }
bool UserDefaultManager::isTutorialSkillFinished() { return store().getBool("tutorial_skill", false); }
void UserDefaultManager::didFinishedTutorialSkill() { writeBool("tutorial_skill", true); }

void UserDefaultManager::setLatestDeathID(int id) { writeInt("latest_death", id); }

// Reading consumes the id: after setLatestDeathID(12) the first call returns 12 and the next
// returns 99999. A caller that needs the id twice has to keep it.
int UserDefaultManager::getAndResetLatestDeathID() {
  int id = toInt(store().getInt("latest_death", kNoDeath));
  writeInt("latest_death", kNoDeath);
  return id;
}

// Count and time are stored together because the time tells when that count was valid; updating
// one alone would give a wrong elapsed time.
void UserDefaultManager::setLastFoodNumAndDate(int count) {
  store().setInt("last_food_num", count);
  store().setInt("last_food_time", now());
}

int UserDefaultManager::getLastFoodNum() { return toInt(store().getInt("last_food_num", 12)); }
// With nothing stored, the elapsed time comes out as zero.
int64_t UserDefaultManager::getLastFoodDate() { return store().getInt("last_food_time", now()); }

void UserDefaultManager::setFeverDate() { writeInt("last_fever_time", now()); }
// The default is worked out on each call, so until a fever is stored the last one always appears
// to be exactly an hour ago.
int64_t UserDefaultManager::getLastFeverDate() { return store().getInt("last_fever_time", now() - 3600); }

void UserDefaultManager::setLastShareTime() { writeInt("last_ss_share_time", now()); }
// Likewise, a share that never happened appears to be one full day old.
int64_t UserDefaultManager::getLastShareTime() { return store().getInt("last_ss_share_time", now() - 86400); }

// The version is part of the key, so a new key starts again at false; the setter below must use
// the same string.
bool UserDefaultManager::isReviewedThisVersion() { return store().getBool("reviewed_1_0_0", false); }
void UserDefaultManager::didReviewedThisVersion() { writeBool("reviewed_1_0_0", true); }
