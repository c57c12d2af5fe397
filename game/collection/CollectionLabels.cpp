/*
 * Builds the small interface pieces the collection screens share and attaches them to the parent
 * they are given. A missing picture is not fatal: the sprite keeps what it showed, or no button is
 * added.
 */
#include "collection/CollectionLabels.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "ui/Fonts.h"

namespace collection {

engine::LabelTTF* addValueLabel(engine::Node* parent, const std::string& text, float x, float y) {
  engine::LabelTTF* label =
      engine::LabelTTF::create(text, ui::kPixelFont, kValueFontSize, engine::Size(kValueBoxWidth, kValueBoxHeight),
                               engine::TextHAlignment::Right, engine::TextVAlignment::Center);
  label->setColor(kValueColor);
  // This is the centre of the 122-wide box, so right-aligned text ends 61 units to the right of x:
  // for x = 300, at 361.
  label->setPosition(x, y);
  parent->addChild(label);
  return label;
}

bool changePictureKeepingSize(engine::Sprite* sprite, const std::string& image) {
  if (!sprite) return false;
  engine::Texture* texture = engine::TextureCache::instance().addImage(image);
  if (!texture) {
    engine::logf(engine::LogLevel::Warn, "collection", "picture %s is missing", image.c_str());
    return false;
  }
  // The whole picture, scaled into the box the sprite shows now: a picture of another size is
  // neither cropped nor allowed to grow out of its slot.
  const engine::Size box(sprite->getContentSize().width * sprite->getScaleX(),
                         sprite->getContentSize().height * sprite->getScaleY());
  const engine::Size size = texture->getContentSize();
  // The box had to be measured before this, since the new texture and rectangle change the content
  // size.
  sprite->setTexture(texture);
  sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
  // The smaller ratio makes both sides fit: in a 100 x 50 box, a 400 x 100 picture gets min(0.25,
  // 0.5) = 0.25 and shows as 100 x 25. An empty texture skips the division.
  if (size.width > 0 && size.height > 0) sprite->setScale(std::min(box.width / size.width, box.height / size.height));
  return true;
}

engine::Menu* addCentredButton(engine::Node* parent, const char* image, const char* pressed, float y,
                               int touchPriority, std::function<void()> action) {
  engine::MenuItemImage* item =
      engine::MenuItemImage::create(image, pressed, [action = std::move(action)](engine::Ref*) { action(); });
  if (!item) return nullptr;
  item->setPosition(engine::Director::instance().getWinSize().width / 2, y);
  engine::Menu* menu = engine::Menu::create({item});
  // With the menu at the origin, the item's position counts directly in the parent's coordinates.
  menu->setPosition(0, 0);
  menu->setTouchPriority(touchPriority);
  parent->addChild(menu);
  return menu;
}

}  // namespace collection
