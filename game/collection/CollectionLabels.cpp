#include "collection/CollectionLabels.h"

#include "engine/log.h"
#include "engine/texture.h"
#include "ui/Fonts.h"

namespace collection {

engine::LabelTTF* addValueLabel(engine::Node* parent, const std::string& text, float x, float y) {
  engine::LabelTTF* label =
      engine::LabelTTF::create(text, ui::kPixelFont, kValueFontSize, engine::Size(kValueBoxWidth, kValueBoxHeight),
                               engine::TextHAlignment::Right, engine::TextVAlignment::Center);
  label->setColor(kValueColor);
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
  const engine::Size size = sprite->getContentSize();
  sprite->setTexture(texture);
  sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
  return true;
}

}  // namespace collection
