#pragma once
// What the adventure cut-in tells the adventure screen.
class EventCutinLayer;

class EventCutInDelegate {
 public:
  virtual ~EventCutInDelegate() = default;
  /// Called once, when the closing white flash has ended; the cut-in stays where it is.
  virtual void didFinishCutIn(EventCutinLayer* cutin) = 0;
};
