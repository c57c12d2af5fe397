#pragma once
// What the bottom menu asks of its owner, the home screen.

class BottomMenuDelegate {
 public:
  virtual ~BottomMenuDelegate() = default;
  /// A tab opens a popup or a tutorial: the home screen pauses.
  virtual void disableAllMenu() = 0;
  /// The popup or tutorial closed: the home screen resumes.
  virtual void enableAllMenu() = 0;
};
