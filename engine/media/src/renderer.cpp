#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "../host/engine/sdl_host.h"
#include "engine/atomic_file.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "sdl_backend.h"

namespace engine {

namespace {
// Rectangles one partial present can show; more are shown as the whole window.
constexpr int kMaxPresentRegions = 64;
Renderer* gCurrent = nullptr;
uint64_t gGeneration = 0;

// TOLPI_RENDER_FASTPATHS=0 starts renderers with the fast paths off (to compare whole runs).
bool fastPathsByDefault() {
  const char* v = std::getenv("TOLPI_RENDER_FASTPATHS");
  return !(v && std::strcmp(v, "0") == 0);
}
// TOLPI_RENDER_DIRECT=0 sends the software renderer's copies through SDL instead of drawing them
// into the output's pixels (to compare whole runs and figures).
bool directCopiesByDefault() {
  const char* v = std::getenv("TOLPI_RENDER_DIRECT");
  return !(v && std::strcmp(v, "0") == 0);
}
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

namespace {
// SDL_image encodes into this; the file itself is written by the project's atomic writer.
size_t SDLCALL appendBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}
size_t SDLCALL readNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
Sint64 SDLCALL tellOnly(SDL_RWops* rw, Sint64 offset, int whence) {
  if (offset != 0 || whence != RW_SEEK_CUR) return SDL_SetError("PNG buffer cannot seek");
  return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 SDLCALL unknownSize(SDL_RWops*) { return -1; }
int SDLCALL closeNothing(SDL_RWops*) { return 0; }
}  // namespace

bool saveRGBAasPNG(const std::string& path, const uint8_t* rgba, int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* out = s ? SDL_AllocRW() : nullptr;
  if (!out) {
    logf(LogLevel::Warn, "render", "save %s: %s", path.c_str(), SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return false;
  }
  std::string png;
  out->type = SDL_RWOPS_UNKNOWN;
  out->hidden.unknown.data1 = &png;
  out->size = unknownSize;
  out->seek = tellOnly;
  out->read = readNothing;
  out->write = appendBytes;
  out->close = closeNothing;
  const bool encoded = IMG_SavePNG_RW(s, out, 0) == 0;
  SDL_FreeRW(out);
  SDL_FreeSurface(s);
  if (!encoded) {
    logf(LogLevel::Warn, "render", "save %s: %s", path.c_str(), IMG_GetError());
    return false;
  }
  std::string error;
  if (!writeFileAtomically(path, png, &error)) {
    logf(LogLevel::Warn, "render", "save %s: %s", path.c_str(), error.c_str());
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

SDL_Renderer* sdlRenderer(const Renderer& renderer) { return renderer.backend().renderer; }

Renderer::Renderer() : backend_(std::make_unique<Backend>()), directCopies_(directCopiesByDefault()) {}

bool Renderer::isHeadless() const { return backend_->window == nullptr; }

namespace {
// GL_RENDERER names of rasterisers that run on the CPU behind OpenGL. Drawing this game's 2D
// frames through one of them costs several times what SDL's own software renderer costs, and its
// threads and JIT add ~80 MB.
constexpr const char* kSoftwareGLNames[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"};
constexpr unsigned kGLRenderer = 0x1F01;  // GL_RENDERER

// True when no GPU device node can be opened: OpenGL would then be a software rasteriser, and
// making a GL context only to find that out costs ~100 ms before the first frame.
bool noGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
        ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
      return false;
    }
  }
  return true;
#else
  return false;
#endif
}

// The GL_RENDERER string of an OpenGL renderer's context ("" for other kinds).
std::string glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) {
    return "";
  }
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGLRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

bool isSoftwareGL(const std::string& glRenderer) {
  for (const char* n : kSoftwareGLNames) {
    if (glRenderer.find(n) != std::string::npos) return true;
  }
  return false;
}

SDL_Renderer* makeSoftwareWindowRenderer(SDL_Window* window) {
  // Without this SDL shows the software renderer's surface through an OpenGL texture, i.e.
  // through the very rasteriser being avoided. The player's own setting wins.
  if (!std::getenv("SDL_FRAMEBUFFER_ACCELERATION")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}
}  // namespace

std::unique_ptr<Renderer> Renderer::createForWindow(NativeWindow* handle, bool vsync) {
  SDL_Window* window = media::sdl(handle);
  if (!window) return nullptr;
  media::ensureLibraries();
  std::unique_ptr<Renderer> r(new Renderer);
  // A driver named in SDL_RENDER_DRIVER is taken as asked (comparisons, bug reports).
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool askedFor = asked && *asked;
  bool software = askedFor ? std::strcmp(asked, "software") == 0 : noGpuDevice();
  std::string why = askedFor ? std::string("asked for in SDL_RENDER_DRIVER") : software ? "no GPU device" : "";
  if (!software) {
    Uint32 flags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->backend_->renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->backend_->renderer) {
      logf(LogLevel::Info, "render", "no accelerated renderer (%s); using software", SDL_GetError());
      software = true;
      why = "no accelerated renderer";
    } else if (const std::string gl = glRendererName(r->backend_->renderer); !askedFor && isSoftwareGL(gl)) {
      SDL_DestroyRenderer(r->backend_->renderer);
      r->backend_->renderer = nullptr;
      software = true;
      why = "OpenGL is " + gl + ", a software rasteriser";
    }
  }
  if (software) r->backend_->renderer = makeSoftwareWindowRenderer(window);
  if (!r->backend_->renderer) {
    logf(LogLevel::Error, "render", "SDL_CreateRenderer: %s", SDL_GetError());
    return nullptr;
  }
  if (software) logf(LogLevel::Info, "render", "software renderer: %s", why.c_str());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->backend_->renderer, &info) == 0) {
    r->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    r->software_ = info.name && std::strcmp(info.name, "software") == 0;
  }
  r->backend_->window = window;
  r->fastPaths_ = fastPathsByDefault();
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
  r->backend_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->backend_->surface) {
    logf(LogLevel::Error, "render", "off-screen surface: %s", SDL_GetError());
    return nullptr;
  }
  r->backend_->renderer = SDL_CreateSoftwareRenderer(r->backend_->surface);
  if (!r->backend_->renderer) {
    logf(LogLevel::Error, "render", "software renderer: %s", SDL_GetError());
    return nullptr;
  }
  r->software_ = true;
  r->fastPaths_ = fastPathsByDefault();
  r->generation_ = ++gGeneration;
  r->design_ = Director::instance().getWinSize();
  gCurrent = r.get();
  r->updateMapping();
  return r;
}

