#pragma once
// The drawing backend of DrawContext (SDL's 2D renderer): window or headless, show-all fit of the
// design screen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend_handles.h"
#include "engine/draw_context.h"
#include "engine/geometry.h"

namespace engine {

class Node;
namespace media {
struct PixelTarget;
struct PixelSource;
struct PixelClip;
}  // namespace media

/// A rectangle of output pixels (x, y from the top left); empty when w or h <= 0.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }
};

/// Draws the node tree as textured triangles. Design units (origin bottom left, y up) are
/// fitted whole into the output (uniform scale, centred, black borders). Consecutive triangles of
/// one texture and blend mode are batched and sent together by flush. On SDL's software renderer
/// quads that are axis-aligned rectangles of one colour go as copies (a picture copy with colour
/// and alpha modulation, flips, or a filled rectangle), which it draws many times faster than
/// triangles, and draws those copies into the output's pixels itself (not into render targets);
/// opaque pictures at full opacity are drawn without blending. One renderer is
/// "current" at a time (the last one created); textures upload to it on first use.
class Renderer : public DrawContext {
 public:
  /// A renderer for `window`: accelerated (with vsync when `vsync`) when the system has a GPU,
  /// otherwise SDL's software renderer presenting straight to the window (also when OpenGL turns
  /// out to be a CPU rasteriser such as llvmpipe, which costs several times more for the same
  /// frame). SDL_RENDER_DRIVER, when set, is taken as asked. Null (logged) when SDL cannot make
  /// either.
  static std::unique_ptr<Renderer> createForWindow(NativeWindow* window, bool vsync = true);
  /// A software renderer into an off-screen surface of `width` x `height` pixels: no window, no
  /// video driver needed. Null (logged) on failure.
  static std::unique_ptr<Renderer> createHeadless(int width = 640, int height = 1136);
  /// The renderer textures and render targets use; null when none exists.
  static Renderer* current();

  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The design size fitted into the output. Default: the director's design size (640 x 1136).
  void setDesignSize(Size size);
  Size getDesignSize() const { return design_; }
  /// Output size in pixels (the window's drawable size, or the headless surface).
  void getOutputSize(int& width, int& height) const;
  /// The pixel rectangle (x, y from the top left, w, h) the design screen occupies.
  void getViewport(int& x, int& y, int& w, int& h) const;
  /// Design point -> output pixel (x right, y down from the top left).
  Vec2 designToPixels(Vec2 design) const;
  /// Output pixel -> design point (input mapping); points in the borders map outside the design.
  Vec2 pixelsToDesign(Vec2 pixels) const;
  /// True for the window kind that got an accelerated renderer.
  bool isAccelerated() const { return accelerated_; }
  bool isHeadless() const;
  /// True for SDL's software renderer (headless, or a window without an accelerated one).
  bool isSoftware() const { return software_; }
  /// True while drawing goes into a render target rather than the output.
  bool isDrawingToTarget() const { return !targets_.empty(); }
  /// Name of the backend's render driver ("software", "opengl", ...).
  std::string driverName() const;

  /// Starts a frame: clears the whole output to black and limits drawing to the viewport.
  void beginFrame();
  /// Draws the director's running scene (a transition while one runs).
  void drawScene();
  /// Draws `node` as a root (its world transform from the identity).
  void drawNode(Node* node);
  /// Sends batched geometry to the backend. Call before reading pixels or presenting.
  void flush();
  /// Shows the frame in the window (no-op headless). Read pixels before this in window mode.
  void present();
  /// beginFrame, drawScene, flush: one complete frame (not presented).
  void renderFrame();
  /// True when the output keeps the last frame's pixels and can show part of a frame: SDL's
  /// software renderer, into a window (the window surface is the program's own memory) or
  /// headless.
  bool keepsFrame() const;
  /// Redraws only `region` of the output: clears it to black, then draws the running scene
  /// clipped to it. Between frames only (not inside a render target); with keepsFrame.
  void renderRegion(const PixelRect& region);
  /// Shows `count` output rectangles of the frame in the window (after renderRegion calls for
  /// them); the rest of the window keeps what it shows. Falls back to present() when the output
  /// does not keep its frame.
  void presentRegions(const PixelRect* regions, std::size_t count);

  /// The current output as RGBA bytes, rows from the top; false (logged) on failure.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  /// One output pixel (x, y from the top left); transparent black outside.
  Color4B pixelAt(int x, int y);
  /// Saves the current output as a PNG file. False (logged) on failure.
  bool savePNG(const std::string& path);

  // ---- DrawContext ----------------------------------------------------------------------
  void drawTriangles(Ref* texture, const Vertex* vertices, std::size_t count, BlendMode mode) override;
  void pushClip(const Rect& worldRect) override;
  void popClip() override;

