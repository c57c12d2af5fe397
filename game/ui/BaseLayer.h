#pragma once
// The base of the full screens on the tall design screen (home, adventure, adventure success,
// story): opaque black as big as the window, with the two letterbox bars on top of everything.
#include "engine/layer.h"
#include "ui/Layout.h"

class BaseLayer : public engine::LayerColor {
 public:
  /// z-order of the letterbox bars, above all ordinary content.
  static constexpr int kBarZOrder = ui::kLetterboxZOrder;

  /// A plain base screen (subclasses have their own create). Autoreleased; null on failure.
  static BaseLayer* create();
  ~BaseLayer() override;
  /// Black window-sized layer, then the bars "bg_blank_top-hd.png" (top edge on the window's top)
  /// and "bg_blank_bottom-hd.png" (bottom edge on the window's bottom). Fails only when the
  /// colour layer cannot be made; a missing bar is logged and left out. Subclasses run it first.
  bool init() override;

  /// Units subclasses add to the window's centre height to place their main content.
  int getOffsetY() const { return offsetY; }

 protected:
  int offsetY = 50;
};