Renderer* Renderer::current() { return gCurrent; }

Renderer::~Renderer() {
  Texture::rendererClosing(generation_);
  for (TargetState* t : targets_) delete t;
  if (gCurrent == this) gCurrent = nullptr;
  if (backend_->renderer) SDL_DestroyRenderer(backend_->renderer);  // frees every texture made on it
  if (backend_->surface) SDL_FreeSurface(backend_->surface);
}

void Renderer::setDesignSize(Size size) {
  if (size.width <= 0 || size.height <= 0) return;
  flush();
  design_ = size;
  if (targets_.empty()) updateMapping();
}

void Renderer::getOutputSize(int& width, int& height) const {
  if (backend_->surface) {
    width = backend_->surface->w;
    height = backend_->surface->h;
  } else if (SDL_GetRendererOutputSize(backend_->renderer, &width, &height) != 0) {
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
  if (SDL_GetRendererInfo(backend_->renderer, &info) != 0) return "";
  return info.name ? info.name : "";
}

void Renderer::beginFrame() {
  flush();
  updateMapping();
  clips_.clear();
  clips_.push_back(Rect(static_cast<float>(viewX_), static_cast<float>(viewY_), static_cast<float>(viewW_),
                        static_cast<float>(viewH_)));
  SDL_RenderSetClipRect(backend_->renderer, nullptr);
  SDL_SetRenderDrawBlendMode(backend_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(backend_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(backend_->renderer);
  applyClip();
}

void Renderer::drawScene() {
  // Before the tree is drawn: pictures asked for are read ahead within the frame's budget, and
  // a picture unloaded here is one no node can draw.
  TextureCache::instance().readAhead();
  TextureCache::instance().unloadUnused(Director::instance().getTotalTime());
  Director::instance().drawScene(*this);
}

void Renderer::drawNode(Node* node) {
  if (node) node->visit(*this);
}

void Renderer::renderFrame() {
  beginFrame();
  drawScene();
  flush();
}

bool Renderer::keepsFrame() const { return software_ && targets_.empty(); }

void Renderer::renderRegion(const PixelRect& region) {
  flush();
  updateMapping();
  int w = 0, h = 0;
  getOutputSize(w, h);
  const int x0 = std::max(region.x, 0), y0 = std::max(region.y, 0);
  const int x1 = std::min(region.x + region.w, w), y1 = std::min(region.y + region.h, h);
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(backend_->renderer, nullptr);
  SDL_SetRenderDrawBlendMode(backend_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(backend_->renderer, 0, 0, 0, 255);
  SDL_RenderFillRect(backend_->renderer, &r);
  // The base clip is the region inside the viewport; clips pushed while drawing narrow it.
  const float vx0 = std::max<float>(static_cast<float>(x0), static_cast<float>(viewX_));
  const float vy0 = std::max<float>(static_cast<float>(y0), static_cast<float>(viewY_));
  const float vx1 = std::min<float>(static_cast<float>(x1), static_cast<float>(viewX_ + viewW_));
  const float vy1 = std::min<float>(static_cast<float>(y1), static_cast<float>(viewY_ + viewH_));
  clips_.clear();
  clips_.push_back(Rect(vx0, vy0, std::max(0.0f, vx1 - vx0), std::max(0.0f, vy1 - vy0)));
  applyClip();
  drawScene();
  flush();
}

void Renderer::presentRegions(const PixelRect* regions, std::size_t count) {
  if (!keepsFrame()) {
    present();
    return;
  }
  flush();
  SDL_RenderFlush(backend_->renderer);
  if (!backend_->window) return;  // headless: the surface is the whole output
  SDL_Rect rects[kMaxPresentRegions];
  int n = 0;
  int w = 0, h = 0;
  getOutputSize(w, h);
  for (std::size_t i = 0; i < count && n < kMaxPresentRegions; ++i) {
    const int x0 = std::max(regions[i].x, 0), y0 = std::max(regions[i].y, 0);
    const int x1 = std::min(regions[i].x + regions[i].w, w), y1 = std::min(regions[i].y + regions[i].h, h);
    if (x1 > x0 && y1 > y0) rects[n++] = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }
  if (count > kMaxPresentRegions) {
    SDL_UpdateWindowSurface(backend_->window);  // more than we can list: show all of it
  } else if (n > 0) {
    SDL_UpdateWindowSurfaceRects(backend_->window, rects, n);
  }
}

void Renderer::present() {
  flush();
  if (backend_->window) SDL_RenderPresent(backend_->renderer);
}

void Renderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(backend_->renderer, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  SDL_Rect r{static_cast<int>(std::lround(c.origin.x)), static_cast<int>(std::lround(c.origin.y)),
             static_cast<int>(std::lround(c.size.width)), static_cast<int>(std::lround(c.size.height))};
  int w = 0, h = 0;
  if (targets_.empty()) {
    getOutputSize(w, h);
  } else {
    SDL_QueryTexture(SDL_GetRenderTarget(backend_->renderer), nullptr, nullptr, &w, &h);
  }
  // A clip covering the whole output is no clip; the software rasteriser is faster without one.
  if (r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h) {
    SDL_RenderSetClipRect(backend_->renderer, nullptr);
  } else {
    SDL_RenderSetClipRect(backend_->renderer, &r);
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

void Renderer::pushTarget(GpuTexture* handle, Size design) {
  SDL_Texture* target = media::sdl(handle);
  flush();
  auto* state = new TargetState;
  state->previous = SDL_GetRenderTarget(backend_->renderer);
  state->map = map_;
  state->clips = clips_;
  state->viewX = viewX_;
  state->viewY = viewY_;
  state->viewW = viewW_;
  state->viewH = viewH_;
  targets_.push_back(state);
  SDL_SetRenderTarget(backend_->renderer, target);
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
  SDL_SetRenderTarget(backend_->renderer, state->previous);
  map_ = state->map;
  clips_ = state->clips;
  viewX_ = state->viewX;
  viewY_ = state->viewY;
  viewW_ = state->viewW;
  viewH_ = state->viewH;
  delete state;
  applyClip();
}

void Renderer::setFastPaths(bool on) {
  flush();
  fastPaths_ = on;
}

void Renderer::setDirectCopies(bool on) {
  flush();
  directCopies_ = on;
}

void Renderer::drawTriangles(Ref* texture, const Vertex* vertices, std::size_t count, BlendMode mode) {
  if (count < 3) return;
  if (!clips_.empty() && (clips_.back().size.width <= 0 || clips_.back().size.height <= 0)) return;
  if (!batchRuns_.empty() && (texture != batchTexture_ || mode != batchMode_)) flush();
  batchTexture_ = texture;
  batchMode_ = mode;
  count -= count % 3;
  // The copy path needs the texture's size in texels to turn coordinates into a source rectangle.
  float texW = 0, texH = 0;
  bool copies = software_ && fastPaths_;
  if (copies && texture) {
    if (auto* t = dynamic_cast<Texture*>(texture)) {
      texW = static_cast<float>(t->getPixelsWide()), texH = static_cast<float>(t->getPixelsHigh());
    } else if (auto* rt = dynamic_cast<RenderTexture*>(texture)) {
      texW = static_cast<float>(rt->getPixelsWide()), texH = static_cast<float>(rt->getPixelsHigh());
    }
    copies = texW > 0 && texH > 0;
  }
  // Turned quads of a picture are drawn by the renderer itself too, into the output's pixels.
  const bool turned = copies && directCopies_ && targets_.empty() && dynamic_cast<Texture*>(texture) != nullptr;
  for (std::size_t i = 0; i < count;) {
    if (copies && i + 6 <= count && appendCopy(vertices + i, texW, texH, turned)) {
      i += 6;
    } else {
      appendTriangle(vertices + i);
      i += 3;
    }
  }
}

void Renderer::appendTriangle(const Vertex* v) {
  if (batchRuns_.empty() || batchRuns_.back().kind != Run::Triangles) {
    batchRuns_.push_back(Run{Run::Triangles, true, static_cast<uint32_t>(batchCount_), 0});
  }
  Run& run = batchRuns_.back();
  const float s = map_.scale, ox = map_.offsetX, oy = map_.offsetY, dh = map_.designHeight;
  for (int i = 0; i < 3; ++i) {
    batchXY_.push_back(ox + v[i].position.x * s);
    batchXY_.push_back(oy + (dh - v[i].position.y) * s);
    uint32_t c;
    const uint8_t bytes[4] = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
    std::memcpy(&c, bytes, 4);
    batchColors_.push_back(c);
    batchUV_.push_back(v[i].uv.x);
    batchUV_.push_back(v[i].uv.y);
    run.opaque = run.opaque && v[i].color.a == 255;
  }
  run.count += 3;
  batchCount_ += 3;
}

namespace {
bool sameVertex(const Vertex& a, const Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x &&
         a.uv.y == b.uv.y && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
         a.color.a == b.color.a;
}
bool sameColor(Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A texel coordinate that is a whole number (within float noise), else -1.
int wholeTexel(float t) {
  float r = std::round(t);
  return std::fabs(t - r) < 0.01f ? static_cast<int>(r) : -1;
}
}  // namespace

// Two triangles (a b c)(a c d) whose corners make an axis-aligned pixel rectangle, with the
// texture's u following x and v following y (no quarter turn) and one colour, become one copy.
// Anything else stays triangles.
bool Renderer::appendCopy(const Vertex* v, float texW, float texH, bool turned) {
  if (!sameVertex(v[3], v[0]) || !sameVertex(v[4], v[2])) return false;
  const Vertex* corner[4] = {&v[0], &v[1], &v[2], &v[5]};
  const Color4B color = v[0].color;
  for (const Vertex* c : corner) {
    if (!sameColor(c->color, color)) return false;
  }
  const float s = map_.scale, ox = map_.offsetX, oy = map_.offsetY, dh = map_.designHeight;
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = ox + corner[i]->position.x * s;
    py[i] = oy + (dh - corner[i]->position.y) * s;
  }
  const float x0 = std::min({px[0], px[1], px[2], px[3]}), x1 = std::max({px[0], px[1], px[2], px[3]});
  const float y0 = std::min({py[0], py[1], py[2], py[3]}), y1 = std::max({py[0], py[1], py[2], py[3]});
  // Far outside the output the pixel arithmetic below would overflow; leave those to geometry.
  if (x0 < -1e6f || y0 < -1e6f || x1 > 1e6f || y1 > 1e6f) return false;
  // Not an upright rectangle of whole texels: a turned quad when the renderer draws those.
  auto orTurned = [&] { return turned && appendTurned(corner, px, py); };
  constexpr float kEps = 1e-3f;
  int side[4];  // bit 0: right edge, bit 1: bottom edge (pixel y grows downwards)
  int seen = 0;
  for (int i = 0; i < 4; ++i) {
    int sx = std::fabs(px[i] - x0) <= kEps ? 0 : std::fabs(px[i] - x1) <= kEps ? 1 : -1;
    int sy = std::fabs(py[i] - y0) <= kEps ? 0 : std::fabs(py[i] - y1) <= kEps ? 2 : -1;
    if (sx < 0 || sy < 0) return orTurned();
    side[i] = sx | sy;
    seen |= 1 << side[i];
  }
  // All four corners, and the shared edge (a c) is a diagonal, so the triangles tile the rectangle.
  if (seen != 0xF || (side[0] ^ side[2]) != 3) return orTurned();

  QuadCopy q{};
  q.flip = SDL_FLIP_NONE;
  if (batchTexture_) {
    float uL = -1, uR = -1, vT = -1, vB = -1;
    for (int i = 0; i < 4; ++i) {
      float& u = (side[i] & 1) ? uR : uL;
      float& w = (side[i] & 2) ? vB : vT;
      if (u < 0) u = corner[i]->uv.x;
      if (w < 0) w = corner[i]->uv.y;
      if (std::fabs(u - corner[i]->uv.x) * texW > 0.01f || std::fabs(w - corner[i]->uv.y) * texH > 0.01f)
        return orTurned();
    }
    const int sx0 = wholeTexel(std::min(uL, uR) * texW), sx1 = wholeTexel(std::max(uL, uR) * texW);
    const int sy0 = wholeTexel(std::min(vT, vB) * texH), sy1 = wholeTexel(std::max(vT, vB) * texH);
    if (sx0 < 0 || sy0 < 0 || sx1 <= sx0 || sy1 <= sy0 || sx1 > texW || sy1 > texH) return orTurned();
    q.sx = sx0, q.sy = sy0, q.sw = sx1 - sx0, q.sh = sy1 - sy0;
    if (uL > uR) q.flip |= SDL_FLIP_HORIZONTAL;
    if (vT > vB) q.flip |= SDL_FLIP_VERTICAL;
  }
  // The triangle rasteriser covers the pixels between the truncated edges; so does this.
  const float ix0 = std::trunc(x0), ix1 = std::trunc(x1), iy0 = std::trunc(y0), iy1 = std::trunc(y1);
  if (ix1 <= ix0 || iy1 <= iy0) return true;  // covers no pixel, as the triangles would not
  q.x = ix0, q.y = iy0, q.w = ix1 - ix0, q.h = iy1 - iy0;
  const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
  std::memcpy(&q.color, bytes, 4);
  if (batchRuns_.empty() || batchRuns_.back().kind != Run::Copies) {
    batchRuns_.push_back(Run{Run::Copies, false, static_cast<uint32_t>(batchCopies_.size()), 0});
  }
  batchCopies_.push_back(q);
  ++batchRuns_.back().count;
  return true;
}

bool Renderer::appendTurned(const Vertex* const corner[4], const float px[4], const float py[4]) {
  if (!batchTexture_) return false;
  TurnedQuad t{};
  for (int i = 0; i < 4; ++i) {
    t.x[i] = px[i], t.y[i] = py[i];
    t.u[i] = corner[i]->uv.x, t.v[i] = corner[i]->uv.y;
  }
  const Color4B c = corner[0]->color;
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  std::memcpy(&t.color, bytes, 4);
  if (batchRuns_.empty() || batchRuns_.back().kind != Run::Turned) {
    batchRuns_.push_back(Run{Run::Turned, false, static_cast<uint32_t>(batchTurned_.size()), 0});
  }
  batchTurned_.push_back(t);
  ++batchRuns_.back().count;
  return true;
}

namespace {
// The pixels SDL's software renderer draws into when we may write them ourselves: the headless
// surface or the window's surface, in a 32-bit format the blitter knows and needing no lock.
// Render targets are SDL's own textures and cannot be reached, so they stay with SDL.
bool directTarget(const Renderer::Backend& b, media::PixelTarget& out) {
  SDL_Surface* s = b.surface ? b.surface : b.window ? SDL_GetWindowSurface(b.window) : nullptr;
  if (!s || !s->pixels || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->pitch % 4 != 0) return false;
  const Uint32 f = s->format->format;
  if (f != SDL_PIXELFORMAT_RGBA32 && f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return false;
  out.pixels = static_cast<uint32_t*>(s->pixels);
  out.pitchPixels = s->pitch / 4;
  out.width = s->w;
  out.height = s->h;
  out.swapRB = f != SDL_PIXELFORMAT_RGBA32;
  return true;
}

// A picture's texels for the blitter: on the software renderer pictures are streaming RGBA32
// textures (see Texture::gpuTexture), whose lock hands out the texture's own pixels without a
// copy. False for anything else (render targets); the caller unlocks after use.
bool lockSource(SDL_Texture* tex, media::PixelSource& out) {
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_RGBA32 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0 || pitch % 4 != 0) return false;
  out.pixels = static_cast<const uint32_t*>(pixels);
  out.pitchPixels = pitch / 4;
  out.width = w;
  out.height = h;
  return true;
}
}  // namespace

media::PixelClip Renderer::directClip(int width, int height) const {
  media::PixelClip c{0, 0, width, height};
  if (clips_.empty()) return c;
  // Rounded as applyClip rounds it for SDL.
  const Rect& r = clips_.back();
  const long x = std::lround(r.origin.x), y = std::lround(r.origin.y);
  c.x0 = static_cast<int>(std::clamp<long>(x, 0, width));
  c.y0 = static_cast<int>(std::clamp<long>(y, 0, height));
  c.x1 = static_cast<int>(std::clamp<long>(x + std::lround(r.size.width), c.x0, width));
  c.y1 = static_cast<int>(std::clamp<long>(y + std::lround(r.size.height), c.y0, height));
  return c;
}

void Renderer::flush() {
  if (batchRuns_.empty()) {
    batchTexture_ = nullptr;
    return;
  }
  SDL_Texture* tex = nullptr;
  bool opaqueTexture = false;
  if (batchTexture_) {
    if (auto* t = dynamic_cast<Texture*>(batchTexture_)) {
      tex = media::sdl(t->gpuTexture(*this));
      opaqueTexture = t->isOpaque();
    } else if (auto* rt = dynamic_cast<RenderTexture*>(batchTexture_)) {
      tex = media::sdl(rt->gpuTarget());
    }
  }
  const SDL_BlendMode blend = batchMode_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  // Blending an opaque picture at full opacity gives the picture itself; skipping it halves the
  // rasteriser's work (full-screen backgrounds).
  const bool canSkipBlend = fastPaths_ && batchMode_ == BlendMode::Alpha && (opaqueTexture || !batchTexture_);
  if (tex && software_) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);  // as its triangles sample
  SDL_BlendMode current = SDL_BLENDMODE_INVALID;
  auto setBlend = [&](SDL_BlendMode b) {
    if (b == current) return;
    current = b;
    if (tex) {
      SDL_SetTextureBlendMode(tex, b);
    } else {
      SDL_SetRenderDrawBlendMode(backend_->renderer, b);
    }
  };
  uint32_t mod = 0xFFFFFFFFu;  // the texture's colour and alpha modulation, as SDL_Color bytes
  auto setMod = [&](uint32_t c) {
    if (c == mod) return;
    mod = c;
    uint8_t b[4];
    std::memcpy(b, &c, 4);
    SDL_SetTextureColorMod(tex, b[0], b[1], b[2]);
    SDL_SetTextureAlphaMod(tex, b[3]);
  };
  // Copies go straight into the output's pixels when it can be reached and so can the texels.
  media::PixelTarget target;
  media::PixelSource source;
  bool direct = software_ && fastPaths_ && directCopies_ && targets_.empty() && (!batchTexture_ || tex) &&
                std::any_of(batchRuns_.begin(), batchRuns_.end(), [](const Run& r) { return r.kind != Run::Triangles; }) &&
                directTarget(*backend_, target);
  const bool locked = direct && tex && lockSource(tex, source);
  if (tex && !locked) direct = false;
  if (!batchTexture_ || tex) {
    for (const Run& run : batchRuns_) {
      if (run.kind == Run::Turned) {
        if (direct) {
          drawTurnedDirectly(run, target, source, canSkipBlend);
        } else {
          setBlend(blend);
          setMod(0xFFFFFFFFu);
          drawTurnedAsGeometry(run, media::handle(tex));
        }
        continue;
      }
      if (run.kind == Run::Copies && direct) {
        drawCopiesDirectly(run, target, source, tex != nullptr, canSkipBlend);
        continue;
      }
      if (run.kind == Run::Triangles) {
        setBlend(canSkipBlend && run.opaque ? SDL_BLENDMODE_NONE : blend);
        if (tex) setMod(0xFFFFFFFFu);
        const std::size_t f = run.first;
        SDL_RenderGeometryRaw(backend_->renderer, tex, batchXY_.data() + 2 * f, 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(batchColors_.data() + f), sizeof(uint32_t),
                              tex ? batchUV_.data() + 2 * f : nullptr, 2 * sizeof(float),
                              static_cast<int>(run.count), nullptr, 0, 0);
        continue;
      }
      for (uint32_t k = run.first; k < run.first + run.count; ++k) {
        const QuadCopy& q = batchCopies_[k];
        const SDL_FRect dst{q.x, q.y, q.w, q.h};
        const bool opaque = (q.color >> 24) == 255;  // SDL_Color bytes: alpha is the last
        if (tex) {
          // A flipped copy without blending takes a slow masked path in SDL; keep it blended.
          setBlend(canSkipBlend && opaque && q.flip == SDL_FLIP_NONE ? SDL_BLENDMODE_NONE : blend);
          setMod(q.color);
          const SDL_Rect src{q.sx, q.sy, q.sw, q.sh};
          if (q.flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(backend_->renderer, tex, &src, &dst);
          } else {
            SDL_RenderCopyExF(backend_->renderer, tex, &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(q.flip));
          }
        } else {
          setBlend(canSkipBlend && opaque ? SDL_BLENDMODE_NONE : blend);
          uint8_t b[4];
          std::memcpy(b, &q.color, 4);
          SDL_SetRenderDrawColor(backend_->renderer, b[0], b[1], b[2], b[3]);
          SDL_RenderFillRectF(backend_->renderer, &dst);
        }
        ++quadCopies_;
      }
    }
    if (locked) SDL_UnlockTexture(tex);
    // Leave the texture as others expect it (plain blending, no modulation).
    if (tex) {
      setMod(0xFFFFFFFFu);
      setBlend(blend);
    }
    ++drawCalls_;
  }
  batchXY_.clear();
  batchColors_.clear();
  batchUV_.clear();
  batchCopies_.clear();
  batchTurned_.clear();
  batchRuns_.clear();
  batchCount_ = 0;
  batchTexture_ = nullptr;
}

void Renderer::drawCopiesDirectly(const Run& run, const media::PixelTarget& target,
                                  const media::PixelSource& source, bool textured, bool canSkipBlend) {
  // SDL still holds drawing queued before these copies; it goes first.
  SDL_RenderFlush(backend_->renderer);
  const media::PixelClip clip = directClip(target.width, target.height);
  const media::BlitMode blend = batchMode_ == BlendMode::Additive ? media::BlitMode::Add : media::BlitMode::Blend;
  for (uint32_t k = run.first; k < run.first + run.count; ++k) {
    const QuadCopy& q = batchCopies_[k];
    const bool opaque = (q.color >> 24) == 255;  // SDL_Color bytes: alpha is the last
    const media::BlitMode mode = canSkipBlend && opaque ? media::BlitMode::Replace : blend;
    const int x = static_cast<int>(q.x), y = static_cast<int>(q.y), w = static_cast<int>(q.w),
              h = static_cast<int>(q.h);
    if (textured) {
      backend_->blitter.copy(target, clip, source, x, y, w, h, q.sx, q.sy, q.sw, q.sh, q.flip, q.color, mode);
    } else {
      backend_->blitter.fill(target, clip, x, y, w, h, q.color, mode);
    }
    ++quadCopies_;
  }
}

void Renderer::drawTurnedDirectly(const Run& run, const media::PixelTarget& target,
                                  const media::PixelSource& source, bool canSkipBlend) {
  SDL_RenderFlush(backend_->renderer);
  const media::PixelClip clip = directClip(target.width, target.height);
  const media::BlitMode blend = batchMode_ == BlendMode::Additive ? media::BlitMode::Add : media::BlitMode::Blend;
  for (uint32_t k = run.first; k < run.first + run.count; ++k) {
    const TurnedQuad& t = batchTurned_[k];
    const media::BlitMode mode = canSkipBlend && (t.color >> 24) == 255 ? media::BlitMode::Replace : blend;
    backend_->blitter.turnedQuad(target, clip, source, t.x, t.y, t.u, t.v, t.color, mode);
    ++turnedQuads_;
  }
}

// When the output's pixels cannot be reached after all, turned quads go to SDL as the triangles
// they came as.
void Renderer::drawTurnedAsGeometry(const Run& run, GpuTexture* texture) {
  SDL_Texture* tex = media::sdl(texture);
  turnedXY_.clear();
  turnedUV_.clear();
  turnedColors_.clear();
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (uint32_t k = run.first; k < run.first + run.count; ++k) {
    const TurnedQuad& t = batchTurned_[k];
    for (int i : kOrder) {
      turnedXY_.push_back(t.x[i]);
      turnedXY_.push_back(t.y[i]);
      turnedUV_.push_back(t.u[i]);
      turnedUV_.push_back(t.v[i]);
      turnedColors_.push_back(t.color);
    }
  }
  SDL_RenderGeometryRaw(backend_->renderer, tex, turnedXY_.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(turnedColors_.data()), sizeof(uint32_t), turnedUV_.data(),
                        2 * sizeof(float), static_cast<int>(turnedColors_.size()), nullptr, 0, 0);
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  flush();
  if (targets_.empty()) {
    getOutputSize(width, height);
  } else {
    SDL_Texture* t = SDL_GetRenderTarget(backend_->renderer);
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &width, &height) != 0) return false;
  }
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  SDL_RenderSetClipRect(backend_->renderer, nullptr);
  int rc = SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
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
  if (!targets_.empty()) SDL_QueryTexture(SDL_GetRenderTarget(backend_->renderer), nullptr, nullptr, &w, &h);
  if (x < 0 || y < 0 || x >= w || y >= h) return Color4B(0, 0, 0, 0);
  uint8_t px[4] = {0, 0, 0, 0};
  SDL_Rect r{x, y, 1, 1};
  SDL_RenderReadPixels(backend_->renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
  return Color4B(px[0], px[1], px[2], px[3]);
}

bool Renderer::savePNG(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!readPixels(rgba, w, h)) return false;
  return media::saveRGBAasPNG(path, rgba.data(), w, h);
}

}  // namespace engine
