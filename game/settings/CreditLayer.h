#pragma once
// The credits screen: one tall picture under the header, pushed from the settings' credits row
// (0.2 s from the right). Its back button and the back key return to the settings.
#include "engine/scene.h"
#include "ui/PushedScreenLayer.h"

class CreditLayer : public PushedScreenLayer {
 public:
  /// The credits picture.
  static constexpr const char* kCreditImage = "credit_img-hd.png";

  /// A new scene holding a new credits screen; null when it cannot be built.
  static engine::Scene* scene() { return sceneOf(engine::create<CreditLayer>()); }
  bool init() override;
};
