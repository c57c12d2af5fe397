#pragma once
// The font names the screens ask for. They are aliases, not files: the alias table
// "fonts/aliases.plist" of the asset folder maps each to the font file that stands in for it.
namespace ui {

/// The pixel font of every game text (labels, cut-ins, menus).
inline constexpr const char* kPixelFont = "PixelMplus10-Regular.ttf";
/// The plain gothic font of the settings rows, where the pixel font would read poorly.
inline constexpr const char* kGothicFont = "Hiragino Kaku Gothic ProN";

}  // namespace ui
