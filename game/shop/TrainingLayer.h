#pragma once
// The power-up menu: the bottom menu's power-up tab pushes it over the home screen. Three doors
// (adventure power-ups, food power-ups, the food count), an info button explaining how MP is
// earned, the MP balance in the header, and a close button (also the back key) to the home screen.
//
// Timing: the MP label is set each time the screen's entry has finished, so it shows the new
// balance after a list bought something and was popped. The host's advertising is told when the
// menu has been entered (banner hidden; the GF icon or the power-up wall banner shown by the wall
// type) and when it starts to be left (banner back, both hidden), so a list pushed over it hides
// what the menu showed after the menu is done with it.
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "ui/PushedScreenLayer.h"

class TrainingLayer : public PushedScreenLayer {
 public:
  /// A new scene holding a new menu; null when it cannot be built. Pushed without a transition.
  static engine::Scene* scene() { return sceneOf(engine::create<TrainingLayer>()); }
  bool init() override;

  /// The doors: the confirm sound, then the adventure list, the food list or the food-count
  /// screen pushed with the move-in from the right.
  void goEventList();
  void goFoodList();
  void goFoodNumList();
  /// The native box telling how MP is earned (tag 2; nothing waits for its answer).
  void infoAction();

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  /// The MP label ("%dpt"); null when it could not be made.
  engine::LabelTTF* getMPLabel() const { return mpLabel_.get(); }

 private:
  engine::RefPtr<engine::LabelTTF> mpLabel_;
};
