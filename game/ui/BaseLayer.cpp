/*
 * Builds a black backdrop with a bar along its top and bottom edges, each placed from its own
 * picture's height so that art of another size still meets the edge.
 */
#include "ui/BaseLayer.h"

#include "engine/director.h"
#include "engine/sprite.h"

BaseLayer* BaseLayer::create() { return engine::create<BaseLayer>(); }

BaseLayer::~BaseLayer() = default;

bool BaseLayer::init() {
  if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
  const engine::Size win = engine::Director::instance().getWinSize();

  if (auto* top = engine::Sprite::create("bg_blank_top-hd.png")) {
    // Half the height is taken off because the position is the bar's centre: a bar 88 high in a
    // window of 1136 sits at 1092.
    top->setPosition(win.width * 0.5f, win.height - top->getContentSize().height * 0.5f);
    addChild(top, kBarZOrder);
  }
  if (auto* bottom = engine::Sprite::create("bg_blank_bottom-hd.png")) {
    bottom->setPosition(win.width * 0.5f, bottom->getContentSize().height * 0.5f);
    addChild(bottom, kBarZOrder);
  }
  return true;
}
