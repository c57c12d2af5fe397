#pragma once
// Static wrappers of the host's game services (sign-in, leaderboard, achievements). The answer to
// an interactive sign-in is posted as "NotifGameServies" {"status", "target"}.
#include <string>

class GooglePlayGameServices {
 public:
  /// Handed to the host with an interactive sign-in and back in its answer.
  static inline int target = 1;
  /// Handed to the host with an interactive sign-in.
  static inline const char* onCompletedSelector = "onSignInCompleted";

  /// Silent sign-in at start-up (start-up passes 0 and "").
  static void trySigningInSilently(long target, std::string selector);
  /// Interactive sign-in with `target` (1) and "onSignInCompleted".
  static void signIn();
  /// Signs out.
  static void signOut();
  /// Whether the player is signed in now; false when the host cannot tell.
  static bool isSignedIn();
  /// Posts `score` (tenths of a kilogram) to the leaderboard `id`.
  static void updateLeaderboard(std::string id, int score);
  /// Shows the leaderboards.
  static void showLeaderboards();
  /// Shows the achievements.
  static void showAchievementsRequested();
  /// Unlocks the achievement with the service's identifier `id` (null passes as "").
  static void unlockAchievement(const char* id);
};
