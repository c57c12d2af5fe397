#include "share/ImageForShare.h"

#include <algorithm>

#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/texture.h"

namespace {

// The white square under a local image, from the picture's lower-left corner; it grows to the
// picture's size when that is larger, so no share picture has a see-through edge.
constexpr float kWhiteSquareSide = 300;
const engine::Color4B kWhite(255, 255, 255, 255);

std::string save(engine::RenderTexture* picture, const char* name) {
  const std::string path = engine::FileUtils::instance().writablePath() + name;
  if (!picture->saveToFile(path)) {
    engine::logf(engine::LogLevel::Warn, "share", "share picture not saved: %s", path.c_str());
    return "";
  }
  return path;
}

}  // namespace

std::string ImageForShare::getImageFromLocalImageName(const std::string& fileName) {
  engine::Texture* texture = engine::Texture::createFromFile(fileName);
  if (!texture) return "";
  const engine::Size size = texture->getContentSize();
  engine::RenderTexture* picture =
      engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
  engine::LayerColor* white = engine::LayerColor::create(kWhite, std::max(kWhiteSquareSide, size.width),
                                                         std::max(kWhiteSquareSide, size.height));
  engine::Sprite* image = engine::Sprite::createWithTexture(texture);
  if (!picture || !white || !image) return "";
  // Centred on the picture: the rank pictures differ in size, and a fixed centre would cut the
  // larger ones off.
  image->setPosition(size.width / 2, size.height / 2);
  picture->beginWithClear(engine::Color4B(0, 0, 0, 0));
  picture->render(white);
  picture->render(image);
  picture->end();
  return save(picture, kLocalImageFile);
}

std::string ImageForShare::getImageFromCCSprite(engine::Sprite* sprite) {
  if (!sprite) return "";
  const engine::Size size = sprite->getTextureRect().size;
  engine::RenderTexture* picture =
      engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!picture) return "";
  sprite->setPosition(size.width / 2, size.height / 2);
  picture->beginWithClear(kWhite);
  picture->render(sprite);
  picture->end();
  return save(picture, kSpriteImageFile);
}
