#pragma once
// Pictures and the texture cache. A texture decodes its pixels into memory and uploads them to
// the current renderer on first use, so textures can be loaded before a renderer exists and
// survive a renderer being re-created.
//
// Copies of the pixels (what backends may rely on):
// - on an accelerated renderer a picture read from a file keeps no system-memory copy once it is
//   uploaded; it reads its file again when a new renderer needs it. Generated pictures (labels,
//   captures) keep theirs, since nothing else could give them back.
// - on SDL's software renderer the upload is a streaming RGBA32 texture: the renderer reads its
//   texels in place through SDL_LockTexture (its own copies), and the texture's pixels are a view
//   of that same surface (softwareSurface()), so it is the one copy.
// - a picture no node has used for a while may be unloaded by its cache (TextureCache::
//   unloadUnused); the Texture object stays valid, keeps its size and reads its file again on its
//   next use.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend_handles.h"
#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/result.h"

namespace engine {

class Renderer;

/// Longest side of a picture decoded, texels: twice the largest the game ships (2048) and the
/// most every renderer it runs on takes. A picture declaring more is refused before decoding.
constexpr int kMaxPictureSide = 4096;
/// Largest picture file read, bytes (a 4096 x 4096 PNG of noise is about 64 MiB; ours are far less).
constexpr std::size_t kMaxPictureFileBytes = 32u * 1024 * 1024;

/// Width and height of a picture, texels.
struct PictureSize {
  int width = 0, height = 0;
};
/// The size a PNG declares in its header, without decoding it; refused (naming `name`) when the
/// bytes are not a PNG or the size is 0 or beyond kMaxPictureSide.
Result<PictureSize> readPngSize(std::string_view bytes, const std::string& name);

/// A picture. Pixel size = design size (one texel per design unit).
class Texture : public Ref {
 public:
  /// Loads a PNG (asset name through FileUtils, or an absolute path), not cached. Autoreleased;
  /// null (logged with the name) when the file is missing, not a regular file, larger than
  /// kMaxPictureFileBytes, not a PNG, declares a side beyond kMaxPictureSide, or cannot be decoded.
  static Texture* createFromFile(const std::string& pathOrName);
  /// The same picture, its pixels decoded only on first use (a sprite taking it, a draw, a texel
  /// asked for): now the file is only read for its header's size. Null (logged) as
  /// createFromFile, except that a body that cannot be decoded is found, and logged once, on
  /// first use; the picture is then drawn as nothing.
  static Texture* createOnFirstUse(const std::string& pathOrName);
  /// A texture of RGBA bytes (rows from the top), copied. `name` is for logs and tree dumps.
  static Texture* createFromRGBA(const uint8_t* rgba, int width, int height, const std::string& name);
  ~Texture() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  /// Size in design units (equal to the pixel size).
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  /// The name it was asked for ("textures/foods_texture.png"), or the given name.
  const std::string& getName() const { return name_; }
  /// The file it came from ("" for generated textures).
  const std::string& getPath() const { return path_; }
  /// Reads the file again and drops the uploaded copy (generated textures re-upload only).
  /// False (logged) when the file cannot be read; the old pixels are kept then.
  bool reload();
  /// One texel (x, y from the top left); transparent black outside. Reads the file again when
  /// only an accelerated upload holds the pixels (tests and tools, not drawing).
  Color4B pixelAt(int x, int y) const;
  /// Replaces the pixels with RGBA bytes of the same size (render targets refresh their copy).
  /// The texture then keeps them: unload() no longer frees it.
  void updatePixels(const uint8_t* rgba);
  /// True when every texel's alpha is 255 (kept up to date by loads and updatePixels).
  bool isOpaque() const { return opaque_; }

