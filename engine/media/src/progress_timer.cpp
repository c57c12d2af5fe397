/*
 * Draws a sprite cut down to a rectangle that grows with a percentage, as for a loading bar. The
 * setters store the sprite and the clamped percentage; draw then asks shownRect for the visible
 * part, multiplies the node's colour and opacity by the sprite's, and passes both to the sprite's
 * clipped draw.
 */
#include "engine/progress_timer.h"

#include <algorithm>
#include <cstdio>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  if (!sprite) return nullptr;
  return createWith<ProgressTimer>(&ProgressTimer::initWithSprite, sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  if (sprite) setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

Rect ProgressTimer::shownRect() const {
  Size s = getContentSize();
  float alpha = percentage_ / 100.0f;
  // A rate of 0 keeps the axis at full length, while 1 makes it follow the percentage. At 25
  // percent, rate 1 and midpoint 0.5, extent is 0.25 and the span runs from 0.375 to 0.625.
  auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
    float r = std::clamp(rate, 0.0f, 1.0f), m = std::clamp(mid, 0.0f, 1.0f);
    float extent = r * alpha + (1 - r);
    lo = m * (1 - extent);
    hi = lo + extent;
  };
  float x0, x1, y0, y1;
  axis(midpoint_.x, rate_.x, x0, x1);
  axis(midpoint_.y, rate_.y, y0, y1);
  return Rect(x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height);
}

void ProgressTimer::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  if (!sprite_ || percentage_ <= 0) return;
  uint8_t a = static_cast<uint8_t>(getDisplayedOpacity() * sprite_->getOpacity() / 255);
  if (a == 0) return;
  Color3B own = getDisplayedColor(), sc = sprite_->getColor();
  Color4B c(static_cast<uint8_t>(own.r * sc.r / 255), static_cast<uint8_t>(own.g * sc.g / 255),
            static_cast<uint8_t>(own.b * sc.b / 255), a);
  sprite_->drawClipped(ctx, toWorld, shownRect(), c);
}

void ProgressTimer::describe(NodeProperties& props) const {
  // The sprite goes first so that the percentage set here is the one that stays.
  if (sprite_) sprite_->describe(props);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", percentage_);
  props["percentage"] = buf;
}

}  // namespace engine
