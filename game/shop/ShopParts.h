#pragma once
// What the power-up menu, the two power-up lists and the food-count screen share: the header's
// title, MP caption and MP label, the creature picture in the lower right, the list table under
// the banner, and each row's background and confirmation strip (cancel and get buttons).
//
// Touch order on these screens (lower is served first): header buttons
// (PushedScreenLayer::kControlTouchPriority), then the strip buttons of a row (kRowMenuPriority,
// swallowing, so a tap or a drag begun on a button neither opens the row again nor scrolls), then
// the table (kTablePriority, claiming without swallowing), then the screen's own claim.
#include <functional>
#include <string>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/table_view.h"

namespace shop {

/// Touch priorities of the strip buttons in a row and of the list tables.
inline constexpr int kRowMenuPriority = -215;
inline constexpr int kTablePriority = -210;
/// Every row of the lists is 640 x 200 design units.
inline constexpr float kRowWidth = 640;
inline constexpr float kRowHeight = 200;
/// Alert tag of the purchase notices, whose answer nothing waits for.
inline constexpr int kPurchaseAlertTag = 9999;
inline constexpr const char* kPurchaseTitle = "購入";
inline constexpr const char* kOkButton = "OK";
/// Price labels of both kinds of row are yellow.
inline constexpr engine::Color3B kPriceColor{255, 230, 109};

/// Adds the title, the MP caption and an empty MP label (size 34) in the header band of a screen
/// of window height `h`, and the creature picture in the lower right; returns the MP label (null
/// only when no label can be made).
engine::LabelTTF* addHeaderParts(engine::Layer* screen);
/// Sets `label` to "%dpt" with the current MP (nothing for a null label).
void showCurrentMP(engine::LabelTTF* label);
/// A banner picture centred at the banner's place; its height (0 when it is missing).
float addBanner(engine::Layer* screen, const std::string& image);
/// A vertical table at (0, 0) filled from the top, as wide as the window and reaching up to
/// `top`, served at kTablePriority. Null when it cannot be made.
engine::TableView* addListTable(engine::Layer* screen, engine::TableViewDataSource* source,
                                engine::TableViewDelegate* delegate, float top);
/// Reloads `table` and puts it back at its current vertical offset, truncated to whole units.
void reloadKeepingOffset(engine::TableView* table);

/// The row background, centred at its place in the 640 x 200 row.
engine::Sprite* addRowBackground(engine::Node* row);
/// A white (or `color`) label in the pixel font centred at `position` in a row.
engine::LabelTTF* addRowLabel(engine::Node* row, float size, engine::Vec2 position,
                              engine::Color3B color = engine::Color3B{255, 255, 255});

/// The confirmation strip of a row: a hidden layer at (0, 0) holding the cancel and the get button.
struct ConfirmStrip {
  engine::Layer* layer = nullptr;
  engine::MenuItem* cancel = nullptr;
  engine::MenuItem* get = nullptr;
};
/// Builds the strip as the last child of `row`; the buttons call `onCancel` and `onGet`.
ConfirmStrip addConfirmStrip(engine::Node* row, std::function<void()> onCancel, std::function<void()> onGet);

}  // namespace shop
