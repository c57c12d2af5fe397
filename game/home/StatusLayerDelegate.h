#pragma once
// What the status bar tells its owner, the home screen.

class StatusLayerDelegate {
 public:
  virtual ~StatusLayerDelegate() = default;
  /// Not called by the status bar; the home screen pauses.
  virtual void showMenu() = 0;
  /// Not called by the status bar; the home screen resumes.
  virtual void hideMenu() = 0;
  /// Not called by the status bar; the creature's scale pulse.
  virtual void didWeightUp() = 0;
  /// A weight gain raised the rank (already saved, its MP already paid).
  virtual void didLevelUp() = 0;
  /// The camera button.
  virtual void takeScreenShot() = 0;
  /// A bonus feeding has completed.
  virtual void didFinishBonus() = 0;
  /// The required weight was reached at a rank that ends in the life choice (rank unchanged).
  virtual void alternateTolpiLife() = 0;
  /// The required weight was reached at a rank that ends in death of old age (rank unchanged).
  virtual void deathByLifeSpan() = 0;
  /// The leaderboard button.
  virtual void showGoogleGameModal() = 0;
};
