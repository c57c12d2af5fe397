#pragma once
// The base of every modal popup: a transparent black layer the size of the window that dims what
// lies beneath when shown, and one container child (tag 1122) holding the popup's content, which
// grows in and shrinks out.
//
// Showing (a subclass's own show operation): addToLayerAndDim(layer), then build the content in
// createContainer(raise) and hand it to growInContainer(). Closing: closeAlert(container, this),
// then notify the delegate at once; the content goes away 0.4 s later and the emptied layer stays.
#include "engine/geometry.h"
#include "engine/layer.h"
#include "ui/Layout.h"

class PopupBaseLayer : public engine::LayerColor {
 public:
  /// Tag of the content container.
  static constexpr int kContainerTag = 1122;
  /// Tag of the popup's background picture inside the container.
  static constexpr int kBackgroundTag = 1234;
  /// z-order of a popup on the layer it covers: above everything.
  static constexpr int kPopupZOrder = ui::kPopupZOrder;
  /// z-order of the container inside the popup.
  static constexpr int kContainerZOrder = ui::kPopupContainerZOrder;
  /// Opacity of the dim when shown.
  static constexpr int kDimOpacity = 80;
  /// Seconds the dim, the grow-in and the close take.
  static constexpr float kAnimationSeconds = 0.4f;

  /// Takes the window size at construction.
  PopupBaseLayer();
  ~PopupBaseLayer() override;
  /// Transparent black layer of the stored window size. False when the layer cannot be made.
  bool init() override;

  /// Shrinks `container` to 0 and fades `popup` to 0, both over 0.4 s, then removeAlert(popup).
  /// Returns at once. Either may be null (nothing happens for that one).
  static void closeAlert(engine::Node* container, engine::Node* popup);
  /// Removes every child of `node` with clean-up; `node` itself stays where it is.
  static void removeAlert(engine::Node* node);

  /// The window size taken at construction.
  engine::Size getWinSize() const { return winSize_; }

 protected:
  /// Adds this popup to `layer` at kPopupZOrder and fades it to kDimOpacity over 0.4 s.
  void addToLayerAndDim(engine::Node* layer);
  /// The container: "clear.png" cut to the window rectangle, so it has the popup's size and draws
  /// nothing, centred on the window and raised by `raise` units, tag kContainerTag. Without the
  /// picture (logged) a plain node of that size stands in, so the popup still works. Autoreleased.
  engine::Node* createContainer(float raise);
  /// Adds `container` at kContainerZOrder, scale 0, growing to 1 over 0.4 s with a back-out easing.
  void growInContainer(engine::Node* container);

 private:
  engine::Size winSize_;
};
