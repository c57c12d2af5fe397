#pragma once
// Pictures made for a share: drawn off screen on white and saved as PNG in the writable folder,
// one file per kind, overwritten by the next of its kind.
#include <string>

#include "engine/sprite.h"

class ImageForShare {
 public:
  /// File names in the writable folder.
  static constexpr const char* kLocalImageFile = "tweet.png";
  static constexpr const char* kSpriteImageFile = "tweet_screenshot.png";

  /// A picture of the size of the image file `fileName` (an asset name or a path): a white
  /// square of at least 300 x 300 from its lower-left corner, the image centred over it; saved
  /// as kLocalImageFile. Its full path, or "" (logged) when the image is missing or the file
  /// cannot be written.
  static std::string getImageFromLocalImageName(const std::string& fileName);
  /// A picture of the size of `sprite`'s texture rectangle: white, the sprite centred on it; saved
  /// as kSpriteImageFile. Its full path, or "" (logged) on failure. The sprite is only drawn
  /// (moved to the centre for it); it must not be in a tree.
  static std::string getImageFromCCSprite(engine::Sprite* sprite);
};
