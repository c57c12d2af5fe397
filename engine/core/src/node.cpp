/*
 * Implements the scene tree node: its transform, its sorted children, the enter and exit hooks,
 * drawing, and the forwarding of actions and timers to the Director's managers. A parent owns its
 * children through RefPtr, while a child points back with a plain pointer. Transform setters store
 * the value and mark dirty flags; the local matrix is rebuilt when next asked for, and visit
 * carries world matrices down the tree. A node is active while it is running and not paused, and
 * each change of that state pauses or resumes its timers and actions.
 */
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Starts at 1 and grows with each insertion, so of two siblings the one inserted later has the
// larger number.
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}
}  // namespace

Node::Node() = default;

Node::~Node() {
  // A node dies only when nobody holds it, so its children are detached here without hooks.
  for (auto& child : children_) child->parent_ = nullptr;
  Director& d = Director::instance();
  // Both managers know this node by its address, and the update callback captures a plain this, so
  // their entries must go before the memory does.
  d.getActionManager().forgetTarget(this);
  d.getScheduler().unscheduleAllForTarget(this);
}

Node* Node::create() { return engine::create<Node>(); }

bool Node::init() { return true; }

// ---- transform --------------------------------------------------------------------------

void Node::setTransformDirty() {
  // Two flags because they are cleared in different places: localDirty_ when the local matrix is
  // rebuilt, worldDirty_ when visit refreshes world_. Clearing one must not hide the change from
  // the other.
  localDirty_ = true;
  worldDirty_ = true;
}

void Node::setPosition(Vec2 p) {
  if (p == position_) return;
  position_ = p;
  setTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  setTransformDirty();
}

void Node::setContentSize(Size s) {
  if (s == size_) return;
  size_ = s;
  setTransformDirty();
  // Called last, so an override sees the new size and an already dirty transform. Setting an equal
  // size does not reach it.
  onContentSizeChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignore == ignoreAnchor_) return;
  ignoreAnchor_ = ignore;
  setTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  setTransformDirty();
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  setTransformDirty();
}

// Const, yet it refreshes the cached local_ when dirty. The returned reference is to that cache,
// so its contents change when the node is moved and asked again.
const AffineTransform& Node::getNodeToParentTransform() const {
  if (localDirty_) {
    // T(position) * R(-rotation) * S(scale) * T(-anchor): clockwise rotation on a y-up screen.
    Vec2 ap = getAnchorPointInPoints();
    Vec2 p = position_;
    // Adding the anchor offset cancels the one subtracted below, so an unscaled, unrotated node
    // has its own origin at position_ instead of its anchor point.
    if (ignoreAnchor_) p += ap;
    float c = 1, s = 0;
    if (rotation_ != 0) {
      // At 90 degrees this gives c = 0 and s = -1, so the node's x axis (1, 0) maps to (0, -1),
      // pointing down: a clockwise turn.
      float rad = -rotation_ * kDegToRad;
      c = std::cos(rad);
      s = std::sin(rad);
    }
    AffineTransform t;
    t.a = scaleX_ * c;
    t.b = scaleX_ * s;
    t.c = -scaleY_ * s;
    t.d = scaleY_ * c;
    // The translation is chosen so that the anchor point lands exactly on p. With position (100,
    // 50), anchor (20, 10) in points, scale 2 and no rotation, tx = 100 - 40 = 60 and ty = 50 - 20
    // = 30, and the point (20, 10) maps back to (100, 50).
    t.tx = p.x - (t.a * ap.x + t.c * ap.y);
    t.ty = p.y - (t.b * ap.x + t.d * ap.y);
    local_ = t;
    localDirty_ = false;
  }
  return local_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

// Climbs the parents and multiplies their local matrices instead of reading world_, which is only
// as fresh as the last visit. The result is therefore right even just after a move, at a cost that
// grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_)
    t = AffineTransform::concat(p->getNodeToParentTransform(), t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
  // Shifts the origin from the node's own corner to its anchor point, so a world point lying on
  // the anchor gives (0, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// In the parent's space and from this node's own content size; children reaching outside it are
// not counted.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

// ---- appearance -------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
  if (parent_ && parent_->cascadeOpacity_) {
    // Recurses upward for as long as the next parent cascades. The product is scaled back to
    // 0..255 with the fraction dropped: 128 under a parent showing 128 gives 16384 / 255 = 64.
    return static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parent_->getDisplayedOpacity() / 255u);
  }
  return opacity_;
}

