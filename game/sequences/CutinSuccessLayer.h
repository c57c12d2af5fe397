#pragma once
// The "safe" box shown when the creature survived a dangerous food: the picture stands on the
// stage's bottom edge with a bobbing arrow; the owner removes it on the next tap and pays the
// food's weight.
#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class CutinSuccessLayer : public engine::Layer {
 public:
  /// A new autoreleased box placed against `stage` (the home screen's background; not owned), or
  /// null when it cannot be built. The owner adds it (z 30).
  static CutinSuccessLayer* initWithStage(engine::Sprite* stage);
  explicit CutinSuccessLayer(engine::Sprite* stage);
  ~CutinSuccessLayer() override;
  bool init() override;

  engine::Sprite* getSafePicture() const { return safe_; }
  engine::Node* getArrow() const { return arrow_; }

 private:
  engine::Sprite* stage_ = nullptr;
  engine::RefPtr<engine::Sprite> safe_;
  engine::RefPtr<engine::Node> arrow_;
};
