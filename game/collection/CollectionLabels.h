#pragma once
// What the status view and the two collections share: the rust-coloured value labels of their
// headers and panels, the change of a sprite's picture that keeps the sprite's first size, and the
// centred buttons of the two detail popups.
#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace collection {

/// The rust colour of the value labels and the rank names.
inline constexpr engine::Color3B kValueColor{192, 54, 0};
/// Font size and box (design units) of a value label; the text sits at the box's right.
inline constexpr float kValueFontSize = 34;
inline constexpr float kValueBoxWidth = 122;
inline constexpr float kValueBoxHeight = 42;

/// A right-aligned value label centred at (x, y), added to `parent`. Never null.
engine::LabelTTF* addValueLabel(engine::Node* parent, const std::string& text, float x, float y);

/// Gives `sprite` the whole picture `image`, scaled (keeping its proportions) into the box the
/// sprite shows now. False (logged) when the picture is missing or the sprite null.
bool changePictureKeepingSize(engine::Sprite* sprite, const std::string& image);

/// A button of `image` (pressed: `pressed`) centred across the screen at height `y`, in a menu of
/// its own at (0, 0) with `touchPriority`, added to `parent`; `action` runs on a press. Null
/// (logged by the menu item) when a picture is missing.
engine::Menu* addCentredButton(engine::Node* parent, const char* image, const char* pressed, float y,
                               int touchPriority, std::function<void()> action);

}  // namespace collection
