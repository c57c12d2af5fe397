/*
 * Creates the shared pieces of the shop screens and keeps no state of its own. The adding
 * functions put new nodes under the screen or row passed in, and return what the caller needs
 * later, with null or zero standing for a piece that could not be made. A screen adds its header
 * and banner first, since the banner's height decides how tall the table may be. After a purchase
 * it uses showCurrentMP() and reloadKeepingOffset() to bring the display up to date.
 */
#include "shop/ShopParts.h"

#include <cmath>

#include "engine/director.h"
#include "engine/log.h"
#include "rules/TolpiManager.h"
#include "ui/Fonts.h"

namespace shop {
namespace {

// Header band: title, MP caption and MP label stand this far below the window's top (the caption
// a little lower, its picture sits on the label's baseline).
constexpr float kTitleX = 228;
constexpr float kCaptionX = 380;
constexpr float kMPLabelX = 500;
constexpr float kHeaderRowDrop = 44;
constexpr float kCaptionDrop = 48;
constexpr float kMPFontSize = 34;
// The banner's centre height over the lists.
constexpr float kBannerY = 964;
// Row background centre, and the strip's two buttons (centres in the row).
constexpr engine::Vec2 kRowBackground{320, 96};
constexpr engine::Vec2 kCancelPosition{260, 100};
constexpr engine::Vec2 kGetPosition{456, 100};

constexpr const char* kTitleImage = "skill_title-hd.png";
constexpr const char* kCaptionImage = "skill_label_mp-hd.png";
constexpr const char* kCreatureImage = "bg_tolpi-hd.png";
constexpr const char* kRowBackgroundImage = "skill_detail_bg_cell-hd.png";
constexpr const char* kCancelImage = "skill_detail_button_cancel-hd.png";
constexpr const char* kCancelPressedImage = "skill_detail_button_cancel_on-hd.png";
constexpr const char* kGetImage = "skill_detail_button_get-hd.png";
constexpr const char* kGetPressedImage = "skill_detail_button_get_on-hd.png";

// A missing picture is skipped, so the rest of the screen is still built.
void addPicture(engine::Node* parent, const char* image, engine::Vec2 position, engine::Vec2 anchor) {
  if (engine::Sprite* sprite = engine::Sprite::create(image)) {
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite);
  }
}

}  // namespace

engine::LabelTTF* addHeaderParts(engine::Layer* screen) {
  const engine::Size win = engine::Director::instance().getWinSize();
  // Anchor (1, 0) is the picture's lower right corner, so placing it at (win.width, 0) fits it
  // into the window's corner whatever the picture's size.
  addPicture(screen, kCreatureImage, engine::Vec2(win.width, 0), engine::Vec2(1, 0));
  addPicture(screen, kTitleImage, engine::Vec2(kTitleX, win.height - kHeaderRowDrop), engine::Vec2(0.5f, 0.5f));
  addPicture(screen, kCaptionImage, engine::Vec2(kCaptionX, win.height - kCaptionDrop), engine::Vec2(0.5f, 0.5f));
  // Starts empty; the text appears when the screen calls showCurrentMP(). The pictures above are
  // already added even if this label fails.
  engine::LabelTTF* label = engine::LabelTTF::create("", ui::kPixelFont, kMPFontSize);
  if (!label) return nullptr;
  label->setPosition(kMPLabelX, win.height - kHeaderRowDrop);
  screen->addChild(label);
  return label;
}

void showCurrentMP(engine::LabelTTF* label) {
  if (label) label->setString(std::to_string(TolpiManager::getInstance()->currentMP()) + "pt");
}

float addBanner(engine::Layer* screen, const std::string& image) {
  engine::Sprite* banner = engine::Sprite::create(image);
  // Zero lets the caller subtract the result unconditionally: without a banner, the table simply
  // reaches up to the header.
  if (!banner) return 0;
  banner->setPosition(engine::Director::instance().getWinSize().width / 2, kBannerY);
  screen->addChild(banner);
  return banner->getContentSize().height;
}

engine::TableView* addListTable(engine::Layer* screen, engine::TableViewDataSource* source,
                                engine::TableViewDelegate* delegate, float top) {
  const engine::Size win = engine::Director::instance().getWinSize();
  // The table starts at y = 0, so top is also its height. Header and banner together can exceed a
  // low window; a top of -20 then gives a height of 0 instead of a negative one.
  engine::TableView* table = engine::TableView::create(source, engine::Size(win.width, std::fmax(top, 0.0f)));
  if (!table) return nullptr;
  table->setDirection(engine::ScrollViewDirection::Vertical);
  table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
  table->setPosition(0, 0);
  table->setDelegate(delegate);
  table->setTouchPriority(kTablePriority);
  screen->addChild(table);
  return table;
}

void reloadKeepingOffset(engine::TableView* table) {
  if (!table) return;
  // Must be read before reloadData(), so that the old place is known even if reloading moves the
  // list. Truncation goes towards zero: -350.7 becomes -350.
  const float offset = std::trunc(table->getContentOffset().y);
  table->reloadData();
  // Passing false sets the offset at once, without a scroll animation, so the list does not
  // visibly travel after a buy.
  table->setContentOffset(engine::Vec2(0, offset), false);
}

engine::Sprite* addRowBackground(engine::Node* row) {
  engine::Sprite* background = engine::Sprite::create(kRowBackgroundImage);
  if (!background) return nullptr;
  background->setPosition(kRowBackground);
  row->addChild(background);
  return background;
}

engine::LabelTTF* addRowLabel(engine::Node* row, float size, engine::Vec2 position, engine::Color3B color) {
  engine::LabelTTF* label = engine::LabelTTF::create("", ui::kPixelFont, size);
  if (!label) return nullptr;
  label->setPosition(position);
  label->setColor(color);
  row->addChild(label);
  return label;
}

ConfirmStrip addConfirmStrip(engine::Node* row, std::function<void()> onCancel, std::function<void()> onGet) {
  ConfirmStrip strip;
  strip.layer = engine::Layer::create();
  // All three pointers are still null here, so callers can detect the failure by testing the layer
  // alone.
  if (!strip.layer) return strip;
  strip.layer->setPosition(0, 0);
  // Hidden until the row's touched() shows it, so a purchase takes a second, deliberate tap.
  strip.layer->setVisible(false);
  strip.cancel = engine::MenuItemImage::create(kCancelImage, kCancelPressedImage,
                                               [onCancel](engine::Ref*) { onCancel(); });
  strip.get = engine::MenuItemImage::create(kGetImage, kGetPressedImage, [onGet](engine::Ref*) { onGet(); });
  // Either button may be null when its picture is missing. The strip is still returned with its
  // layer, and callers must check the button pointers before using them.
  if (strip.cancel) strip.cancel->setPosition(kCancelPosition);
  if (strip.get) strip.get->setPosition(kGetPosition);
  engine::Menu* menu = engine::Menu::create({strip.cancel, strip.get});
  menu->setPosition(0, 0);
  menu->setTouchPriority(kRowMenuPriority);
  strip.layer->addChild(menu);
  row->addChild(strip.layer);
  // Only a warning: the row remains usable for display, though one of its two choices is absent.
  if (!strip.cancel || !strip.get) engine::logMessage(engine::LogLevel::Warn, "shop", "a strip button picture is missing");
  return strip;
}

}  // namespace shop
