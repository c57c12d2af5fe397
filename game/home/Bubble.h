#pragma once
// Rising bubbles of the home screen: sprites that climb one stage height in 8 s while swaying
// and then remove themselves. Bubbles run on their own, whatever the home screen's pause state.
#include "engine/ref.h"
#include "engine/sprite.h"

class Bubble : public engine::Ref {
 public:
  /// A new autoreleased bubble sprite ("icon_bubble-hd.png") at (0..639, 50), already running
  /// its rise of `stageHeight` units and its sway; not added to any parent. Null (logged) when
  /// the picture is missing.
  static engine::Sprite* getBubbleWithStage(int stageHeight);
  /// Removes `node` from its parent (the end of a bubble's rise).
  static void callback(engine::Node* node);
};
