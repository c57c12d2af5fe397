#pragma once
// Pictures and the texture cache. A texture keeps its pixels in memory and uploads them to the
// current renderer on first use, so textures can be loaded before a renderer exists and survive
// a renderer being re-created. On SDL's software renderer the upload is a streaming RGBA32
// texture: the renderer reads its texels in place through SDL_LockTexture (its own copies), so
// that texture's surface is the one copy the frame needs.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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
  /// One texel (x, y from the top left); transparent black outside.
  Color4B pixelAt(int x, int y) const;
  /// Replaces the pixels with RGBA bytes of the same size (render targets refresh their copy).
  void updatePixels(const uint8_t* rgba);
  /// True when every texel's alpha is 255 (kept up to date by loads and updatePixels).
  bool isOpaque() const { return opaque_; }

  /// Backend: the picture uploaded to `renderer`, uploading when needed (null on failure). On a
  /// software renderer a streaming SDL_PIXELFORMAT_RGBA32 texture of the picture's size, which
  /// the renderer locks to read (never to write); elsewhere a static texture.
  GpuTexture* gpuTexture(Renderer& renderer);

 private:
  Texture() = default;
  bool adopt(PixelBuffer* pixels);
  void scanOpacity();
  PixelBuffer* pixels_ = nullptr;  // RGBA32, owned
  GpuTexture* gpu_ = nullptr;
  uint64_t gpuGeneration_ = 0;
  int width_ = 0, height_ = 0;
  bool opaque_ = false;
  std::string name_, path_;
};

/// Textures by name: each picture is loaded once and kept until removed.
class TextureCache {
 public:
  static TextureCache& instance();
  /// The texture of an asset name or absolute path, loading it on first use. Null (logged) when
  /// it cannot be loaded. The cache retains it; the result is not autoreleased. A file rewritten
  /// since it was loaded (a new screenshot under the same name) is read again into the same
  /// texture.
  Texture* addImage(const std::string& pathOrName);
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
  std::size_t size() const { return textures_.size(); }
  /// Files decoded by addImage since start (a picture is loaded once; tests check it).
  std::size_t loadCount() const { return loads_; }
  /// Loads addImage tried and failed since start. A failed name is not tried again (nor logged
  /// again) until its file changes.
  std::size_t failedLoadCount() const { return failedLoads_; }

 private:
  std::string keyFor(const std::string& pathOrName) const;
  struct Entry {
    RefPtr<Texture> texture;
    int64_t stamp = 0;  // modification time and size of the file when read
  };
  std::map<std::string, Entry> textures_;
  std::map<std::string, int64_t> failed_;  // key -> file stamp when its load failed (0: no file)
  std::size_t loads_ = 0;
  std::size_t failedLoads_ = 0;
};

}  // namespace engine
