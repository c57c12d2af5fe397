#pragma once
// A fingerprint of what a frame would draw, so the window loop can skip frames that would look
// exactly like the one on screen (a static screen then costs almost nothing).
#include <cstdint>
#include <vector>

#include "engine/draw_context.h"
#include "engine/ref.h"

namespace desktop::detail {

/// Collects a hash of every draw call of one traversal instead of drawing. The textures seen are
/// retained until the next traversal, so a texture freed and another made at the same address
/// cannot pass for the old one.
class FrameSignature : public engine::DrawContext {
 public:
  FrameSignature() { textures_.reserve(64); }
  /// Starts a new fingerprint.
  void begin();
  /// The fingerprint of the calls since begin().
  uint64_t value() const { return hash_; }

  void drawTriangles(engine::Ref* texture, const engine::Vertex* vertices, std::size_t count,
                     engine::BlendMode mode) override;
  void pushClip(const engine::Rect& worldRect) override;
  void popClip() override;

 private:
  void mix(const void* data, std::size_t size);
  uint64_t hash_ = 0;
  std::vector<engine::RefPtr<engine::Ref>> textures_;
  std::vector<engine::RefPtr<engine::Ref>> previous_;
};

}  // namespace desktop::detail
