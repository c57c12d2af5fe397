#include "engine/texture.h"

#include <sys/stat.h>
#include <time.h>

#include <cstring>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/sprite_frame.h"
#include "sdl_backend.h"

namespace engine {

namespace {

uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Reads a picture file and the size its header declares (logged on failure), before anything
// decodes it: a few bytes can declare a picture of gigabytes.
bool readPictureFile(const std::string& path, std::string& bytes, PictureSize& size) {
  Result<std::string> read = FileUtils::readRegularFile(path, kMaxPictureFileBytes);
  if (!read.ok()) {
    logf(LogLevel::Warn, "texture", "cannot read %s", read.error.c_str());
    return false;
  }
  Result<PictureSize> declared = readPngSize(read.value, path);
  if (!declared.ok()) {
    logf(LogLevel::Warn, "texture", "%s", declared.error.c_str());
    return false;
  }
  bytes = std::move(read.value);
  size = declared.value;
  return true;
}

SDL_Surface* loadRGBA(const std::string& path) {
  media::ensureLibraries();
  std::string bytes;
  PictureSize size;
  if (!readPictureFile(path, bytes, size)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* raw = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!raw) {
    logf(LogLevel::Warn, "texture", "cannot decode %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  // Most of ours decode as RGBA32 already: no second copy then.
  if (raw->format->format == SDL_PIXELFORMAT_RGBA32) return raw;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) logf(LogLevel::Warn, "texture", "cannot convert %s: %s", path.c_str(), SDL_GetError());
  return rgba;
}

bool uploadIsLive(uint64_t generation) {
  Renderer* r = Renderer::current();
  return r && generation != 0 && r->generation() == generation;
}

}  // namespace

Result<PictureSize> readPngSize(std::string_view bytes, const std::string& name) {
  using R = Result<PictureSize>;
  // The signature, then the IHDR chunk: length, type, width, height (big-endian).
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr std::size_t kHeaderBytes = 8 + 8 + 8;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kHeaderBytes || std::memcmp(p, kSignature, sizeof kSignature) != 0 ||
      std::memcmp(p + 12, "IHDR", 4) != 0) {
    return R::failure(errorAt(name, "", "not a PNG picture"));
  }
  const uint32_t w = bigEndian32(p + 16), h = bigEndian32(p + 20);
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxPictureSide) || h > static_cast<uint32_t>(kMaxPictureSide)) {
    return R::failure(errorAt(name, "", "declares " + std::to_string(w) + "x" + std::to_string(h) +
                                            " texels; at most " + std::to_string(kMaxPictureSide) +
                                            " a side can be drawn"));
  }
  return R::success({static_cast<int>(w), static_cast<int>(h)});
}

namespace {

// Every live texture (an intrusive list: no allocation per texture).
Texture* gLiveTextures = nullptr;
std::size_t gReloads = 0;

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::size_t bytesOf(int width, int height) { return static_cast<std::size_t>(width) * height * 4; }

// The software renderer keeps RGBA32 textures as its own surface of that format, so the
// upload can be the only copy. Any other format would go through a converted copy of SDL's.
bool takesRGBA32(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) return true;
  }
  return false;
}

}  // namespace

Texture::Texture() {
  nextLive_ = gLiveTextures;
  if (gLiveTextures) gLiveTextures->prevLive_ = this;
  gLiveTextures = this;
}

Texture* Texture::createFromFile(const std::string& pathOrName) {
  std::string path = FileUtils::instance().fullPathForName(pathOrName);
  if (path.empty()) {
    logf(LogLevel::Warn, "texture", "picture not found: %s", pathOrName.c_str());
    return nullptr;
  }
  const double started = threadCpuMilliseconds();
  SDL_Surface* s = loadRGBA(path);
  if (!s) return nullptr;
  auto* t = new Texture;
  t->adopt(media::handle(s));
  t->decodeMs_ = threadCpuMilliseconds() - started;
  t->name_ = pathOrName;
  t->path_ = path;
  t->autorelease();
  return t;
}

