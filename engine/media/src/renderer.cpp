#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "sdl_backend.h"

namespace engine {

namespace {
Renderer* gCurrent = nullptr;
uint64_t gGeneration = 0;
}  // namespace

namespace media {

void ensureLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    logf(LogLevel::Warn, "media", "IMG_Init: %s", IMG_GetError());
  if (!TTF_WasInit() && TTF_Init() != 0) logf(LogLevel::Warn, "media", "TTF_Init: %s", TTF_GetError());
}

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool saveRGBAasPNG(const std::string& path, const uint8_t* rgba, int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    logf(LogLevel::Warn, "render", "save %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  std::string tmp = path + ".tmp-png";
  bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) {
    logf(LogLevel::Warn, "render", "save %s: %s", path.c_str(), IMG_GetError());
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    logf(LogLevel::Warn, "render", "save %s: rename failed", path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace media

struct Renderer::TargetState {
  SDL_Texture* previous = nullptr;
  Mapping map;
  std::vector<Rect> clips;
  int viewX, viewY, viewW, viewH;
};

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool vsync) {
  if (!window) return nullptr;
  media::ensureLibraries();
  std::unique_ptr<Renderer> r(new Renderer);
  Uint32 flags =
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  r->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (!r->renderer_) {
    logf(LogLevel::Info, "render", "no accelerated renderer (%s); using software", SDL_GetError());
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!r->renderer_) {
    logf(LogLevel::Error, "render", "SDL_CreateRenderer: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->renderer_, &info) == 0)
    r->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  r->window_ = window;
  r->generation_ = ++gGeneration;
  r->design_ = Director::instance().getWinSize();
  gCurrent = r.get();
  r->updateMapping();
  return r;
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
  if (width <= 0 || height <= 0) {
    logf(LogLevel::Error, "render", "headless size %dx%d is not positive", width, height);
    return nullptr;
  }
  media::ensureLibraries();
  std::unique_ptr<Renderer> r(new Renderer);
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->surface_) {
    logf(LogLevel::Error, "render", "off-screen surface: %s", SDL_GetError());
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) {
    logf(LogLevel::Error, "render", "software renderer: %s", SDL_GetError());
    return nullptr;
  }
  r->generation_ = ++gGeneration;
  r->design_ = Director::instance().getWinSize();
  gCurrent = r.get();
  r->updateMapping();
  return r;
}

Renderer* Renderer::current() { return gCurrent; }

Renderer::~Renderer() {
  for (TargetState* t : targets_) delete t;
  if (gCurrent == this) gCurrent = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);  // frees every texture made on it
  if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::setDesignSize(Size size) {
  if (size.width <= 0 || size.height <= 0) return;
  flush();
  design_ = size;
  if (targets_.empty()) updateMapping();
}

void Renderer::getOutputSize(int& width, int& height) const {
  if (surface_) {
    width = surface_->w;
    height = surface_->h;
  } else if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    width = height = 0;
  }
}

void Renderer::getViewport(int& x, int& y, int& w, int& h) const {
  x = viewX_;
  y = viewY_;
  w = viewW_;
  h = viewH_;
}

void Renderer::updateMapping() {
  int w = 0, h = 0;
  getOutputSize(w, h);
  float scale = std::min(w / design_.width, h / design_.height);
  if (scale <= 0) scale = 1;
  viewW_ = static_cast<int>(std::lround(design_.width * scale));
  viewH_ = static_cast<int>(std::lround(design_.height * scale));
  viewX_ = (w - viewW_) / 2;
  viewY_ = (h - viewH_) / 2;
  map_.scale = scale;
  map_.offsetX = static_cast<float>(viewX_);
  map_.offsetY = static_cast<float>(viewY_);
  map_.designHeight = design_.height;
}

Vec2 Renderer::designToPixels(Vec2 d) const {
  return {map_.offsetX + d.x * map_.scale, map_.offsetY + (map_.designHeight - d.y) * map_.scale};
}

Vec2 Renderer::pixelsToDesign(Vec2 p) const {
  return {(p.x - map_.offsetX) / map_.scale, map_.designHeight - (p.y - map_.offsetY) / map_.scale};
}

std::string Renderer::driverName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name ? info.name : "";
}

void Renderer::beginFrame() {
  flush();
  updateMapping();
  clips_.clear();
  clips_.push_back(Rect(static_cast<float>(viewX_), static_cast<float>(viewY_), static_cast<float>(viewW_),
                        static_cast<float>(viewH_)));
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  applyClip();
}

void Renderer::drawScene() { Director::instance().drawScene(*this); }

void Renderer::drawNode(Node* node) {
  if (node) node->visit(*this);
}

void Renderer::renderFrame() {
  beginFrame();
  drawScene();
  flush();
}

void Renderer::present() {
  flush();
  if (window_) SDL_RenderPresent(renderer_);
}

void Renderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  SDL_Rect r{static_cast<int>(std::lround(c.origin.x)), static_cast<int>(std::lround(c.origin.y)),
             static_cast<int>(std::lround(c.size.width)), static_cast<int>(std::lround(c.size.height))};
  int w = 0, h = 0;
  if (targets_.empty()) {
    getOutputSize(w, h);
  } else {
    SDL_QueryTexture(SDL_GetRenderTarget(renderer_), nullptr, nullptr, &w, &h);
  }
  // A clip covering the whole output is no clip; the software rasteriser is faster without one.
  if (r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    SDL_RenderSetClipRect(renderer_, &r);
  }
}

void Renderer::pushClip(const Rect& worldRect) {
  flush();
  Vec2 a = designToPixels(worldRect.origin);
  Vec2 b = designToPixels(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
  Rect px(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  if (!clips_.empty()) {
    const Rect& top = clips_.back();
    float x0 = std::max(px.getMinX(), top.getMinX()), y0 = std::max(px.getMinY(), top.getMinY());
    float x1 = std::min(px.getMaxX(), top.getMaxX()), y1 = std::min(px.getMaxY(), top.getMaxY());
    px = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  clips_.push_back(px);
  applyClip();
}

void Renderer::popClip() {
  flush();
  if (clips_.size() > 1) clips_.pop_back();
  applyClip();
}

void Renderer::pushTarget(SDL_Texture* target, Size design) {
  flush();
  auto* state = new TargetState;
  state->previous = SDL_GetRenderTarget(renderer_);
  state->map = map_;
  state->clips = clips_;
  state->viewX = viewX_;
  state->viewY = viewY_;
  state->viewW = viewW_;
  state->viewH = viewH_;
  targets_.push_back(state);
  SDL_SetRenderTarget(renderer_, target);
  map_.scale = 1;
  map_.offsetX = map_.offsetY = 0;
  map_.designHeight = design.height;
  viewX_ = viewY_ = 0;
  viewW_ = static_cast<int>(design.width);
  viewH_ = static_cast<int>(design.height);
  clips_.assign(1, Rect(0, 0, design.width, design.height));
  applyClip();
}

void Renderer::popTarget() {
  if (targets_.empty()) return;
  flush();
  TargetState* state = targets_.back();
  targets_.pop_back();
  SDL_SetRenderTarget(renderer_, state->previous);
  map_ = state->map;
  clips_ = state->clips;
  viewX_ = state->viewX;
  viewY_ = state->viewY;
  viewW_ = state->viewW;
  viewH_ = state->viewH;
  delete state;
  applyClip();
}

void Renderer::drawTriangles(Ref* texture, const Vertex* vertices, std::size_t count, BlendMode mode) {
  if (count < 3) return;
  if (!clips_.empty() && (clips_.back().size.width <= 0 || clips_.back().size.height <= 0)) return;
  if (batchCount_ > 0 && (texture != batchTexture_ || mode != batchMode_)) flush();
  batchTexture_ = texture;
  batchMode_ = mode;
  count -= count % 3;
  const float s = map_.scale, ox = map_.offsetX, oy = map_.offsetY, dh = map_.designHeight;
  for (std::size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    batchXY_.push_back(ox + v.position.x * s);
    batchXY_.push_back(oy + (dh - v.position.y) * s);
    uint32_t c;
    const uint8_t bytes[4] = {v.color.r, v.color.g, v.color.b, v.color.a};
    std::memcpy(&c, bytes, 4);
    batchColors_.push_back(c);
    batchUV_.push_back(v.uv.x);
    batchUV_.push_back(v.uv.y);
  }
  batchCount_ += count;
}

void Renderer::flush() {
  if (batchCount_ == 0) return;
  SDL_Texture* tex = nullptr;
  if (batchTexture_) {
    if (auto* t = dynamic_cast<Texture*>(batchTexture_)) {
      tex = t->sdlTexture(*this);
    } else if (auto* rt = dynamic_cast<RenderTexture*>(batchTexture_)) {
      tex = rt->sdlTarget();
    }
  }
  SDL_BlendMode blend = batchMode_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (tex) {
    SDL_SetTextureBlendMode(tex, blend);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, blend);
  }
  if (!batchTexture_ || tex) {
    SDL_RenderGeometryRaw(renderer_, tex, batchXY_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(batchColors_.data()), sizeof(uint32_t),
                          tex ? batchUV_.data() : nullptr, 2 * sizeof(float), static_cast<int>(batchCount_),
                          nullptr, 0, 0);
    ++drawCalls_;
  }
  batchXY_.clear();
  batchColors_.clear();
  batchUV_.clear();
  batchCount_ = 0;
  batchTexture_ = nullptr;
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  flush();
  if (targets_.empty()) {
    getOutputSize(width, height);
  } else {
    SDL_Texture* t = SDL_GetRenderTarget(renderer_);
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &width, &height) != 0) return false;
  }
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  SDL_RenderSetClipRect(renderer_, nullptr);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
  applyClip();
  if (rc != 0) {
    logf(LogLevel::Warn, "render", "read pixels: %s", SDL_GetError());
    return false;
  }
  return true;
}

Color4B Renderer::pixelAt(int x, int y) {
  flush();
  int w = 0, h = 0;
  getOutputSize(w, h);
  if (!targets_.empty()) SDL_QueryTexture(SDL_GetRenderTarget(renderer_), nullptr, nullptr, &w, &h);
  if (x < 0 || y < 0 || x >= w || y >= h) return Color4B(0, 0, 0, 0);
  uint8_t px[4] = {0, 0, 0, 0};
  SDL_Rect r{x, y, 1, 1};
  SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
  return Color4B(px[0], px[1], px[2], px[3]);
}

bool Renderer::savePNG(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!readPixels(rgba, w, h)) return false;
  return media::saveRGBAasPNG(path, rgba.data(), w, h);
}

}  // namespace engine
