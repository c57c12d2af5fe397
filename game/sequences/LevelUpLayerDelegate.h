#pragma once
// What the evolution cut-in tells its owner, the home screen.

class LevelUpLayer;

class LevelUpLayerDelegate {
 public:
  virtual ~LevelUpLayerDelegate() = default;
  /// The flash that follows the last page has ended; called once per cut-in.
  virtual void didFinishLevelupCutin(LevelUpLayer* layer) = 0;
};
