#pragma once
// Told when the game-services popup is closed with its close button (the home screen resumes).
class GoogleGameModalDelegate {
 public:
  /// The popup is closing (its content shrinks out after this returns).
  virtual void didClosedGoogleGameModalPopup() = 0;

 protected:
  ~GoogleGameModalDelegate() = default;
};