  /// True while the pixels are in memory or uploaded to the current renderer.
  bool isLoaded() const;
  /// Makes the pixels available again after an unload or a renderer change (reads the file now);
  /// cheap when they are. False (logged once) when the file cannot be read any more.
  bool ensureLoaded();
  /// Asks for the pixels ahead of drawing: nothing when loaded; otherwise queued with the cache,
  /// which reads queued pictures before drawn frames within kReadAheadMilliseconds a frame
  /// (TextureCache::readAhead), so a screen built behind a fade is read over the fade's first
  /// frames rather than in one step. Drawn before its turn, it is read at once.
  void prefetch();
  /// True when unload() can free this texture: it comes from a file whose pixels were not
  /// replaced since.
  bool canUnload() const { return !path_.empty() && !edited_; }
  /// Frees the pixels and the upload of a texture that canUnload(); returns the bytes freed
  /// (0 when it keeps them). Its size, name and opacity stay.
  std::size_t unload();
  /// Bytes of pixels held for this texture now: the system copy and the upload (counted once on
  /// the software renderer, where they are one surface).
  std::size_t memoryBytes() const;
  /// Thread CPU time of the last decode of its file, milliseconds (0 for generated textures).
  double decodeMilliseconds() const { return decodeMs_; }

  /// Backend: the picture uploaded to `renderer`, uploading when needed (null on failure). On a
  /// software renderer a streaming SDL_PIXELFORMAT_RGBA32 texture of the picture's size, which
  /// the renderer locks to read (never to write); elsewhere a static texture.
  GpuTexture* gpuTexture(Renderer& renderer);
  /// Backend, SDL's software renderer only: the one surface holding the pixels, which is the
  /// uploaded texture's own (uploading when needed). Valid until the texture is unloaded, reloaded
  /// or its renderer goes; null on other renderers or on failure.
  PixelBuffer* softwareSurface(Renderer& renderer);
  /// Backend: `generation`'s renderer is about to go with every texture uploaded to it. Pixels
  /// that live only in such an upload are copied out (generated textures) or dropped (files).
  static void rendererClosing(uint64_t generation);

