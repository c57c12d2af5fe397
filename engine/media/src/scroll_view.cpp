/*
 * Scrolls a container node behind a clipped rectangle, driven by a finger, a wheel or code. The
 * offset is the container's position: zero is the highest value, and the view size minus the
 * scaled content size is the lowest. Scrolling ends in moveContainer, which sets the position
 * before it runs onScroll and the delegate. Between touches, update advances either a timed
 * animation or the deceleration left by a drag, and a new touch stops both.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"

namespace engine {

namespace {
constexpr float kTapTolerance = 7;      // design units a finger may move and still tap
constexpr float kDeceleration = 0.95f;  // speed kept per step after release
constexpr float kStopSpeed = 0.5f;      // design units per step
constexpr float kBounceSeconds = 0.15f;
}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
  return createWith<ScrollView>(&ScrollView::initWithViewSize, viewSize, container);
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
  if (!Layer::init()) return false;
  viewSize_ = viewSize;
  setContentSize(viewSize);
  setTouchMode(TouchMode::OneByOne);
  setSwallowsTouches(false);  // buttons inside the rows still get the touch
  setTouchEnabled(true);
  setContainer(container ? container : Node::create());
  return true;
}

void ScrollView::setViewSize(Size size) {
  viewSize_ = size;
  setContentSize(size);
  onScroll();
}

void ScrollView::setContainer(Node* container) {
  if (!container || container == container_.get()) return;
  // Must run before container_ is overwritten, while it still names the old node. The qualified
  // calls here act on the layer itself, whereas addChild below forwards other nodes into the
  // container.
  if (container_) Layer::removeChild(container_, true);
  container_ = container;
  container->setIgnoreAnchorPointForPosition(false);
  // With the anchor at the origin, scaling leaves that corner in place, which the offset
  // arithmetic relies on.
  container->setAnchorPoint(Vec2(0, 0));
  Layer::addChild(container, 0, kInvalidTag);
  container->setPosition(0, 0);
}

void ScrollView::setContainerSize(Size size) {
  if (container_) container_->setContentSize(size);
}

Size ScrollView::getContainerSize() const { return container_ ? container_->getContentSize() : Size(); }

void ScrollView::addChild(Node* child, int z, int tag) {
  if (child == container_.get() || !container_) {
    Layer::addChild(child, z, tag);
  } else {
    container_->addChild(child, z, tag);
  }
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

Vec2 ScrollView::minContainerOffset() const {
  Size c = getContainerSize();
  float sx = container_ ? container_->getScaleX() : 1, sy = container_ ? container_->getScaleY() : 1;
  // A view 300 high over content 1000 high gives -700; content only 200 high gives +100, which
  // lies above the maximum of 0.
  return Vec2(viewSize_.width - c.width * sx, viewSize_.height - c.height * sy);
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

// The outer max is applied last, so lo wins when it exceeds hi: with lo 100 and hi 0, every offset
// becomes 100. The axis that does not scroll keeps its current position.
Vec2 ScrollView::clampOffset(Vec2 o) const {
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  // A container smaller than the view has one place: lo (its top at the view's top).
  o.x = std::max(lo.x, std::min(hi.x, o.x));
  o.y = std::max(lo.y, std::min(hi.y, o.y));
  if (direction_ == ScrollViewDirection::Vertical) o.x = getContentOffset().x;
  if (direction_ == ScrollViewDirection::Horizontal) o.y = getContentOffset().y;
  return o;
}

// Does not clamp, because drags and deceleration may pass the ends when bouncing; callers that
// need a limit clamp first.
void ScrollView::moveContainer(Vec2 offset) {
  if (!container_) return;
  container_->setPosition(offset);
  onScroll();
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kBounceSeconds);
    return;
  }
  // Running motion is stopped first, or the next update would move the container away again.
  animating_ = decelerating_ = false;
  moveContainer(clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
  decelerating_ = false;
  animFrom_ = getContentOffset();
  animTo_ = clampOffset(offset);
  animTime_ = 0;
  animDuration_ = std::max(seconds, 0.0f);
  // A zero or negative duration jumps at once, which also keeps update from dividing by zero.
  animating_ = animDuration_ > 0;
  if (!animating_) moveContainer(animTo_);
}

bool ScrollView::scrollByWheel(float notches) {
  if (!container_ || notches == 0 || dragging_) return false;
  // During an animation the step starts from its target, so notches arriving in quick succession
  // add up.
  const Vec2 from = animating_ ? animTo_ : getContentOffset();
  Vec2 to = from;
  // The start of a vertical list is its top (the lowest offset); of a horizontal one its left
  // end (the highest offset).
  if (direction_ == ScrollViewDirection::Horizontal) {
    to.x += notches * kWheelStep;
  } else {
    to.y -= notches * kWheelStep;
  }
  to = clampOffset(to);
  if (to == from) return false;
  setContentOffset(to);
  return true;
}

namespace {
// Depth first in drawing order, so the last match is the one on top.
void findScrollViews(Node* node, Vec2 point, ScrollView*& found) {
  if (!node || !node->isVisible()) return;
  auto* view = dynamic_cast<ScrollView*>(node);
  if (view && view->viewRectInWorld().containsPoint(point)) found = view;
  // Children are searched after their parent is tested, so a nested view replaces the one around
  // it.
  for (const auto& child : node->getChildren()) findScrollViews(child.get(), point, found);
}
}  // namespace

ScrollView* ScrollView::viewAt(Vec2 worldPoint) {
  ScrollView* found = nullptr;
  findScrollViews(Director::instance().getRunningScene(), worldPoint, found);
  return found;
}

void ScrollView::onScroll() {}

Rect ScrollView::viewRectInWorld() const {
  return getNodeToWorldTransform().applyRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

void ScrollView::onEnter() {
  Layer::onEnter();
  scheduleUpdate();
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (touch_ || !container_) return false;
  // Ancestors are checked too, so a view inside a hidden parent takes no touch.
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  if (!viewRectInWorld().containsPoint(touch->getLocation())) return false;
  touch_ = touch;
  dragging_ = true;
  touchMoved_ = false;
  decelerating_ = animating_ = false;
  velocity_ = Vec2();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  if (touch != touch_) return;
  Vec2 delta = touch->getDelta();
  if (!touchMoved_) {
    Vec2 total = touch->getLocation() - touch->getStartLocation();
    // Only movement along the scroll axis counts: a sideways slip of 20 on a vertical list is
    // still a tap.
    float along = direction_ == ScrollViewDirection::Vertical     ? std::fabs(total.y)
                  : direction_ == ScrollViewDirection::Horizontal ? std::fabs(total.x)
                                                                  : total.length();
    if (along < kTapTolerance) return;
    touchMoved_ = true;
    delta = total;  // the movement held back inside the tolerance counts too
  }
  if (direction_ == ScrollViewDirection::Vertical) delta.x = 0;
  if (direction_ == ScrollViewDirection::Horizontal) delta.y = 0;
  Vec2 o = getContentOffset() + delta;
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  Vec2 clamped(std::max(lo.x, std::min(hi.x, o.x)), std::max(lo.y, std::min(hi.y, o.y)));
  // At offset 0, a drag of +10 exceeds the limit and moves the container by 5.
  if (bounceable_) {
    // Past the ends the container follows the finger at half speed.
    if (o.x != clamped.x) o.x = getContentOffset().x + delta.x * 0.5f;
    if (o.y != clamped.y) o.y = getContentOffset().y + delta.y * 0.5f;
  } else {
    o = clamped;
  }
  // Taken before the move, since afterwards the difference would be zero. The last drag step
  // becomes the speed per update after release.
  velocity_ = o - getContentOffset();
  moveContainer(o);
}

void ScrollView::onTouchEnded(Touch* touch) {
  if (touch != touch_) return;
  touch_ = nullptr;
  dragging_ = false;
  // Set even when the last velocity is zero, so that update can bring a container left past an end
  // back into range.
  if (touchMoved_) decelerating_ = true;
}

void ScrollView::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void ScrollView::update(float dt) {
  if (animating_) {
    animTime_ += dt;
    float f = std::min(1.0f, animTime_ / animDuration_);
    // Eases out: halfway through the time, 0.75 of the distance is covered.
    float e = 1 - (1 - f) * (1 - f);
    moveContainer(animFrom_ + (animTo_ - animFrom_) * e);
    if (f >= 1) animating_ = false;
    return;
  }
  if (!decelerating_ || dragging_) return;
  Vec2 o = getContentOffset();
  Vec2 target = clampOffset(o);
  bool outside = target != o;
  // Past an end the speed drops faster: 10 becomes 4.75 instead of 9.5. Once it falls below
  // kStopSpeed, a container still outside is animated back to the nearest valid offset.
  velocity_ = velocity_ * (outside ? kDeceleration * 0.5f : kDeceleration);
  if (velocity_.length() < kStopSpeed) {
    decelerating_ = false;
    if (outside) setContentOffsetInDuration(target, kBounceSeconds);
    return;
  }
  Vec2 next = o + velocity_;
  if (!bounceable_) next = clampOffset(next);
  moveContainer(next);
}

void ScrollView::visit(DrawContext& ctx, const AffineTransform& parentToWorld, bool parentChanged) {
  if (!isVisible()) return;
  // The clip must be popped after the children are drawn, so the visibility test returns before it
  // is pushed.
  ctx.pushClip(viewRectInWorld());
  Layer::visit(ctx, parentToWorld, parentChanged);
  ctx.popClip();
}

}  // namespace engine
