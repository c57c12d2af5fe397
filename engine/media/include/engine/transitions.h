#pragma once
// Scene transitions: fade through a colour, tiles turning off, move in from the right.
// The hooks run in the order core's TransitionScene documents.
#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/render_texture.h"
#include "engine/scene.h"

namespace engine {

/// First half: the outgoing scene fades out to `color`; second half: the incoming scene fades
/// in from it. The incoming scene is not drawn during the first half, nor the outgoing during
/// the second.
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* incoming, Color3B color = Color3B::black());
  /// Opacity of the colour layer (0..255) at a progress.
  static uint8_t coverAt(float progress);

 protected:
  void drawTransition(DrawContext& ctx) override;

 private:
  Color3B color_;
};

/// The outgoing scene is cut into a grid of tiles (columns x rows over the design screen) that
/// disappear one by one in a random order (engine::Random, drawn at the start), uncovering the
/// incoming scene; after `duration` every tile is off.
class TransitionTurnOffTiles : public TransitionScene {
 public:
  static TransitionTurnOffTiles* create(float duration, Scene* incoming, int columns = 12, int rows = 21);
  /// The order the tiles turn off (indices row * columns + column, row 0 at the bottom).
  const std::vector<int>& getOrder() const { return order_; }
  /// Tiles already off at a progress.
  int tilesOffAt(float progress) const;
  int getColumns() const { return columns_; }
  int getRows() const { return rows_; }

 protected:
  void onStart() override;
  void drawTransition(DrawContext& ctx) override;

 private:
  int columns_ = 12, rows_ = 21;
  RefPtr<RenderTexture> snapshot_;
  std::vector<int> order_;
  std::vector<uint8_t> off_;
};

/// The incoming scene slides in from the right edge over the outgoing one (ease-out), and ends at
/// its own position (0, 0).
class TransitionMoveInR : public TransitionScene {
 public:
  static TransitionMoveInR* create(float duration, Scene* incoming);
  /// The incoming scene's x at a progress (window width down to 0).
  static float offsetAt(float progress, float width);

 protected:
  void onStart() override;
  void onProgress(float progress) override;
};

}  // namespace engine
