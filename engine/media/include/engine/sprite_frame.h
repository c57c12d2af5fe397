#pragma once
// Sprite frames: rectangles of a texture, and the cache filled from sprite-sheet plists.
//
// Sheet format (XML property list, the usual "frames"/"metadata" layout):
//   frames: dict name -> { frame "{{x,y},{w,h}}" (texels, top left of the packed rectangle;
//     w,h as the picture stands upright), offset "{x,y}" (centre of the trimmed rectangle minus
//     centre of the untrimmed picture, y up), rotated (true: packed turned 90 degrees clockwise),
//     sourceSize "{w,h}" (untrimmed size), sourceColorRect "{{x,y},{w,h}}" (optional) }
//     Older keys (format 0/1: x, y, width, height, offsetX, offsetY, originalWidth,
//     originalHeight) are read too.
//   metadata: { textureFileName or realTextureFileName (beside the plist), format }
#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/result.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace engine {

/// A picture inside a texture.
class SpriteFrame : public Ref {
 public:
  /// `rect`: texels in the texture (origin top left; size as the picture stands upright);
  /// `rotated`: packed turned 90 degrees clockwise; `offset`: trim offset (y up);
  /// `originalSize`: untrimmed size. Autoreleased; null when `texture` is null.
  static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                             Size originalSize = {});
  Texture* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  /// The untrimmed size (a sprite showing the frame has this content size).
  Size getOriginalSize() const { return original_; }
  /// The name it has in the cache ("" when made directly).
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

 private:
  RefPtr<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size original_;
  std::string name_;
};

/// Outcome of loading a sheet: the number of frames added, or a message naming the file and the
/// frame at fault.
using SheetResult = Result<std::size_t>;

/// A sheet file as read, before its texture is loaded.
struct SheetData {
  struct Frame {
    std::string name;
    Rect rect;  ///< texels, as SpriteFrame::create takes it
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
  };
  std::string textureFile;  ///< from the metadata, beside the sheet; "" when it names none
  std::vector<Frame> frames;
};
/// Largest coordinate a sheet may give (a frame, offset or size), texels: beyond any texture.
constexpr float kMaxSheetCoordinate = 16384;
/// Reads the frames of a parsed sheet (`root` the plist's root); `name` is the sheet's asset
/// name, for messages and to place the texture beside it. Every number must be finite and
/// within kMaxSheetCoordinate.
Result<SheetData> parseSpriteSheet(const Value& root, const std::string& name);
/// Checks that every frame lies inside a texture of `width` x `height` texels.
Result<Done> checkSheetFits(const SheetData& sheet, int width, int height, const std::string& name);

class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();
  /// Adds every frame of a sheet; the texture named in its metadata (beside the plist) is used.
  SheetResult addSpriteFramesWithFile(const std::string& plist);
  /// Adds every frame of a sheet, on the given texture file. Either form reads only the picture's
  /// header now (for its size); its pixels are read once a sprite takes a frame of it (ahead of
  /// the next drawn frame, Texture::prefetch).
  SheetResult addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  /// Adds one frame under `name` (replacing any).
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  /// The frame, or null (logged once per name) when no sheet had it.
  SpriteFrame* spriteFrameByName(const std::string& name) const;
  /// True when the frame exists (no log).
  bool hasSpriteFrame(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeAllSpriteFrames();
  std::size_t size() const { return frames_.size(); }
  /// For the texture cache's sweep `sweep`: counts on each texture the frames only this cache
  /// holds (a texture held by nothing else is unused).
  void countIdleHolds(uint64_t sweep) const;

 private:
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
