#pragma once
// Layers: nodes that receive input, and coloured layers.
#include "engine/input.h"
#include "engine/node.h"
#include "engine/touch.h"

namespace engine {

/// How a layer takes touches.
enum class TouchMode {
  AllAtOnce,  ///< standard handler: onTouchesBegan/Moved/Ended/Cancelled with every touch
  OneByOne,   ///< targeted handler: onTouchBegan claims single touches
};

/// A full-window node (content size = the director's window size, position = lower-left corner)
/// that can take touches, accelerometer samples and the back key. Input registrations are made
/// while the layer is running and enabled: enabling a running layer registers at once; onExit
/// unregisters and onEnter registers again.
class Layer : public Node, public TouchHandler, public AccelerometerHandler, public KeypadHandler {
 public:
  Layer();
  static Layer* create();
  bool init() override;

  /// Touch input on or off.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  /// Standard or targeted. Default AllAtOnce. Re-registers when enabled and running.
  void setTouchMode(TouchMode mode);
  TouchMode getTouchMode() const { return touchMode_; }
  /// Priority among handlers (lower served first). Default 0.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  /// Targeted mode: whether a claimed touch is hidden from later handlers. Default true.
  void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return swallows_; }
  /// Registers with the touch dispatcher according to mode, priority and swallowing. Called on
  /// entry when touch is enabled; override to register differently.
  virtual void registerWithTouchDispatcher();
  void unregisterWithTouchDispatcher();

  /// Accelerometer samples on or off (didAccelerate).
  virtual void setAccelerometerEnabled(bool enabled);
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
  /// Back and menu keys on or off (keyBackClicked, keyMenuClicked).
  virtual void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }

  /// Targeted default: claims nothing.
  bool onTouchBegan(Touch* touch) override;
  /// Default: ignores the sample.
  void didAccelerate(const Acceleration& sample) override;
  /// Default: ignores the key.
  void keyBackClicked() override;

  void onEnter() override;
  void onExit() override;

 private:
  void updateRegistrations();
  bool touchEnabled_ = false;
  bool accelerometerEnabled_ = false;
  bool keypadEnabled_ = false;
  TouchMode touchMode_ = TouchMode::AllAtOnce;
  int touchPriority_ = 0;
  bool swallows_ = true;
  bool touchRegistered_ = false;
  bool accelRegistered_ = false;
  bool keypadRegistered_ = false;
};

/// A layer filled with one colour (opacity = the colour's alpha; fades act on it).
class LayerColor : public Layer {
 public:
  /// Transparent black, window-sized.
  static LayerColor* create();
  /// `color` over `width` x `height` design units.
  static LayerColor* create(Color4B color, float width, float height);
  /// `color` over the window.
  static LayerColor* create(Color4B color);
  bool init() override;
  virtual bool initWithColor(Color4B color, float width, float height);
  bool initWithColor(Color4B color);
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;

 private:
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
