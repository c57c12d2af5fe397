#pragma once
// The scene-graph node: transform, children, colour, life cycle, timers and actions.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/color.h"
#include "engine/create.h"
#include "engine/draw_context.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;

/// Tag of a node or an action that has none.
inline constexpr int kInvalidTag = -1;
/// Repeat count meaning "for ever" (interval timers).
inline constexpr uint64_t kRepeatForever = std::numeric_limits<uint64_t>::max();

/// Extra properties a node reports for tree dumps ("text", "image", ...).
using NodeProperties = std::map<std::string, std::string>;

namespace detail {
/// A timer key unique to a member function (its bytes), so member callbacks can be unscheduled.
template <class M>
std::string memberKey(M member) {
  static_assert(std::is_member_function_pointer_v<M>);
  std::string key("\x01m:", 3);
  key.append(reinterpret_cast<const char*>(&member), sizeof(member));
  return key;
}
}  // namespace detail

/// A node of the scene graph.
///
/// Transform: position (the anchor point's place in the parent, design units), anchor point
/// (0..1 of the content size), content size, scale x/y, and rotation in degrees, positive turning
/// clockwise on screen (y up). The node-to-parent transform is cached and rebuilt only after one
/// of these changes; the world transform is cached during visits.
///
/// Children are ordered by z-order, equal z in order of addition. A parent retains its children.
///
/// Life cycle: a node is "running" between onEnter and onExit. Timers and actions of a node only
/// advance while it is running and not paused (pause/resume); both conditions are independent, so
/// a node paused by the game stays paused across an exit and re-entry.
class Node : public Ref {
 public:
  Node();
  ~Node() override;

  /// A new autoreleased node, or null when init fails.
  static Node* create();
  /// Build step run by create(); subclasses call the base first. Returns success.
  virtual bool init();

  // ---- transform ------------------------------------------------------------------------
  /// Position of the anchor point in the parent's space (design units).
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  /// Anchor point as fractions of the content size (0,0 lower left; 0.5,0.5 centre).
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  /// The anchor point in node space (anchor times content size).
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  /// Unscaled size of the node's own content, design units.
  virtual void setContentSize(Size s);
  Size getContentSize() const { return size_; }
  /// When set, the position places the lower-left corner instead of the anchor point (layers and
  /// scenes); rotation and scale still pivot on the anchor point.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  /// Uniform scale (sets x and y).
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  /// Scale x; getScale() is scale x (read it only where x and y are equal).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  /// Rotation in degrees; positive turns clockwise on screen.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  /// Node space to parent space (cached; rebuilt when a transform property changed).
  const AffineTransform& getNodeToParentTransform() const;
  /// Parent space to node space.
  AffineTransform getParentToNodeTransform() const;
  /// Node space to world (the root's space; for a node in the running scene, design units).
  AffineTransform getNodeToWorldTransform() const;
  /// World to node space.
  AffineTransform getWorldToNodeTransform() const;
  /// World point to node space.
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  /// Node-space point to world.
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  /// World point to node space measured from the anchor point.
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  /// The content rectangle (0, 0, content size) in the parent's space, axis aligned.
  Rect getBoundingBox() const;

  // ---- appearance -----------------------------------------------------------------------
  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  /// Own opacity, 0..255.
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  /// Opacity after the cascade: own opacity times the displayed opacity of a cascading parent.
  uint8_t getDisplayedOpacity() const;
  /// Own colour (tint), white by default.
  virtual void setColor(Color3B color) { color_ = color; }
  Color3B getColor() const { return color_; }
  /// Colour after the cascade (channel-wise product with a cascading parent's displayed colour).
  Color3B getDisplayedColor() const;
  /// When set, children multiply their opacity by this node's displayed opacity. Default off.
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  /// When set, children multiply their colour by this node's displayed colour. Default off.
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  /// Shows a sprite frame (animations call it). Frames are backend objects; a plain node ignores it.
  virtual void setDisplayFrame(Ref* frame);
  /// The frame shown, or null for nodes without frames.
  virtual Ref* getDisplayFrame() const { return nullptr; }

