#pragma once
// Player settings, one-shot flags and timestamps in the engine's settings store. Every write is
// in memory at once and in the file at the next flush of the saved files (the end of the step,
// the background, the exit). Timestamps are whole seconds since the epoch (64-bit).
#include <cstdint>

namespace engine {
class Settings;
}

class UserDefaultManager {
 public:
  /// The settings store, its numeric values checked against their ranges on the first call of
  /// the process (GameValues::checkSettings). Every reader of the game's keys goes through it.
  static engine::Settings& settings();

  /// "setting_push" = true / false.
  static void pushOn();
  static void pushOff();
  /// "setting_push", default true.
  static bool isPushOn();
  /// "setting_sound" = true, then the main music starts.
  static void soundOn();
  /// "setting_sound" = false, then the music stops.
  static void soundOff();
  /// "setting_sound", default true.
  static bool isSoundOn();

  /// "tutorial_first_launch", default true; finishFirstLaunch sets it to false.
  static bool isFirstLaunch();
  static void finishFirstLaunch();
  /// "tutorial_dead", default false; the did... call sets it to true.
  static bool isTutorialDeadFinished();
  static void didFinishedTutorialDead();
  /// "tutorial_event", default false.
  static bool isTutorialEventFinished();
  static void didFinishedTutorialEvent();
  /// "tutorial_rankup", default false.
  static bool isTutorialRankupFinished();
  static void didFinishedTutorialRankup();
  /// "tutorial_fever", default false.
  static bool isTutorialFeverFinished();
  static void didFinishedTutorialFever();
  /// "tutorial_skill", default false.
  static bool isTutorialSkillFinished();
  static void didFinishedTutorialSkill();

  /// "latest_death" = id (a newly discovered cause to announce).
  static void setLatestDeathID(int id);
  /// "latest_death" (default 99999, meaning none), then resets it to 99999.
  static int getAndResetLatestDeathID();

  /// "last_food_num" = count and "last_food_time" = now.
  static void setLastFoodNumAndDate(int count);
  /// "last_food_num", default 12.
  static int getLastFoodNum();
  /// "last_food_time", default now.
  static int64_t getLastFoodDate();
  /// "last_fever_time" = now.
  static void setFeverDate();
  /// "last_fever_time", default now - 3600.
  static int64_t getLastFeverDate();
  /// "last_ss_share_time" = now.
  static void setLastShareTime();
  /// "last_ss_share_time", default now - 86400.
  static int64_t getLastShareTime();
  /// "reviewed_1_0_0", default false; didReviewedThisVersion sets it to true.
  static bool isReviewedThisVersion();
  static void didReviewedThisVersion();
};
