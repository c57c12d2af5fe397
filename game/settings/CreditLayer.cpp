#include "settings/CreditLayer.h"

#include "engine/director.h"
#include "engine/sprite.h"

namespace {
// The credits' warm background, apart from the light blue of the other screens.
constexpr engine::Color4B kCreditColor{252, 196, 75, 255};
}  // namespace

bool CreditLayer::init() {
  if (!initScreen(kCreditColor, Buttons::Back)) return false;
  const engine::Size win = engine::Director::instance().getWinSize();
  if (engine::Sprite* image = engine::Sprite::create(kCreditImage)) {
    image->setAnchorPoint(engine::Vec2(0.5f, 1));
    image->setPosition(win.width / 2, win.height - getHeaderHeight());
    addChild(image);
  }
  return true;
}