Texture* Texture::createOnFirstUse(const std::string& pathOrName) {
  std::string path = FileUtils::instance().fullPathForName(pathOrName);
  if (path.empty()) {
    logf(LogLevel::Warn, "texture", "picture not found: %s", pathOrName.c_str());
    return nullptr;
  }
  std::string bytes;
  PictureSize size;
  if (!readPictureFile(path, bytes, size)) return nullptr;
  auto* t = new Texture;
  t->width_ = size.width;
  t->height_ = size.height;
  t->unloaded_ = true;
  t->firstUse_ = true;
  t->name_ = pathOrName;
  t->path_ = path;
  t->autorelease();
  return t;
}

Texture* Texture::createFromRGBA(const uint8_t* rgba, int width, int height, const std::string& name) {
  if (width <= 0 || height <= 0) {
    logf(LogLevel::Warn, "texture", "%s: size %dx%d is not positive", name.c_str(), width, height);
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                rgba + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
  }
  auto* t = new Texture;
  t->adopt(media::handle(s));
  t->name_ = name;
  t->autorelease();
  return t;
}

Texture::~Texture() {
  dropUpload(false);
  if (pixels_) SDL_FreeSurface(media::sdl(pixels_));
  if (prevLive_) prevLive_->nextLive_ = nextLive_;
  if (nextLive_) nextLive_->prevLive_ = prevLive_;
  if (gLiveTextures == this) gLiveTextures = nextLive_;
}

void Texture::dropUpload(bool keepPixels) {
  if (pixelsAreUpload_) {
    // The pixels live in the upload: copy them out before it goes, or let them go with it.
    SDL_Surface* view = media::sdl(pixels_);
    SDL_Surface* copy = keepPixels ? SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (keepPixels && !copy) logf(LogLevel::Warn, "texture", "keep %s: %s", name_.c_str(), SDL_GetError());
    SDL_FreeSurface(view);  // a view: frees the surface only, not the upload's pixels
    pixels_ = copy ? media::handle(copy) : nullptr;
    pixelsAreUpload_ = false;
  }
  if (gpu_ && uploadIsLive(gpuGeneration_)) SDL_DestroyTexture(media::sdl(gpu_));
  gpu_ = nullptr;
  gpuGeneration_ = 0;
}

bool Texture::adopt(PixelBuffer* pixels) {
  dropUpload(false);
  if (pixels_) SDL_FreeSurface(media::sdl(pixels_));
  pixels_ = pixels;
  width_ = media::sdl(pixels)->w;
  height_ = media::sdl(pixels)->h;
  scanOpacity();
  loadFailed_ = false;
  unloaded_ = false;
  firstUse_ = false;
  return true;
}

bool Texture::loadFile() {
  const double started = threadCpuMilliseconds();
  SDL_Surface* s = loadRGBA(path_);
  if (!s) return false;
  adopt(media::handle(s));
  decodeMs_ = threadCpuMilliseconds() - started;
  edited_ = false;
  return true;
}

bool Texture::reload() {
  if (path_.empty()) {
    dropUpload(true);
    return true;
  }
  return loadFile();
}

bool Texture::isLoaded() const { return pixels_ || (gpu_ && uploadIsLive(gpuGeneration_)); }

bool Texture::ensureLoaded() { return isLoaded() || ensurePixels(); }

void Texture::prefetch() {
  if (queued_ || isLoaded() || !canUnload() || loadFailed_) return;
  queued_ = true;
  TextureCache::instance().wanted_.emplace_back(this);
}

bool Texture::ensurePixels() {
  if (pixels_) return true;
  if (!canUnload() || loadFailed_) return false;
  const bool first = firstUse_;
  if (!loadFile()) {
    loadFailed_ = true;  // logged by the load; drawn as nothing rather than read again every frame
    return false;
  }
  if (first) {
    logf(LogLevel::Debug, "texture", "decoded %s on first use (%.1f ms)", name_.c_str(), decodeMs_);
    return true;
  }
  ++gReloads;
  logf(LogLevel::Debug, "texture", "read %s again (%.1f ms)", name_.c_str(), decodeMs_);
  return true;
}

