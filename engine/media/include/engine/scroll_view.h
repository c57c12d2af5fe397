#pragma once
// A clipped view onto a larger container that the finger drags, with deceleration and bounce.
#include "engine/layer.h"

namespace engine {

class ScrollView;

enum class ScrollViewDirection { Horizontal, Vertical, Both };

/// Told about scrolling (optional).
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
};

/// A view of `viewSize` (its content size; the lower-left corner is its position) showing a
/// container node; only what lies inside the view's rectangle is drawn.
///
/// Content offset = the container's position in the view (design units). For a container taller
/// than the view, the vertical offset runs from minContainerOffset().y = viewHeight -
/// containerHeight (negative: the top of the container is shown) up to 0 (the bottom is shown).
///
/// Touch: targeted handler (priority settable with setTouchPriority, default 0), claiming touches
/// inside the view without swallowing them, so menus in the rows (served after it) get them too. Dragging
/// moves the container (beyond the ends by half the finger's movement when bounceable); on release the last
/// speed decays (x0.95 per step), and an offset beyond the ends returns to the nearest end over 0.15 s.
class ScrollView : public Layer {
 public:
  /// `container` null: an empty node is made. Null when init fails.
  static ScrollView* create(Size viewSize, Node* container = nullptr);
  bool initWithViewSize(Size viewSize, Node* container);

  void setViewSize(Size size);
  Size getViewSize() const { return viewSize_; }
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  /// The container's content size (what can be scrolled through).
  void setContainerSize(Size size);
  Size getContainerSize() const;
  void setDirection(ScrollViewDirection d) { direction_ = d; }
  ScrollViewDirection getDirection() const { return direction_; }
  void setBounceable(bool on) { bounceable_ = on; }
  bool isBounceable() const { return bounceable_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  /// Moves the container; `animated`: over 0.15 s (ease-out). Offsets set by code are clamped
  /// to the range between minContainerOffset and maxContainerOffset.
  void setContentOffset(Vec2 offset, bool animated = false);
  /// Moves the container over `seconds`.
  void setContentOffsetInDuration(Vec2 offset, float seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  bool isDragging() const { return dragging_; }
  /// True once the current touch moved the container (a tap did not).
  bool isTouchMoved() const { return touchMoved_; }
  /// The view's rectangle in world space.
  Rect viewRectInWorld() const;
  /// Design units one notch of a mouse wheel scrolls.
  static constexpr float kWheelStep = 80;
  /// A mouse wheel turned by `notches` (positive: away from the player, towards the start of the
  /// content: its top, or its left end for a horizontal view), kWheelStep units a notch, clamped
  /// to the ends and without bounce. False when the view was already at that end.
  bool scrollByWheel(float notches);
  /// The scroll view a wheel over `worldPoint` scrolls: of the running scene's visible scroll
  /// views whose view rectangle holds the point, the one drawn last (on top); null for none.
  static ScrollView* viewAt(Vec2 worldPoint);

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onEnter() override;
  void update(float dt) override;
  void visit(DrawContext& ctx, const AffineTransform& parentToWorld, bool parentChanged) override;
  void addChild(Node* child, int z, int tag) override;
  using Node::addChild;

 protected:
  /// Called whenever the offset changed (TableView lays out its cells here).
  virtual void onScroll();
  Vec2 clampOffset(Vec2 offset) const;
  void moveContainer(Vec2 offset);

  Size viewSize_;
  RefPtr<Node> container_;
  ScrollViewDirection direction_ = ScrollViewDirection::Vertical;
  bool bounceable_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  bool dragging_ = false, touchMoved_ = false;
  Touch* touch_ = nullptr;
  Vec2 velocity_;
  bool decelerating_ = false;
  bool animating_ = false;
  Vec2 animFrom_, animTo_;
  float animTime_ = 0, animDuration_ = 0;
};

}  // namespace engine
