#pragma once
// What a sequence, popup or screen shown over the home screen may use of it: the pause model,
// the stage background, the creature, the clock that keeps running while the screen is paused,
// and the canvas to add itself to. Those files include this header and their own delegate, never
// home/GameLayer.h, so the home screen's insides stay free to change.
//
// The home screen outlives everything shown over it (they are its children or pushed above it),
// so a HomeScreen* given to them stays valid while they show; they do not own it.
#include "engine/node.h"
#include "engine/sprite.h"
#include "home/TolpiObject.h"

class HomeScreen {
 public:
  /// Pauses the home screen's timers and actions, the creature sprite and every food, and disables
  /// the status bar's buttons. Nothing when already paused. Every popup and sequence calls it when
  /// it opens and resumeGameActions once when it ends.
  virtual void pauseGameActions() = 0;
  /// Undoes pauseGameActions. Nothing when not paused.
  virtual void resumeGameActions() = 0;
  /// True between pauseGameActions and resumeGameActions.
  virtual bool isGamePaused() const = 0;

  /// The stage background sprite (the current rank's picture), centred at (320, 530) of the
  /// canvas; sequences take their positions from it. Never null once the screen is built.
  virtual engine::Sprite* getStageBg() const = 0;
  /// The creature (its sprite and batch node); null only when it could not be built.
  virtual TolpiObject* getTolpi() const = 0;
  /// A child node the pause model leaves running: one-shot steps that must happen while the
  /// screen is paused (a delay before the next page of a sequence) run on it.
  virtual engine::Node* getUnpausedClock() const = 0;
  /// The node sequences and popups add themselves to: sequences at ui::kSequenceZOrder, above
  /// the screen's own parts; laid out on ui::kCanvasSize (640 x 960).
  virtual engine::Node* getCanvas() = 0;

  virtual ~HomeScreen() = default;
};
