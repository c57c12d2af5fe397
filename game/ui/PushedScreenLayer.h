#pragma once
// The base of the screens pushed over the home screen (power-up menu and lists, status view and
// collections, settings and credits): an opaque coloured layer the size of the window with the
// header picture along the top, an optional title in it, and the back and close buttons.
//
// Navigation: back (its button, or the back key when the screen has a back button) pops one
// screen; close (its button, or the back key on a screen without a back button) pops to the
// root, the home screen. Only the screen on top of the scene stack acts, and only once: a second
// back or close before the scene changes (a quick second tap, a key during the move-in) is
// ignored, so it never pops the screen beneath as well.
//
// Touches: while running, the screen claims and swallows every touch that reaches its priority
// (kScreenTouchPriority), so nothing beneath it (the home screen's layer and menus) sees a touch
// meant for the screen. Its own controls must therefore be served first: the header buttons sit
// at kControlTouchPriority; give tables and menus of a subclass a priority below
// kScreenTouchPriority too (lower numbers are served first).
//
// Layout (w, h = the window size): header "bg_header-hd.png" hanging from (w/2, h); close
// "icon_close-hd.png" hanging from (w - 10, h) by its top-right corner; back "button_back-hd.png"
// hanging from (10, h - 20) by its top-left corner. A missing picture is logged and left out;
// the back key still works.
//
// A subclass's init() runs initScreen() first, then adds its own content.
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class PushedScreenLayer : public engine::LayerColor {
 public:
  /// Which header buttons a screen has.
  enum class Buttons { Close, Back, BackAndClose };

  /// The light-blue background of the shop, collection and settings screens.
  static constexpr engine::Color4B kScreenColor{154, 225, 255, 255};
  /// Seconds of the move-in from the right that pushes one screen from another.
  static constexpr float kMoveInSeconds = 0.2f;
  /// Touch priority at which the screen claims what its controls did not take.
  static constexpr int kScreenTouchPriority = -200;
  /// Touch priority of the header buttons (and of a screen's tables): served before the screen.
  static constexpr int kControlTouchPriority = -220;
  /// The header picture, and the back and close buttons with their pressed pictures.
  static constexpr const char* kHeaderImage = "bg_header-hd.png";
  static constexpr const char* kBackImage = "button_back-hd.png";
  static constexpr const char* kBackPressedImage = "button_back_on-hd.png";
  static constexpr const char* kCloseImage = "icon_close-hd.png";
  static constexpr const char* kClosePressedImage = "icon_close_on-hd.png";
  /// Units between the window's right edge and the close button, and the window's left edge and
  /// the back button; the back button hangs this far below the top.
  static constexpr float kCloseInset = 10;
  static constexpr float kBackInset = 10;
  static constexpr float kBackDrop = 20;

  /// A new autoreleased scene holding `layer`; null (logged) when `layer` is null, so a failed
  /// build yields no scene: `static Scene* scene() { return sceneOf(create<MyScreen>()); }`.
  static engine::Scene* sceneOf(engine::Layer* layer);
  /// Pushes `scene` over the running one, sliding in from the right over kMoveInSeconds.
  /// Nothing (logged) for a null scene.
  static void pushWithMoveIn(engine::Scene* scene);

  ~PushedScreenLayer() override;

  /// Pops one screen. Nothing unless this screen is on top (isOnTop).
  virtual void backAction();
  /// Pops to the root screen, with the same guard.
  virtual void closeAction();
  /// The back key: backAction() on a screen with a back button, else closeAction().
  void keyBackClicked() override;
  /// Claims (and swallows) every touch offered to the screen.
  bool onTouchBegan(engine::Touch* touch) override;

  /// The header sprite (null when its picture is missing).
  engine::Sprite* getHeader() const { return header_.get(); }
  /// Height of the header picture; 0 without it.
  float getHeaderHeight() const;
  /// The menus holding the back and the close button (null when the screen has none).
  engine::Menu* getBackMenu() const { return backMenu_.get(); }
  engine::Menu* getCloseMenu() const { return closeMenu_.get(); }
  /// Lets the header buttons take touches or not (a screen's popup turns them off). The back key
  /// is not affected. Touches on a disabled button are still claimed by the screen.
  void setHeaderButtonsEnabled(bool enabled);
  /// True when this screen's scene is the top of the scene stack, above at least one other:
  /// the only time back and close act. A pop takes the screen off the top at once, so a second
  /// request before the scene changes finds it there no more.
  bool isOnTop() const;

 protected:
  /// Window-sized layer of `color`, the header, the `buttons`, touch claiming and the back key.
  /// False only when the colour layer cannot be made.
  bool initScreen(engine::Color4B color, Buttons buttons);
  /// A title picture as a child of the header, centred in it (on the layer at the header's place
  /// when the header is missing). Null (logged) when the picture is missing.
  engine::Sprite* setTitle(const std::string& image);
  /// A title picture centred at `position` on the layer. Null (logged) when it is missing.
  engine::Sprite* setTitle(const std::string& image, engine::Vec2 position);

 private:
  engine::Menu* addButton(const char* image, const char* pressed, engine::Vec2 position, engine::Vec2 anchor,
                          void (PushedScreenLayer::*action)());

  engine::RefPtr<engine::Sprite> header_;  // also children of this layer
  engine::RefPtr<engine::Menu> backMenu_;
  engine::RefPtr<engine::Menu> closeMenu_;
  bool hasBack_ = false;
};
