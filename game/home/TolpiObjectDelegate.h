#pragma once
// What the creature tells its owner, the home screen.

class TolpiObject;

class TolpiObjectDelegate {
 public:
  virtual ~TolpiObjectDelegate() = default;
  /// The evolution flash has ended (the sprite is back at scale 1.0).
  virtual void didFinishLevelupAnimation(TolpiObject* tolpi) = 0;
};
