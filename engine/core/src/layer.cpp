/*
 * Connects a node to touch, accelerometer and key input, and adds a variant that fills its area
 * with a colour. The setters record what the layer wants; updateRegistrations compares that with
 * what is registered and adds or removes the difference. Since it also requires the layer to be
 * running, input can be enabled before the layer enters, and leaving the stage drops the
 * registrations while the wishes are kept for the next entry.
 */
#include "engine/layer.h"

#include "engine/director.h"

namespace engine {

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() { return engine::create<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  setContentSize(Director::instance().getWinSize());
  return true;
}

void Layer::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  updateRegistrations();
}

void Layer::setTouchMode(TouchMode mode) {
  if (mode == touchMode_) return;
  touchMode_ = mode;
  // The mode is fixed when the handler is added, so a registered layer is taken out and added
  // again. Unregistering clears touchRegistered_, which is what makes updateRegistrations add it
  // back.
  if (touchRegistered_) {
    unregisterWithTouchDispatcher();
    updateRegistrations();
  }
}

void Layer::setTouchPriority(int priority) {
  if (priority == touchPriority_) return;
  touchPriority_ = priority;
  // The priority can be changed in place; an unregistered layer passes the stored value when it
  // registers.
  if (touchRegistered_) Director::instance().getTouchDispatcher().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
  if (swallows == swallows_) return;
  swallows_ = swallows;
  if (touchRegistered_) {
    unregisterWithTouchDispatcher();
    updateRegistrations();
  }
}

// Does not set touchRegistered_ itself; updateRegistrations does so after the call. The
// counterpart below clears the flag on its own.
void Layer::registerWithTouchDispatcher() {
  TouchDispatcher& d = Director::instance().getTouchDispatcher();
  if (touchMode_ == TouchMode::OneByOne) {
    d.addTargetedHandler(this, touchPriority_, swallows_);
  } else {
    d.addStandardHandler(this, touchPriority_);
  }
}

void Layer::unregisterWithTouchDispatcher() {
  Director::instance().getTouchDispatcher().removeHandler(this);
  touchRegistered_ = false;
}

void Layer::setAccelerometerEnabled(bool enabled) {
  accelerometerEnabled_ = enabled;
  updateRegistrations();
}

void Layer::setKeypadEnabled(bool enabled) {
  keypadEnabled_ = enabled;
  updateRegistrations();
}

// Can be called at any time and repeatedly: each input is touched only when the wanted state
// differs from the registered one.
void Layer::updateRegistrations() {
  Director& d = Director::instance();
  bool wantTouch = touchEnabled_ && isRunning();
  if (wantTouch && !touchRegistered_) {
    registerWithTouchDispatcher();
    touchRegistered_ = true;
  } else if (!wantTouch && touchRegistered_) {
    unregisterWithTouchDispatcher();
  }
  bool wantAccel = accelerometerEnabled_ && isRunning();
  if (wantAccel != accelRegistered_) {
    if (wantAccel)
      d.getAccelerometer().addHandler(this);
    else
      d.getAccelerometer().removeHandler(this);
    accelRegistered_ = wantAccel;
  }
  bool wantKeys = keypadEnabled_ && isRunning();
  if (wantKeys != keypadRegistered_) {
    if (wantKeys)
      d.getKeypad().addHandler(this);
    else
      d.getKeypad().removeHandler(this);
    keypadRegistered_ = wantKeys;
  }
}

bool Layer::onTouchBegan(Touch*) { return false; }
void Layer::didAccelerate(const Acceleration&) {}
void Layer::keyBackClicked() {}

void Layer::onEnter() {
  // The base call comes first, because updateRegistrations reads isRunning; onExit keeps the same
  // order for the same reason.
  Node::onEnter();
  updateRegistrations();
}

void Layer::onExit() {
  Node::onExit();
  updateRegistrations();
}

// ---- LayerColor -------------------------------------------------------------------------

LayerColor* LayerColor::create() { return engine::create<LayerColor>(); }

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  return createWith<LayerColor>(
      [&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

LayerColor* LayerColor::create(Color4B color) {
  Size s = Director::instance().getWinSize();
  return create(color, s.width, s.height);
}

bool LayerColor::init() {
  Size s = Director::instance().getWinSize();
  // Alpha 0, so draw returns early until an opacity is set.
  return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
  // Must precede setContentSize, since Layer::init sets the window size and would overwrite the
  // given one.
  if (!Layer::init()) return false;
  setColor(Color3B(color.r, color.g, color.b));
  // Alpha is kept as the node's opacity, apart from the colour, and draw joins the two again from
  // their displayed values.
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

bool LayerColor::initWithColor(Color4B color) {
  Size s = Director::instance().getWinSize();
  return initWithColor(color, s.width, s.height);
}

void LayerColor::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  uint8_t a = getDisplayedOpacity();
  if (a == 0) return;
  Size s = getContentSize();
  ctx.fillRect(toWorld, Rect(0, 0, s.width, s.height), Color4B(getDisplayedColor(), a), blend_);
}

}  // namespace engine
