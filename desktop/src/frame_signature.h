#pragma once
// A fingerprint of what a frame would draw, so the window loop can skip frames that would look
// exactly like the one on screen (a static screen then costs almost nothing), and, on a renderer
// that keeps its last frame, redraw only the pixels whose draw calls changed.
#include <cstdint>
#include <vector>

#include "engine/draw_context.h"
#include "engine/ref.h"
#include "engine/renderer.h"

namespace desktop::detail {

using engine::PixelRect;

/// Collects a hash of every draw call of one traversal instead of drawing. The textures seen are
/// retained until the next traversal, so a texture freed and another made at the same address
/// cannot pass for the old one. With a pixel grid set it also keeps, per draw call, its own hash
/// and the output pixels it touches, and compares them with the traversal before (changedRegions).
class FrameSignature : public engine::DrawContext {
 public:
  FrameSignature();
  /// Hash positions as output pixels on a grid of 1/`subpixels` pixel (design x -> originX +
  /// x * scale, design y -> originY - y * scale), so moves too small to change a rasterised pixel
  /// do not count as changes. `subpixels` 0 hashes positions exactly (the default) and keeps no
  /// per-call record.
  void setPixelGrid(float scale, float originX, float originY, int subpixels);
  /// Starts a new fingerprint; the calls of the last one become the ones compared against.
  void begin();
  /// The fingerprint of the calls since begin().
  uint64_t value() const { return hash_; }
  /// The pixels that differ between the last two traversals (both made with one pixel grid),
  /// as at most `maxRects` rectangles clipped to `bounds`, into `out` (cleared first). False when
  /// the difference cannot be told (no earlier traversal, the grid changed, too many records) or
  /// covers more than `fullShare` of `bounds`; draw the whole frame then.
  bool changedRegions(const PixelRect& bounds, std::size_t maxRects, double fullShare,
                      std::vector<PixelRect>& out) const;

  void drawTriangles(engine::Ref* texture, const engine::Vertex* vertices, std::size_t count,
                     engine::BlendMode mode) override;
  void pushClip(const engine::Rect& worldRect) override;
  void popClip() override;

 private:
  struct Call {
    uint64_t hash;
    PixelRect pixels;
  };
  void mix(const void* data, std::size_t size);
  void mixInto(uint64_t& h, const void* data, std::size_t size) const;
  void record(uint64_t callHash, const PixelRect& pixels);
  PixelRect toPixels(float minX, float minY, float maxX, float maxY) const;

  uint64_t hash_ = 0;
  std::vector<engine::RefPtr<engine::Ref>> textures_;
  std::vector<engine::RefPtr<engine::Ref>> previous_;
  double scale_ = 1, originX_ = 0, originY_ = 0;
  int subpixels_ = 0;
  // Per-call records of this traversal and the one before; capacity is kept, so steady frames
  // allocate nothing. A traversal with more calls than the reserve keeps no record.
  std::vector<Call> calls_;
  std::vector<Call> previousCalls_;
  bool overflow_ = false, previousOverflow_ = true;
  uint64_t grid_ = 0, previousGrid_ = 1;
};

}  // namespace desktop::detail
