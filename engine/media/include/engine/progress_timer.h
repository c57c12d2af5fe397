#pragma once
// A progress display that reveals part of a sprite.
#include "engine/sprite.h"

namespace engine {

enum class ProgressTimerType {
  Bar,  ///< a rectangle growing from the mid-point
};

/// Shows the part of a sprite that `percentage` (0..100) reveals. Bar type: along each axis
/// whose change rate is 1 the shown part grows from the mid-point; an axis with rate 0 is shown
/// whole. A horizontal bar filling from the left: midpoint (0, 0.5), bar change rate (1, 0).
/// Content size = the sprite's content size; anchor the centre.
class ProgressTimer : public Node {
 public:
  /// Null when `sprite` is null.
  static ProgressTimer* create(Sprite* sprite);
  bool initWithSprite(Sprite* sprite);
  void setType(ProgressTimerType type) { type_ = type; }
  ProgressTimerType getType() const { return type_; }
  /// 0..100 (clamped).
  void setPercentage(float percentage);
  float getPercentage() const { return percentage_; }
  /// Where the bar grows from, 0..1 of the size on each axis.
  void setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }
  Vec2 getMidpoint() const { return midpoint_; }
  /// 1 on the axes along which the bar grows, 0 on the others (values between blend).
  void setBarChangeRate(Vec2 rate) { rate_ = rate; }
  Vec2 getBarChangeRate() const { return rate_; }
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_; }
  /// The shown rectangle in node space at the current percentage.
  Rect shownRect() const;
  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;
  void describe(NodeProperties& props) const override;

 private:
  RefPtr<Sprite> sprite_;
  ProgressTimerType type_ = ProgressTimerType::Bar;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

}  // namespace engine
