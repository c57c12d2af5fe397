#pragma once
// What the food-death cut-in tells the screen that shows it.
class CutInLayerDelegate {
 public:
  virtual ~CutInLayerDelegate() = default;
  /// Called once, when the white flash after the third page has ended (0.6 s after the tap on
  /// the complete third page).
  virtual void didFinishCutIn() = 0;
};
