#include "engine/texture.h"

#include <cstring>
#include <filesystem>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "sdl_backend.h"

namespace engine {

namespace {

uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

SDL_Surface* loadRGBA(const std::string& path) {
  media::ensureLibraries();
  // Read and checked first: a few bytes can declare a picture of gigabytes.
  Result<std::string> bytes = FileUtils::readRegularFile(path, kMaxPictureFileBytes);
  if (!bytes.ok()) {
    logf(LogLevel::Warn, "texture", "cannot read %s", bytes.error.c_str());
    return nullptr;
  }
  Result<PictureSize> size = readPngSize(bytes.value, path);
  if (!size.ok()) {
    logf(LogLevel::Warn, "texture", "%s", size.error.c_str());
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.value.data(), static_cast<int>(bytes.value.size()));
  SDL_Surface* raw = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!raw) {
    logf(LogLevel::Warn, "texture", "cannot decode %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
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

Texture* Texture::createFromFile(const std::string& pathOrName) {
  std::string path = FileUtils::instance().fullPathForName(pathOrName);
  if (path.empty()) {
    logf(LogLevel::Warn, "texture", "picture not found: %s", pathOrName.c_str());
    return nullptr;
  }
  SDL_Surface* s = loadRGBA(path);
  if (!s) return nullptr;
  auto* t = new Texture;
  t->adopt(media::handle(s));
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
  if (gpu_ && uploadIsLive(gpuGeneration_)) SDL_DestroyTexture(media::sdl(gpu_));
  if (pixels_) SDL_FreeSurface(media::sdl(pixels_));
}

bool Texture::adopt(PixelBuffer* pixels) {
  if (pixels_) SDL_FreeSurface(media::sdl(pixels_));
  pixels_ = pixels;
  width_ = media::sdl(pixels)->w;
  height_ = media::sdl(pixels)->h;
  scanOpacity();
  if (gpu_ && uploadIsLive(gpuGeneration_)) SDL_DestroyTexture(media::sdl(gpu_));
  gpu_ = nullptr;
  gpuGeneration_ = 0;
  return true;
}

bool Texture::reload() {
  if (path_.empty()) {
    if (gpu_ && uploadIsLive(gpuGeneration_)) SDL_DestroyTexture(media::sdl(gpu_));
    gpu_ = nullptr;
    gpuGeneration_ = 0;
    return true;
  }
  SDL_Surface* s = loadRGBA(path_);
  if (!s) return false;
  adopt(media::handle(s));
  return true;
}

Color4B Texture::pixelAt(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  const uint8_t* p =
      static_cast<const uint8_t*>(media::sdl(pixels_)->pixels) + y * media::sdl(pixels_)->pitch + x * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Texture::updatePixels(const uint8_t* rgba) {
  if (!pixels_) return;
  for (int y = 0; y < height_; ++y) {
    std::memcpy(static_cast<uint8_t*>(media::sdl(pixels_)->pixels) + y * media::sdl(pixels_)->pitch,
                rgba + static_cast<std::size_t>(y) * width_ * 4, static_cast<std::size_t>(width_) * 4);
  }
  scanOpacity();
  if (gpu_ && uploadIsLive(gpuGeneration_))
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
  if (gpu_ && uploadIsLive(gpuGeneration_)) SDL_DestroyTexture(media::sdl(gpu_));
  gpu_ = nullptr;
  if (!pixels_) return nullptr;
  SDL_Surface* pixels = media::sdl(pixels_);
  SDL_Texture* uploaded = nullptr;
  if (renderer.isSoftware()) {
    // Streaming RGBA32: the renderer's own copies read the texels through a lock, which on the
    // software renderer is the texture's one surface (no second copy, nothing per frame).
    uploaded = SDL_CreateTexture(media::sdl(renderer), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 width_, height_);
    if (uploaded && SDL_UpdateTexture(uploaded, nullptr, pixels->pixels, pixels->pitch) != 0) {
      SDL_DestroyTexture(uploaded);
      uploaded = nullptr;
    }
  } else {
    uploaded = SDL_CreateTextureFromSurface(media::sdl(renderer), pixels);
  }
  if (!uploaded) {
    logf(LogLevel::Warn, "texture", "upload %s: %s", name_.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  gpu_ = media::handle(uploaded);
  gpuGeneration_ = renderer.generation();
  return gpu_;
}

// ---- TextureCache -----------------------------------------------------------------------

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache;
  return *cache;
}

namespace {
int64_t fileStamp(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return 0;
  auto size = std::filesystem::file_size(path, ec);
  return static_cast<int64_t>(t.time_since_epoch().count()) ^ (ec ? 0 : static_cast<int64_t>(size) << 1);
}
}  // namespace

std::string TextureCache::keyFor(const std::string& pathOrName) const {
  std::string full = FileUtils::instance().fullPathForName(pathOrName);
  return full.empty() ? pathOrName : full;
}

Texture* TextureCache::addImage(const std::string& pathOrName) {
  std::string key = keyFor(pathOrName);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    Entry& e = it->second;
    if (!e.texture->getPath().empty()) {
      int64_t stamp = fileStamp(e.texture->getPath());
      if (stamp != 0 && stamp != e.stamp && e.texture->reload()) {
        e.stamp = stamp;
        ++loads_;
      }
    }
    return e.texture;
  }
  // A picture that failed is not decoded (nor logged) again on every use, only once its file
  // has changed or appeared.
  const std::string full = FileUtils::instance().fullPathForName(pathOrName);
  const int64_t stamp = full.empty() ? 0 : fileStamp(full);
  if (auto failed = failed_.find(key); failed != failed_.end() && failed->second == stamp) return nullptr;
  Texture* t = Texture::createFromFile(pathOrName);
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
}

void TextureCache::reloadAll() {
  std::size_t failed = 0;
  for (auto& [key, e] : textures_) {
    if (!e.texture->reload()) ++failed;
    if (!e.texture->getPath().empty()) e.stamp = fileStamp(e.texture->getPath());
  }
  logf(LogLevel::Info, "texture", "reloaded %zu textures (%zu failed)", textures_.size(), failed);
}

}  // namespace engine