  // ---- backend use (render targets, transitions) ----------------------------------------
  /// Redirects drawing into `target` (a render-target texture of this renderer) whose design size
  /// is `design` (mapped 1:1, no borders). Nested targets are allowed; popTarget restores the
  /// previous one.
  void pushTarget(GpuTexture* target, Size design);
  void popTarget();
  /// The backend's own objects; complete only inside engine/media/src.
  struct Backend;
  const Backend& backend() const { return *backend_; }
  /// Incremented for every renderer made; textures compare it to know their upload is stale.
  uint64_t generation() const { return generation_; }
  /// Batches sent by flush (one per run of one texture and blend mode) since the last resetStats
  /// (benchmarks, batching tests).
  std::size_t drawCalls() const { return drawCalls_; }
  /// Quads of those batches that went as copies or filled rectangles rather than triangles.
  std::size_t quadCopies() const { return quadCopies_; }
  /// Turned quads of pictures the software renderer drew itself rather than as SDL's triangles.
  std::size_t turnedQuads() const { return turnedQuads_; }
  void resetStats() { drawCalls_ = quadCopies_ = turnedQuads_ = 0; }
  /// Turns the fast paths on (the default) or off: off sends every triangle as blended geometry,
  /// as before they existed (benchmarks and tests compare the two).
  void setFastPaths(bool on);
  bool fastPaths() const { return fastPaths_; }
  /// With the fast paths on, the software renderer draws copies and filled rectangles into the
  /// output's pixels itself (the default; not into render targets) or, off, through SDL's copies.
  void setDirectCopies(bool on);
  bool directCopies() const { return directCopies_; }

 private:
  Renderer();
  struct Mapping {
    float scale = 1, offsetX = 0, offsetY = 0, designHeight = 1136;
  };
  struct TargetState;
  // One axis-aligned quad sent as a copy: destination in whole pixels, source in texels.
  struct QuadCopy {
    float x, y, w, h;
    int sx, sy, sw, sh;
    uint32_t color;  // r, g, b, a bytes in memory order
    uint8_t flip;    // 1 horizontal, 2 vertical
  };
  // One turned quad of a picture drawn by the renderer: corners in output pixels, texture
  // coordinates (0 to 1).
  struct TurnedQuad {
    float x[4], y[4], u[4], v[4];
    uint32_t color;  // r, g, b, a bytes in memory order
  };
  // A stretch of the batch: triangles (vertex indices), copies (indices into batchCopies_) or
  // turned quads (indices into batchTurned_).
  struct Run {
    enum Kind : uint8_t { Triangles, Copies, Turned } kind;
    bool opaque;  // triangles only: every vertex at alpha 255
    uint32_t first, count;
  };
  void updateMapping();
  void applyClip();
  bool appendCopy(const Vertex* v, float texW, float texH, bool turned);
  bool appendTurned(const Vertex* const corner[4], const float px[4], const float py[4]);
  void drawTurnedDirectly(const Run& run, const media::PixelTarget& target, const media::PixelSource& source,
                          bool canSkipBlend);
  void drawTurnedAsGeometry(const Run& run, GpuTexture* texture);
  void appendTriangle(const Vertex* v);
  void drawCopiesDirectly(const Run& run, const media::PixelTarget& target, const media::PixelSource& source,
                          bool textured, bool canSkipBlend);
  media::PixelClip directClip(int width, int height) const;

  std::unique_ptr<Backend> backend_;
  bool accelerated_ = false;
  uint64_t generation_ = 0;
  Size design_{640, 1136};
  Mapping map_;
  int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
  std::vector<Rect> clips_;  // pixel rectangles (x, y from the top left)
  std::vector<TargetState*> targets_;
  // batch being collected
  Ref* batchTexture_ = nullptr;
  BlendMode batchMode_ = BlendMode::Alpha;
  std::vector<float> batchXY_;
  std::vector<uint32_t> batchColors_;  // r, g, b, a bytes in memory order
  std::vector<float> batchUV_;
  std::size_t batchCount_ = 0;
  std::vector<QuadCopy> batchCopies_;
  std::vector<TurnedQuad> batchTurned_;
  std::vector<float> turnedXY_, turnedUV_;  // turned quads sent to SDL after all
  std::vector<uint32_t> turnedColors_;
  std::vector<Run> batchRuns_;
  std::size_t drawCalls_ = 0;
  std::size_t quadCopies_ = 0;
  std::size_t turnedQuads_ = 0;
  bool software_ = false;  // the software renderer: copies are its fast path
  bool fastPaths_ = true;
  bool directCopies_ = true;
};

}  // namespace engine
