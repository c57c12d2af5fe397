#pragma once
// What the set-out popup tells the screen that opened it.

class EventModalPopupDelegate {
 public:
  virtual ~EventModalPopupDelegate() = default;
  /// The popup was closed with its close button (not when an adventure was started: the scene
  /// changes then). Called at the start of the close animation.
  virtual void didCloseEventModalPopup() = 0;
};
