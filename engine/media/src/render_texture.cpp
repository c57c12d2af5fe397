/*
 * Keeps an off-screen SDL texture that nodes or the whole scene can be drawn into, and that is
 * drawn in turn as a textured quad. Drawing and reading happen between begin and end, which push
 * and pop the texture on the current renderer's target stack while depth_ counts the open pairs.
 * The texture belongs to one renderer generation, so gpuTarget creates another when the renderer
 * has changed.
 */
#include "engine/render_texture.h"

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "sdl_backend.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
  return createWith<RenderTexture>(&RenderTexture::initWithSize, width, height);
}

bool RenderTexture::initWithSize(int width, int height) {
  if (!Node::init()) return false;
  if (width <= 0 || height <= 0) {
    logf(LogLevel::Warn, "render", "render texture size %dx%d is not positive", width, height);
    return false;
  }
  // The size must be stored before gpuTarget runs, since it creates the texture from these fields.
  width_ = width;
  height_ = height;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  if (!gpuTarget()) return false;
  // SDL leaves a new target's contents undefined, so it starts out transparent.
  clear(Color4B(0, 0, 0, 0));
  return true;
}

RenderTexture::~RenderTexture() {
  Renderer* r = Renderer::current();
  // A renderer frees its textures when it is destroyed, so a handle from an earlier generation is
  // already gone and must not be destroyed again.
  if (target_ && r && r->generation() == generation_) SDL_DestroyTexture(media::sdl(target_));
}

GpuTexture* RenderTexture::gpuTarget() {
  Renderer* r = Renderer::current();
  if (!r) {
    logMessage(LogLevel::Warn, "render", "render texture needs a renderer");
    return nullptr;
  }
  if (target_ && generation_ == r->generation()) return target_;
  SDL_Texture* target =
      SDL_CreateTexture(media::sdl(*r), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!target) {
    target_ = nullptr;
    logf(LogLevel::Warn, "render", "render target %dx%d: %s", width_, height_, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  target_ = media::handle(target);
  generation_ = r->generation();
  return target_;
}

void RenderTexture::begin() {
  Renderer* r = Renderer::current();
  GpuTexture* t = gpuTarget();
  if (!r || !t) return;
  // The pushed target maps one design unit to one pixel until end restores the previous mapping
  // and clips.
  r->pushTarget(t, Size(static_cast<float>(width_), static_cast<float>(height_)));
  ++depth_;
}

void RenderTexture::beginWithClear(Color4B color) {
  begin();
  // begin returns nothing; a depth still at zero means that no target was pushed.
  if (depth_ == 0) return;
  Renderer* r = Renderer::current();
  SDL_SetRenderDrawBlendMode(media::sdl(*r), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(media::sdl(*r), color.r, color.g, color.b, color.a);
  SDL_RenderSetClipRect(media::sdl(*r), nullptr);
  SDL_RenderClear(media::sdl(*r));
  SDL_Rect all{0, 0, width_, height_};
  SDL_RenderSetClipRect(media::sdl(*r), &all);
}

void RenderTexture::end() {
  // An unmatched end must not pop a target that someone else pushed.
  if (depth_ == 0) return;
  --depth_;
  Renderer::current()->popTarget();
}

void RenderTexture::clear(Color4B color) {
  beginWithClear(color);
  end();
}

void RenderTexture::render(Node* node) {
  if (!node) return;
  Renderer* r = Renderer::current();
  if (!r) return;
  begin();
  if (depth_ == 0) return;
  // Starting from identity places the node relative to the texture, not to its parent.
  node->visit(*r, AffineTransform::identity(), true);
  end();
  // Put the node's cached world transform back for its own place in the tree.
  NullDrawContext null;
  Node* parent = node->getParent();
  node->visit(null, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity(), true);
}

void RenderTexture::renderScene() {
  Renderer* r = Renderer::current();
  if (!r) return;
  begin();
  if (depth_ == 0) return;
  Director::instance().drawScene(*r);
  end();
}

bool RenderTexture::readPixels(std::vector<uint8_t>& rgba) {
  Renderer* r = Renderer::current();
  if (!r || !gpuTarget()) return false;
  // The renderer reads the target on top of its stack, so without this push it would read the
  // window or an outer target.
  begin();
  int w = 0, h = 0;
  bool ok = r->readPixels(rgba, w, h);
  end();
  // Callers pair the buffer with width_ and height_, so another size counts as failure.
  return ok && w == width_ && h == height_;
}

bool RenderTexture::saveToFile(const std::string& path) {
  std::vector<uint8_t> rgba;
  if (!readPixels(rgba)) {
    logf(LogLevel::Warn, "render", "save %s: cannot read the render texture", path.c_str());
    return false;
  }
  std::string full = (!path.empty() && path[0] == '/') ? path : FileUtils::instance().writablePath() + path;
  return media::saveRGBAasPNG(full, rgba.data(), width_, height_);
}

Texture* RenderTexture::copyToTexture() {
  std::vector<uint8_t> rgba;
  if (!readPixels(rgba)) return nullptr;
  return Texture::createFromRGBA(rgba.data(), width_, height_, "render-texture");
}

void RenderTexture::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  uint8_t a = getDisplayedOpacity();
  if (a == 0 || !dynamic_cast<Renderer*>(&ctx)) return;
  ctx.drawTexturedQuad(this, toWorld, Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)),
                       Rect(0, 0, 1, 1), Color4B(getDisplayedColor(), a));
}

}  // namespace engine
