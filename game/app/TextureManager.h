#pragma once
// The game's main sprite sheet: every creature frame ("tolpi_%d_%d-hd.png") and the other
// shared frames, loaded into the engine's sprite-frame cache once, when the singleton is made.
#include "engine/sprite_frame.h"

class TextureManager {
 public:
  static constexpr const char* kSheetPlist = "textures/tolpi_texture.plist";
  static constexpr const char* kSheetTexture = "textures/tolpi_texture.png";

  /// The singleton; the first call loads the sheet (later calls do nothing more). Never null.
  static TextureManager* sharedInstance();
  /// What loading the sheet gave (frames added, or the reason it failed).
  const engine::SheetResult& sheet() const { return sheet_; }

 private:
  TextureManager();
  engine::SheetResult sheet_;
};
