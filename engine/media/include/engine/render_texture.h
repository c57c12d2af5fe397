#pragma once
// Drawing nodes into an off-screen picture, and saving it as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend_handles.h"
#include "engine/sprite.h"

namespace engine {

/// An off-screen picture of `width` x `height` design units (one pixel each). It needs the
/// current Renderer. As a node it shows its picture (content size = its size, anchor the centre).
/// The picture is lost when the renderer is re-created.
class RenderTexture : public Node {
 public:
  /// Null (logged) when no renderer exists or the size is not positive.
  static RenderTexture* create(int width, int height);
  bool initWithSize(int width, int height);
  ~RenderTexture() override;

  /// Fills the picture with a colour.
  void clear(Color4B color);
  /// Draws `node` into the picture as a root: its world transform is computed from the identity,
  /// so a node at (x, y) lands at picture point (x, y) (origin bottom left).
  void render(Node* node);
  /// Draws the director's running scene into the picture.
  void renderScene();
  /// begin/end pairs for drawing several nodes: begin, any number of renders, end.
  void begin();
  void beginWithClear(Color4B color);
  void end();

  /// Writes the picture as PNG to `path` (absolute, or relative to the writable folder).
  /// False (logged) on failure.
  bool saveToFile(const std::string& path);
  /// A texture holding a copy of the picture as it is now (a new autoreleased texture).
  Texture* copyToTexture();
  /// The picture as RGBA bytes, rows from the top; false when there is no renderer.
  bool readPixels(std::vector<uint8_t>& rgba);
  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;
  /// Backend: the render-target texture on the current renderer (null when no renderer exists).
  GpuTexture* gpuTarget();
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }

 private:
  GpuTexture* target_ = nullptr;
  uint64_t generation_ = 0;
  int width_ = 0, height_ = 0;
  int depth_ = 0;
};

}  // namespace engine