Color3B Node::getDisplayedColor() const {
  if (parent_ && parent_->cascadeColor_) {
    Color3B p = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(color_.r * p.r / 255u), static_cast<uint8_t>(color_.g * p.g / 255u),
                   static_cast<uint8_t>(color_.b * p.b / 255u));
  }
  return color_;
}

void Node::setDisplayFrame(Ref*) {}

// ---- tree -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  // Keeps the z and tag the child already has. The null tests are needed because the child is read
  // here, before the three-argument overload reports a null.
  addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
  if (!child) {
    logMessage(LogLevel::Warn, "node", "addChild: null child ignored");
    return;
  }
  // A child must be removed from its old parent first; moving it silently would leave it listed
  // under two parents.
  if (child->parent_) {
    logf(LogLevel::Warn, "node", "addChild: %s already has a parent; ignored", child->getClassName().c_str());
    return;
  }
  // An ancestor (itself included) as a child would close a loop: endless visits, never freed.
  for (const Node* p = this; p; p = p->parent_) {
    if (p == child) {
      logMessage(LogLevel::Warn, "node", "addChild: a node cannot be a child of itself or its descendants");
      return;
    }
  }
  child->tag_ = tag;
  insertChild(child, z);
  // Set before the hooks run, so onEnter can already reach the parent and its ancestors.
  child->parent_ = this;
  // Any world_ the child has was computed under another parent or none, and visit would keep using
  // it if nothing else had changed.
  child->worldDirty_ = true;
  // A child joining a running parent catches up at once. If the parent's transition is still going
  // on, the second hook is left to the parent's own onEnterTransitionDidFinish, which passes it to
  // the children.
  if (running_) {
    child->onEnter();
    if (transitionFinished_) child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child, int z) {
  child->z_ = z;
  child->arrival_ = nextArrival();
  // Keep children sorted by (z, arrival): insert after the last child with z <= new z.
  auto it = std::upper_bound(children_.begin(), children_.end(), z,
                             [](int value, const RefPtr<Node>& n) { return value < n->z_; });
  // With z values -1, 0, 0, 5 a new child of z 0 goes to index 3, so equal z keeps insertion
  // order. visit depends on this sorting.
  children_.insert(it, RefPtr<Node>(child));
}

void Node::reorderChild(Node* child, int z) {
  if (!child || child->parent_ != this) return;
  auto it =
      std::find_if(children_.begin(), children_.end(), [child](const RefPtr<Node>& n) { return n == child; });
  if (it == children_.end()) return;
  // The list may hold the last reference, so this one keeps the node alive between erase and
  // insert. The child gets a new arrival number and goes behind its siblings of equal z, even when
  // z has not changed. No enter or exit hooks run.
  RefPtr<Node> hold = *it;
  children_.erase(it);
  insertChild(child, z);
}

void Node::detachChild(std::size_t index, bool cleanup) {
  RefPtr<Node> child = children_[index];  // keeps it alive through the hooks
  // The hooks and cleanup run while the child is still linked, so they can use its parent.
  // Unlinking comes last.
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // The hooks may have changed the children; find the child again.
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&child](const RefPtr<Node>& n) { return n.get() == child.get(); });
  if (it != children_.end()) {
    child->parent_ = nullptr;
    children_.erase(it);
  }
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] == child) {
      detachChild(i, cleanup);
      return;
    }
  }
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (child) {
    removeChild(child, cleanup);
  } else {
    logf(LogLevel::Debug, "node", "removeChildByTag: no child with tag %d", tag);
  }
}

// Takes the last child each time and reads the size afresh, since the hooks in detachChild may
// change the list.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in z order, or null.
Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

// ---- life cycle -------------------------------------------------------------------------

namespace {
// Hooks may add or remove children, so they run over a snapshot that holds each child.
template <class F>
void forEachChild(const std::vector<RefPtr<Node>>& children, F f) {
  if (children.empty()) return;
  std::vector<RefPtr<Node>> snapshot(children);
  for (auto& c : snapshot) f(c.get());
}
}  // namespace

void Node::onEnter() {
  // Set before the children are visited, so a child added by a hook is entered by addChild. The
  // running_ test below then skips one that was removed and added back during the walk, which
  // would otherwise enter twice.
  running_ = true;
  transitionFinished_ = false;
  updateActiveState();
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  });
}