  // ---- tree -----------------------------------------------------------------------------
  /// Adds a child (retained) at z-order `z` with `tag`. A child that has a parent is refused
  /// (logged). When this node is running the child enters at once (onEnter, and
  /// onEnterTransitionDidFinish when this node's entry transition has finished).
  void addChild(Node* child);
  void addChild(Node* child, int z);
  virtual void addChild(Node* child, int z, int tag);
  /// Removes a child; with `cleanup` its actions and timers (and its children's) are stopped.
  /// A running child gets onExitTransitionDidStart and onExit first.
  virtual void removeChild(Node* child, bool cleanup = true);
  /// Removes the first child with `tag`.
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  /// Removes this node from its parent (nothing when it has none).
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  /// The first child with `tag`, or null.
  Node* getChildByTag(int tag) const;
  /// Children in drawing order (z ascending, equal z in order of addition).
  const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  /// Moves a child to a new z-order; it goes after the children that already have that z.
  void reorderChild(Node* child, int z);
  int getZOrder() const { return z_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  /// Free slot for the owner's bookkeeping; not retained.
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

  // ---- life cycle -----------------------------------------------------------------------
  /// The node's scene became visible. Overrides call the base first; propagates to children.
  virtual void onEnter();
  /// The entry transition (if any) finished. Propagates to children.
  virtual void onEnterTransitionDidFinish();
  /// An exit transition starts (or the node is about to leave without one). Propagates.
  virtual void onExitTransitionDidStart();
  /// The node left the running scene. Overrides call the base; propagates to children.
  virtual void onExit();
  /// Stops all actions and timers of this node and its descendants.
  virtual void cleanup();
  /// Between onEnter and onExit.
  bool isRunning() const { return running_; }

  // ---- drawing --------------------------------------------------------------------------
  /// Draws this node's own content; `toWorld` maps node space to world. Default: nothing.
  virtual void draw(DrawContext& ctx, const AffineTransform& toWorld);
  /// Draws the subtree when visible: children with z < 0, then draw(), then the other children.
  /// `parentToWorld` is the parent's world transform; `parentChanged` forces a rebuild of the
  /// cached world transform.
  virtual void visit(DrawContext& ctx, const AffineTransform& parentToWorld, bool parentChanged);
  /// Visits this node as the root of a drawing (scenes, render targets).
  void visit(DrawContext& ctx) { visit(ctx, AffineTransform::identity(), false); }

  // ---- introspection --------------------------------------------------------------------
  /// Dynamic class name without any namespace ("GameLayer", "Sprite", "Node").
  std::string getClassName() const;
  /// Adds properties for tree dumps (text, image name, ...). Default: none.
  virtual void describe(NodeProperties& props) const;

  // ---- actions --------------------------------------------------------------------------
  /// Starts `action` on this node (retained by the action manager) and returns it. It is first
  /// advanced by the next step that begins after this call.
  Action* runAction(Action* action);
  /// Stops and removes one action (its stop() runs).
  void stopAction(Action* action);
  /// Stops the first action with `tag`.
  void stopActionByTag(int tag);
  /// Stops every action of this node.
  void stopAllActions();
  /// The first running action with `tag`, or null.
  Action* getActionByTag(int tag) const;
  /// Actions running on this node (paused ones included).
  std::size_t getNumberOfRunningActions() const;

  // ---- timers ---------------------------------------------------------------------------
  /// Calls update(dt) every step, in `priority` order (lower first) among per-frame updates.
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  /// Per-frame callback for scheduleUpdate; dt in seconds.
  virtual void update(float dt);
  /// Interval timer under `key`: first call after `delay` (or after `interval` when delay is 0),
  /// then every `interval` seconds (0 = every step), `repeat` more times after the first
  /// (kRepeatForever: until unscheduled). The callback gets the seconds since its previous call.
  /// Scheduling an existing key again replaces that timer.
  void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0,
                uint64_t repeat = kRepeatForever, float delay = 0);
  /// One call after `delay` seconds.
  void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
  /// Removes the timer under `key` (safe inside any callback, its own included).
  void unschedule(const std::string& key);
  /// True while a timer under `key` exists.
  bool isScheduled(const std::string& key) const;
  /// Member-function timers, keyed by the member: schedule(&GameLayer::increaseFood, 0.5f).
  template <class T>
  void schedule(void (T::*member)(float), float interval = 0, uint64_t repeat = kRepeatForever,
                float delay = 0) {
    T* self = static_cast<T*>(this);
    schedule(
        detail::memberKey(member), [self, member](float dt) { (self->*member)(dt); }, interval, repeat,
        delay);
  }
  template <class T>
  void schedule(void (T::*member)(), float interval = 0, uint64_t repeat = kRepeatForever, float delay = 0) {
    T* self = static_cast<T*>(this);
    schedule(
        detail::memberKey(member), [self, member](float) { (self->*member)(); }, interval, repeat, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*member)(float), float delay) {
    schedule(member, 0.0f, 0, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*member)(), float delay) {
    schedule(member, 0.0f, 0, delay);
  }
  template <class M>
  void unschedule(M member) requires std::is_member_function_pointer_v<M> {
    unschedule(detail::memberKey(member));
  }
  template <class M>
  bool isScheduled(M member) const requires std::is_member_function_pointer_v<M> {
    return isScheduled(detail::memberKey(member));
  }
  /// Removes every timer and the per-frame update of this node.
  void unscheduleAllCallbacks();

  /// Pauses exactly this node's timers and actions (not its children's).
  void pause();
  /// Undoes pause(); they continue where they stopped.
  void resume();
  /// Set by pause(), cleared by resume().
  bool isPaused() const { return paused_; }

 protected:
  /// Called when the node's content size changed (subclasses relayout).
  virtual void onContentSizeChanged() {}
  /// Marks the cached transforms stale (subclasses with their own transform inputs call it).
  void setTransformDirty();

 private:
  void insertChild(Node* child, int z);
  void updateActiveState();
  void detachChild(std::size_t index, bool cleanup);

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  mutable bool localDirty_ = true;
  bool worldDirty_ = true;
  mutable AffineTransform local_;
  AffineTransform world_;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;

  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  int z_ = 0;
  uint64_t arrival_ = 0;
  int tag_ = kInvalidTag;
  void* userData_ = nullptr;

  bool running_ = false;
  bool transitionFinished_ = false;
  bool paused_ = false;
  bool active_ = false;  // running_ && !paused_, as last told to the scheduler and action manager
};

}  // namespace engine
