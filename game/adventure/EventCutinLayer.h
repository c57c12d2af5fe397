#pragma once
// The adventure cut-in: the adventure's illustration in a panel over a dark overlay and its three
// cut-in texts typed on the kit's typewriter, tapped through like the food-death cut-in, ending
// in a long white flash; then the delegate is told, once. It takes no touches: the adventure
// screen forwards every touch that begins while it shows to proceedCutIn().
//
// Timing: one character per 0.02 s; a tap while typing completes the page; a tap on a complete
// page plays the cut-in sound and turns the page; after the third page the flash fades in over
// 3.5 s and out over 0.3 s (3.8 s), then didFinishCutIn. Taps during and after the flash only
// play the sound.
//
// Layout: the 640 x 1136 window; overlay and panel centred at (320, 568); the illustration hangs
// 50 below the panel's top edge; the text box's top-left corner at (40, panel centre - 60); the
// arrow at x 580, bobbing from 90 to 70 above the panel's bottom edge.
#include "adventure/EventCutInDelegate.h"
#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "master/EventModel.h"
#include "ui/Typewriter.h"

class EventCutinLayer : public engine::Layer {
 public:
  /// Seconds of the flash's fade in and fade out.
  static constexpr float kFlashInSeconds = 3.5f;
  static constexpr float kFlashOutSeconds = 0.3f;
  /// Pages of cut-in text.
  static constexpr int kPageCount = 3;

  /// A new autoreleased cut-in for `event`, built and typing its first page once it runs; null
  /// on failure.
  static EventCutinLayer* initWithEvent(EventModel* event);
  explicit EventCutinLayer(EventModel* event);
  ~EventCutinLayer() override;
  bool init() override;

  /// The owner's tap (see the header comment).
  void proceedCutIn();
  /// Builds the overlay, the panel, the arrow, the illustration and the typewriter.
  void showCutIn();
  /// Removes the flash and tells the delegate (once).
  void finishCutIn(engine::Node* flash);

  void setDelegate(EventCutInDelegate* delegate) { delegate_ = delegate; }
  /// The page counted as the cut-in counts it: 1 to 3 for the texts, 4 once the flash started.
  int getPage() const { return page_; }
  Typewriter* getTypewriter() const { return typewriter_.get(); }
  engine::Sprite* getPanel() const { return panel_.get(); }
  engine::Sprite* getArrow() const { return arrow_.get(); }
  /// The flash while it shows, else null.
  engine::Sprite* getFlash() const { return flash_.get(); }
  bool isFinished() const { return finished_; }

 private:
  void startFlash();

  engine::RefPtr<EventModel> event_;
  engine::Size canvas_;
  int page_ = 1;
  engine::RefPtr<engine::Sprite> panel_;
  engine::RefPtr<engine::Sprite> arrow_;
  engine::RefPtr<Typewriter> typewriter_;
  engine::RefPtr<engine::Sprite> flash_;
  EventCutInDelegate* delegate_ = nullptr;
  bool finished_ = false;
};