void Node::onEnterTransitionDidFinish() {
  // Set first, so that a child added by one of these hooks gets its own call from addChild.
  transitionFinished_ = true;
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
  });
}

void Node::onExitTransitionDidStart() {
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
  });
}

void Node::onExit() {
  // Cleared before the children exit, so that a child added by one of their hooks is not entered
  // into a tree that is leaving.
  running_ = false;
  transitionFinished_ = false;
  updateActiveState();
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this && c->running_) c->onExit();
  });
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  forEachChild(children_, [](Node* c) { c->cleanup(); });
}

// The managers are told only when the combined state flips. A node paused before it enters stays
// inactive through onEnter, and resume() activates it later.
void Node::updateActiveState() {
  bool active = running_ && !paused_;
  if (active == active_) return;
  active_ = active;
  Director& d = Director::instance();
  if (active) {
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
  } else {
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
  }
}

// Affects this node's own timers and actions; its children keep running.
void Node::pause() {
  paused_ = true;
  updateActiveState();
}

void Node::resume() {
  paused_ = false;
  updateActiveState();
}

// ---- drawing ----------------------------------------------------------------------------

void Node::draw(DrawContext&, const AffineTransform&) {}

void Node::visit(DrawContext& ctx, const AffineTransform& parentToWorld, bool parentChanged) {
  if (!visible_) {
    // The subtree misses this change of its parents; it must recompute once shown again.
    if (parentChanged) worldDirty_ = true;
    return;
  }
  // Passed on to the children, so one moved node refreshes its whole visible subtree while
  // unchanged branches keep their cached world_.
  bool changed = parentChanged || worldDirty_;
  if (changed) {
    world_ = AffineTransform::concat(parentToWorld, getNodeToParentTransform());
    worldDirty_ = false;
  }
  std::size_t i = 0;
  // The count is taken once, so draw and the children's visits must not add or remove children of
  // this node. Children with negative z are drawn behind the node, the others in front; one index
  // serves both loops because the list is sorted.
  const std::size_t n = children_.size();
  for (; i < n && children_[i]->z_ < 0; ++i) children_[i]->visit(ctx, world_, changed);
  draw(ctx, world_);
  for (; i < n; ++i) children_[i]->visit(ctx, world_, changed);
}

// ---- introspection ----------------------------------------------------------------------

std::string Node::getClassName() const {
  // Through *this, typeid yields the class of the actual object, so a derived node reports its own
  // name.
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  // __cxa_demangle returns malloc'ed memory that the caller must free. On failure it returns null,
  // which free accepts, and the mangled name is used instead.
  std::free(demangled);
  // Drop every namespace (engine::, anonymous ones) but keep template arguments whole.
  std::size_t cut = 0;
  int depth = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (depth == 0 && c == ':' && name[i + 1] == ':') {
      // Remembers the position after the last "::" outside brackets: "engine::Foo<engine::Bar>"
      // gives cut = 8 and the name "Foo<engine::Bar>".
      cut = i + 2;
      ++i;
    }
  }
  return name.substr(cut);
}

void Node::describe(NodeProperties&) const {}

// ---- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) {
    logMessage(LogLevel::Warn, "action", "runAction: null action ignored");
    return nullptr;
  }
  // Passing !active_ adds the action paused when the node is off stage or paused;
  // updateActiveState resumes it once the node becomes active. The timers below do the same.
  Director::instance().getActionManager().addAction(action, this, !active_);
  return action;
}

void Node::stopAction(Action* action) { Director::instance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { Director::instance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActions() { Director::instance().getActionManager().removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const {
  return Director::instance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
  return Director::instance().getActionManager().numberOfRunningActionsInTarget(this);
}

// ---- timers -----------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
  // The lambda holds a plain this and does not keep the node alive; the destructor's unscheduling
  // is what ends its use.
  Director::instance().getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                                                     !active_);
}

void Node::unscheduleUpdate() { Director::instance().getScheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    uint64_t repeat, float delay) {
  Director::instance().getScheduler().schedule(std::move(callback), this, key, interval, repeat, delay,
                                               !active_);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
  schedule(key, std::move(callback), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::instance().getScheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
  return Director::instance().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::instance().getScheduler().unscheduleAllForTarget(this); }

}  // namespace engine
