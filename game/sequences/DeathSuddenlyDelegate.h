#pragma once
// What the sudden-death sequence tells the screen that started it.
class DeathSuddenlyLayer;

class DeathSuddenlyDelegate {
 public:
  virtual ~DeathSuddenlyDelegate() = default;
  /// Called once, when the caption has settled (2.3 s after start); the layer stays on screen.
  virtual void didFinishDeathSuddenly(DeathSuddenlyLayer* layer) = 0;
};