std::size_t Texture::unload() {
  if (!canUnload()) return 0;
  const std::size_t freed = memoryBytes();
  dropUpload(false);
  if (pixels_) SDL_FreeSurface(media::sdl(pixels_));
  pixels_ = nullptr;
  unloaded_ = true;
  return freed;
}

std::size_t Texture::memoryBytes() const {
  std::size_t bytes = pixels_ ? bytesOf(width_, height_) : 0;
  if (gpu_ && uploadIsLive(gpuGeneration_) && !pixelsAreUpload_) bytes += bytesOf(width_, height_);
  return bytes;
}

Color4B Texture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  auto* self = const_cast<Texture*>(this);
  if (!pixels_ && canUnload() && !self->loadFailed_) {
    // Only an accelerated upload (or nothing) holds them: read the file for this question.
    const bool uploaded = gpu_ && uploadIsLive(gpuGeneration_);
    GpuTexture* keep = self->gpu_;
    const uint64_t keepGeneration = self->gpuGeneration_;
    self->gpu_ = nullptr;  // loadFile would drop the upload
    if (!self->loadFile()) self->loadFailed_ = true;
    if (uploaded) {
      self->gpu_ = keep;
      self->gpuGeneration_ = keepGeneration;
    }
  }
  if (!pixels_) return Color4B(0, 0, 0, 0);
  const uint8_t* p =
      static_cast<const uint8_t*>(media::sdl(pixels_)->pixels) + y * media::sdl(pixels_)->pitch + x * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Texture::updatePixels(const uint8_t* rgba) {
  if (!ensurePixels()) return;
  for (int y = 0; y < height_; ++y) {
    std::memcpy(static_cast<uint8_t*>(media::sdl(pixels_)->pixels) + y * media::sdl(pixels_)->pitch,
                rgba + static_cast<std::size_t>(y) * width_ * 4, static_cast<std::size_t>(width_) * 4);
  }
  edited_ = !path_.empty();
  scanOpacity();
  // On the software renderer the pixels just written are the upload's own.
  if (gpu_ && uploadIsLive(gpuGeneration_) && !pixelsAreUpload_)
    SDL_UpdateTexture(media::sdl(gpu_), nullptr, media::sdl(pixels_)->pixels, media::sdl(pixels_)->pitch);
}

void Texture::scanOpacity() {
  // Once per load: the renderer skips blending for opaque pictures drawn at full opacity.
  opaque_ = pixels_ != nullptr;
  for (int y = 0; opaque_ && y < height_; ++y) {
    const uint8_t* row =
        static_cast<const uint8_t*>(media::sdl(pixels_)->pixels) + y * media::sdl(pixels_)->pitch;
    for (int x = 0; x < width_; ++x) {
      if (row[x * 4 + 3] != 255) {
        opaque_ = false;
        break;
      }
    }
  }
}

