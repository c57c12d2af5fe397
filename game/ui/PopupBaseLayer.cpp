/*
 * Gives popups their dim, their content container and the animations that open and close them. The
 * layer starts fully transparent and fades in once it is added, while the container grows
 * separately on top of it. Closing runs two actions side by side, and the one on the popup ends by
 * removing its children, the container among them.
 */
#include "ui/PopupBaseLayer.h"

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"

PopupBaseLayer::PopupBaseLayer() : winSize_(engine::Director::instance().getWinSize()) {}

PopupBaseLayer::~PopupBaseLayer() = default;

bool PopupBaseLayer::init() {
  return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), winSize_.width, winSize_.height);
}

void PopupBaseLayer::closeAlert(engine::Node* container, engine::Node* popup) {
  engine::logMessage(engine::LogLevel::Debug, "popup", "PopupBaseLayer::closeAlert");
  if (container) container->runAction(engine::ScaleTo::create(kAnimationSeconds, 0.0f));
  if (popup) {
    // The removal is a step of the popup's own action, so the content stays until the fade has
    // ended, and the popup must remain in the running scene for that step to be reached.
    popup->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kAnimationSeconds, 0),
         engine::CallFuncN::create([](engine::Node* node) { PopupBaseLayer::removeAlert(node); })}));
  }
}

void PopupBaseLayer::removeAlert(engine::Node* node) {
  if (node) node->removeAllChildrenWithCleanup(true);
}

void PopupBaseLayer::addToLayerAndDim(engine::Node* layer) {
  if (!layer) {
    engine::logMessage(engine::LogLevel::Warn, "popup", "no layer to show the popup on");
    return;
  }
  layer->addChild(this, kPopupZOrder);
  runAction(engine::FadeTo::create(kAnimationSeconds, kDimOpacity));
}

void PopupBaseLayer::growInContainer(engine::Node* container) {
  if (!container) return;
  addChild(container, kContainerZOrder);
  // Set before the action starts, because ScaleTo grows from the current scale; at 1 there would
  // be nothing to animate.
  container->setScale(0);
  container->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kAnimationSeconds, 1.0f)));
}

engine::Node* PopupBaseLayer::createContainer(float raise) {
  const engine::Rect window(0, 0, winSize_.width, winSize_.height);
  engine::Node* container = engine::Sprite::create("clear.png", window);
  if (!container) {
    container = engine::Node::create();
    container->setContentSize(winSize_);
    // A plain node is anchored at its bottom left corner, unlike a sprite; the centre anchor makes
    // the position below and the scaling work alike for both.
    container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  }
  container->setPosition(winSize_.width * 0.5f, winSize_.height * 0.5f + raise);
  container->setTag(kContainerTag);
  return container;
}
