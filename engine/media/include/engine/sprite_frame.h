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

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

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

/// Outcome of loading a sheet: frames added, or a message naming the file and the problem.
struct SheetResult {
  bool ok = false;
  std::size_t frames = 0;
  std::string error;
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();
  /// Adds every frame of a sheet; the texture named in its metadata (beside the plist) is used.
  SheetResult addSpriteFramesWithFile(const std::string& plist);
  /// Adds every frame of a sheet, on the given texture file.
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

 private:
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