GpuTexture* Texture::gpuTexture(Renderer& renderer) {
  if (gpu_ && gpuGeneration_ == renderer.generation()) return gpu_;
  if (!ensurePixels()) return nullptr;
  SDL_Renderer* sdlRenderer = media::sdl(renderer);
  SDL_Surface* source = media::sdl(pixels_);
  SDL_Texture* uploaded = nullptr;
  SDL_Surface* view = nullptr;
  if (renderer.isSoftware()) {
    // Streaming RGBA32: the renderer's own copies read the texels through a lock, which on the
    // software renderer hands out the texture's own surface. A view of it replaces the decoded
    // copy, so that surface is the one copy (nothing per frame).
    uploaded = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (uploaded && SDL_UpdateTexture(uploaded, nullptr, source->pixels, source->pitch) != 0) {
      SDL_DestroyTexture(uploaded);
      uploaded = nullptr;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (uploaded && takesRGBA32(sdlRenderer) && SDL_LockTexture(uploaded, nullptr, &pixels, &pitch) == 0) {
      view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width_, height_, 32, pitch, SDL_PIXELFORMAT_RGBA32);
      SDL_UnlockTexture(uploaded);
    }
  } else {
    uploaded = SDL_CreateTextureFromSurface(sdlRenderer, source);
  }
  if (!uploaded) {
    logf(LogLevel::Warn, "texture", "upload %s: %s", name_.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  // The old upload (another renderer's) and the copy it came from are not needed any more.
  PixelBuffer* old = pixels_;
  const bool oldIsView = pixelsAreUpload_;
  pixels_ = nullptr;
  pixelsAreUpload_ = false;
  dropUpload(false);
  if (view) {
    SDL_FreeSurface(media::sdl(old));
    pixels_ = media::handle(view);
    pixelsAreUpload_ = true;
  } else if (canUnload() && !renderer.isSoftware()) {
    SDL_FreeSurface(media::sdl(old));  // the file gives them back for a new renderer
  } else if (oldIsView) {
    // Kept for a later renderer, but the old upload's memory goes with its renderer.
    pixels_ = media::handle(SDL_ConvertSurfaceFormat(media::sdl(old), SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(media::sdl(old));
  } else {
    pixels_ = old;
  }
  gpu_ = media::handle(uploaded);
  gpuGeneration_ = renderer.generation();
  return gpu_;
}

PixelBuffer* Texture::softwareSurface(Renderer& renderer) {
  if (!renderer.isSoftware() || !gpuTexture(renderer)) return nullptr;
  return pixelsAreUpload_ ? pixels_ : nullptr;
}

void Texture::rendererClosing(uint64_t generation) {
  for (Texture* t = gLiveTextures; t; t = t->nextLive_) {
    if (t->gpu_ && t->gpuGeneration_ == generation) t->dropUpload(!t->canUnload());
  }
}

// ---- TextureCache -----------------------------------------------------------------------

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache;
  return *cache;
}

namespace {
// Modification time and size, to tell a rewritten file (0: no such file). A plain stat: looked
// up on every use of a cached picture.
int64_t fileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  const int64_t modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return modified ^ (static_cast<int64_t>(st.st_size) << 1);
}
}  // namespace

std::string TextureCache::keyFor(const std::string& pathOrName) const {
  std::string full = FileUtils::instance().fullPathForName(pathOrName);
  return full.empty() ? pathOrName : full;
}

const std::string& TextureCache::lookupKey(std::string_view pathOrName) {
  if (!FileUtils::instance().resolvePath(pathOrName, lookup_)) lookup_.assign(pathOrName);
  return lookup_;
}

Texture* TextureCache::addImage(std::string_view pathOrName) { return add(pathOrName, true); }

Texture* TextureCache::addImageOnFirstUse(std::string_view pathOrName) { return add(pathOrName, false); }

Texture* TextureCache::add(std::string_view pathOrName, bool decodeNow) {
  auto it = textures_.find(lookupKey(pathOrName));
  if (it != textures_.end()) {
    Entry& e = it->second;
    if (!e.texture->getPath().empty()) {
      int64_t stamp = fileStamp(e.texture->getPath());
      if (stamp != 0 && stamp != e.stamp && e.texture->reload()) {
        e.stamp = stamp;
        ++loads_;
      }
    }
    // Unloaded a while ago: read again before it is drawn.
    if (decodeNow) e.texture->prefetch();
    return e.texture;
  }
  // Not cached yet: a load, so copies of the names are fine from here on.
  const std::string name(pathOrName);
  const std::string key = lookup_;
  // A picture that failed is not decoded (nor logged) again on every use, only once its file
  // has changed or appeared.
  const std::string full = FileUtils::instance().fullPathForName(name);
  const int64_t stamp = full.empty() ? 0 : fileStamp(full);
  if (auto failed = failed_.find(key); failed != failed_.end() && failed->second == stamp) return nullptr;
  Texture* t = decodeNow ? Texture::createFromFile(name) : Texture::createOnFirstUse(name);
  if (!t) {
    failed_[key] = stamp;
    ++failedLoads_;
    return nullptr;
  }
  failed_.erase(key);
  ++loads_;
  textures_[key] = Entry{t, fileStamp(t->getPath())};
  return t;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
  if (texture)
    textures_[keyFor(key)] = Entry{texture, texture->getPath().empty() ? 0 : fileStamp(texture->getPath())};
}

Texture* TextureCache::textureForKey(const std::string& pathOrName) const {
  auto it = textures_.find(keyFor(pathOrName));
  return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTextureForKey(const std::string& pathOrName) { textures_.erase(keyFor(pathOrName)); }

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture->referenceCount() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  textures_.clear();
  failed_.clear();
  for (RefPtr<Texture>& t : wanted_) {
    if (t) t->queued_ = false;
  }
  wanted_.clear();
  wantedNext_ = 0;
}

void TextureCache::reloadAll() {
  std::size_t failed = 0;
  for (auto& [key, e] : textures_) {
    // One unloaded as unused stays so; it is read on its next use.
    if (e.texture->unloaded_) continue;
    if (!e.texture->reload()) ++failed;
    if (!e.texture->getPath().empty()) e.stamp = fileStamp(e.texture->getPath());
  }
  logf(LogLevel::Info, "texture", "reloaded %zu textures (%zu failed)", textures_.size(), failed);
}

std::size_t TextureCache::unloadUnused(double now) {
  if (lastSweep_ >= 0 && now >= lastSweep_ && now - lastSweep_ < kUnloadSweepSeconds) return 0;
  lastSweep_ = now;
  ++sweeps_;
  SpriteFrameCache::instance().countIdleHolds(sweeps_);
  std::size_t freed = 0, unloaded = 0;
  for (auto& [key, e] : textures_) {
    Texture* t = e.texture.get();
    const int32_t frameHolds = t->holdSweep_ == sweeps_ ? t->frameHolds_ : 0;
    const bool unused = t->referenceCount() == 1 + frameHolds;
    if (!unused || !t->isLoaded() || !t->canUnload() || t->decodeMilliseconds() > maxReloadMs_) {
      e.unusedSince = -1;
      continue;
    }
    if (e.unusedSince < 0 || now < e.unusedSince) {
      e.unusedSince = now;
      continue;
    }
    if (now - e.unusedSince < kUnusedSecondsBeforeUnload) continue;
    logf(LogLevel::Debug, "texture", "unloading %s, unused for %.1f s", t->getName().c_str(), now - e.unusedSince);
    freed += t->unload();
    ++unloaded;
    e.unusedSince = -1;
  }
  if (unloaded > 0) {
    logf(LogLevel::Debug, "texture", "texture cache: unloaded %zu unused pictures (%.1f MB); %zu of %zu loaded, %.1f MB",
         unloaded, static_cast<double>(freed) / (1024.0 * 1024.0), loadedCount(), textures_.size(),
         static_cast<double>(memoryBytes()) / (1024.0 * 1024.0));
  }
  return freed;
}

std::size_t TextureCache::readAhead(double budgetMs) {
  if (wantedNext_ == wanted_.size()) return 0;
  const double started = threadCpuMilliseconds();
  std::size_t read = 0;
  while (wantedNext_ < wanted_.size()) {
    RefPtr<Texture>& t = wanted_[wantedNext_];
    // A picture whose last read would overrun what is left waits for the next frame, unless
    // it would be this frame's first.
    if (read > 0 && threadCpuMilliseconds() - started + t->decodeMilliseconds() > budgetMs) break;
    ++wantedNext_;
    t->queued_ = false;
    if (!t->isLoaded() && t->ensurePixels()) ++read;
    t = nullptr;
    if (threadCpuMilliseconds() - started >= budgetMs) break;
  }
  if (read > 0) {
    logf(LogLevel::Debug, "texture", "read ahead %zu pictures in %.1f ms; %zu still queued", read,
         threadCpuMilliseconds() - started, wanted_.size() - wantedNext_);
  }
  if (wantedNext_ == wanted_.size()) {
    wanted_.clear();  // keeps its capacity
    wantedNext_ = 0;
  }
  return read;
}

std::size_t TextureCache::memoryBytes() const {
  std::size_t bytes = 0;
  for (const auto& [key, e] : textures_) bytes += e.texture->memoryBytes();
  return bytes;
}

std::size_t TextureCache::loadedCount() const {
  std::size_t n = 0;
  for (const auto& [key, e] : textures_) n += e.texture->isLoaded() ? 1 : 0;
  return n;
}

std::size_t TextureCache::reloadCount() { return gReloads; }

}  // namespace engine