 private:
  friend class TextureCache;
  friend class SpriteFrameCache;
  Texture();
  bool adopt(PixelBuffer* pixels);
  bool loadFile();
  bool ensurePixels();  // the system copy (or the software upload's surface), read again if needed
  void dropUpload(bool keepPixels);
  void scanOpacity();
  PixelBuffer* pixels_ = nullptr;  // RGBA32: owned, or a view of the software upload's surface
  bool pixelsAreUpload_ = false;   // pixels_ views gpu_'s own surface (software renderer)
  bool edited_ = false;            // updatePixels replaced the file's pixels
  bool loadFailed_ = false;        // the last read of the file again failed (not retried per frame)
  bool unloaded_ = false;          // unload() freed the pixels; none read since
  bool queued_ = false;            // waiting in the cache's read-ahead queue
  bool firstUse_ = false;          // made by createOnFirstUse and not decoded yet (unloaded_ too)
  GpuTexture* gpu_ = nullptr;
  uint64_t gpuGeneration_ = 0;
  int width_ = 0, height_ = 0;
  bool opaque_ = false;
  double decodeMs_ = 0;
  std::string name_, path_;
  // Sprite frames held by their cache alone, counted by the cache's sweep number `holdSweep_`.
  uint64_t holdSweep_ = 0;
  int32_t frameHolds_ = 0;
  // Every live texture, so a renderer that goes can reach the ones uploaded to it.
  Texture* prevLive_ = nullptr;
  Texture* nextLive_ = nullptr;
};

/// Reading unloaded pictures ahead, thread CPU milliseconds per drawn frame (at least one picture
/// a frame): a 60 Hz frame has 16.7 ms and a home frame's own step and drawing take 1-3 ms here.
constexpr double kReadAheadMilliseconds = 6.0;
/// Seconds a cached picture stays loaded after the last node using it went.
constexpr double kUnusedSecondsBeforeUnload = 3.0;
/// Simulated seconds between two sweeps of the cache for unused pictures.
constexpr double kUnloadSweepSeconds = 0.5;
/// A picture whose decode took longer than this (thread CPU, milliseconds) stays loaded: read
/// again on demand it would take most of a 60 Hz frame (16.7 ms) by itself. On this project's
/// machine the 2048 x 1024 creature sheet takes ~42 ms, the story's text ~21 ms, a full-screen
/// picture 7-10 ms.
constexpr double kMaxReloadMilliseconds = 12.0;

/// Textures by name: each picture is loaded once and kept until removed.
class TextureCache {
 public:
  static TextureCache& instance();
  /// The texture of an asset name or absolute path, loading it on first use. Null (logged) when
  /// it cannot be loaded. The cache retains it; the result is not autoreleased. A file rewritten
  /// since it was loaded (a new screenshot under the same name) is read again into the same
  /// texture.
  Texture* addImage(std::string_view pathOrName);
  /// addImage, but a picture not cached yet is decoded on its first use (Texture::createOnFirstUse):
  /// sprite sheets, whose picture the first screen may not show. A cached one is returned as is.
  Texture* addImageOnFirstUse(std::string_view pathOrName);
  /// Puts a texture under `key` (replacing any).
  void addTexture(const std::string& key, Texture* texture);
  /// The cached texture under a name, or null (never loads).
  Texture* textureForKey(const std::string& pathOrName) const;
  /// Forgets one texture (a file that was rewritten, such as a screenshot).
  void removeTextureForKey(const std::string& pathOrName);
  /// Forgets textures nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  /// The drawing surface was re-created: every texture reads its file again and re-uploads.
  void reloadAll();
  /// Unloads (Texture::unload) the pictures that no node nor sprite frame in use has held for
  /// kUnusedSecondsBeforeUnload, looking at most every kUnloadSweepSeconds of `now` (the
  /// director's time). Pictures whose decode took over the reload budget stay. The renderer calls
  /// it before drawing each frame; it allocates nothing unless it unloads. Returns the bytes freed.
  std::size_t unloadUnused(double now);
  /// The reload budget in milliseconds (default kMaxReloadMilliseconds; tests change it).
  void setMaxReloadMilliseconds(double ms) { maxReloadMs_ = ms; }
  /// Reads pictures queued by Texture::prefetch, oldest first, within `budgetMs` of thread CPU
  /// (judged by each picture's last decode time; at least one). The renderer calls it before drawing each frame. Returns how many
  /// were read.
  std::size_t readAhead(double budgetMs = kReadAheadMilliseconds);
  /// Pictures waiting to be read ahead.
  std::size_t readAheadQueued() const { return wanted_.size() - wantedNext_; }
  /// Bytes of pixels the cached pictures hold now (Texture::memoryBytes summed).
  std::size_t memoryBytes() const;
  /// Cached pictures whose pixels are in memory or uploaded.
  std::size_t loadedCount() const;
  std::size_t size() const { return textures_.size(); }
  /// Pictures read from their file again after an unload or a renderer change, since start.
  static std::size_t reloadCount();
  /// Pictures taken into the cache from their files since start, by addImage and
  /// addImageOnFirstUse (a picture is taken once; tests check it).
  std::size_t loadCount() const { return loads_; }
  /// Loads addImage tried and failed since start. A failed name is not tried again (nor logged
  /// again) until its file changes.
  std::size_t failedLoadCount() const { return failedLoads_; }

 private:
  std::string keyFor(const std::string& pathOrName) const;
  Texture* add(std::string_view pathOrName, bool decodeNow);
  /// The key of `pathOrName` written into lookup_ (a picture looked up again allocates nothing).
  const std::string& lookupKey(std::string_view pathOrName);
  std::string lookup_;
  struct Entry {
    RefPtr<Texture> texture;
    int64_t stamp = 0;          // modification time and size of the file when read
    double unusedSince = -1;    // director time the sweep first saw it unused; -1 in use
  };
  std::map<std::string, Entry> textures_;
  std::map<std::string, int64_t> failed_;  // key -> file stamp when its load failed (0: no file)
  std::size_t loads_ = 0;
  std::size_t failedLoads_ = 0;
  friend class Texture;
  std::vector<RefPtr<Texture>> wanted_;  // read-ahead queue; entries before wantedNext_ are done
  std::size_t wantedNext_ = 0;
  double lastSweep_ = -1;
  uint64_t sweeps_ = 0;
  double maxReloadMs_ = kMaxReloadMilliseconds;
};

}  // namespace engine
