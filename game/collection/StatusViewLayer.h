#pragma once
// The status screen: the creature of this generation (its rank's picture, generation and
// weight) and the doors to the death and the evolution collections. Pushed by the bottom menu's
// collection tab over the home screen; its close button and the back key pop to the home screen.
//
// The values are read once, when the screen is built. Entering it hides the banner and shows the
// offer wall's strip (the GF icon or the AppliPromotion banner, by the wall type); leaving it
// shows the banner again and hides both strips.
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "ui/PushedScreenLayer.h"

class StatusViewLayer : public PushedScreenLayer {
 public:
  /// A new scene holding a new status screen; null when it cannot be built.
  static engine::Scene* scene() { return sceneOf(engine::create<StatusViewLayer>()); }
  bool init() override;
  void onEnter() override;
  void onExit() override;

  /// The creature picture takes the current rank's picture (keeping the first picture's size).
  void setTolpiImage();
  /// Fills the generation and the weight labels.
  void setStatus();
  /// Confirm sound, then the death collection slides in.
  void deadAction();
  /// Confirm sound, then the evolution collection slides in.
  void scaleAction();

  engine::Sprite* getTolpiImage() const { return tolpi_.get(); }
  engine::LabelTTF* getGenerationLabel() const { return generation_.get(); }
  engine::LabelTTF* getWeightLabel() const { return weight_.get(); }
  /// The menu of the two collection buttons (dead first).
  engine::Menu* getCollectionMenu() const { return menu_.get(); }

 private:
  engine::RefPtr<engine::Sprite> tolpi_;
  engine::RefPtr<engine::LabelTTF> generation_;
  engine::RefPtr<engine::LabelTTF> weight_;
  engine::RefPtr<engine::Menu> menu_;
};
