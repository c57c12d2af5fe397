#pragma once
// What the wait-for-points popup tells the screen that opened it.

class BuyEventPointModalDelegate {
 public:
  virtual ~BuyEventPointModalDelegate() = default;
  /// The popup was closed with its close button. Called at the start of the close animation.
  virtual void didCloseBuyEventPointModalPopup() = 0;
};
