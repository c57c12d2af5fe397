/*
 * Provides the common frame of screens pushed on the scene stack: header, back and close buttons,
 * back key, and the way in and out. sceneOf() wraps a built layer and pushWithMoveIn() pushes the
 * result; a failed build travels through both as null and ends in a log line, with the current
 * screen unchanged. initScreen() sets up the header and buttons that the other methods rely on, so
 * a subclass runs it before setTitle(). Leaving goes through isOnTop(), whether by button or by
 * key.
 */
#include "ui/PushedScreenLayer.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/transitions.h"

engine::Scene* PushedScreenLayer::sceneOf(engine::Layer* layer) {
  if (!layer) {
    engine::logMessage(engine::LogLevel::Warn, "screen", "the screen could not be built; no scene");
    return nullptr;
  }
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  return scene;
}

void PushedScreenLayer::pushWithMoveIn(engine::Scene* scene) {
  if (!scene) {
    engine::logMessage(engine::LogLevel::Warn, "screen", "no scene to push");
    return;
  }
  engine::Director::instance().pushScene(engine::TransitionMoveInR::create(kMoveInSeconds, scene));
}

PushedScreenLayer::~PushedScreenLayer() = default;

bool PushedScreenLayer::initScreen(engine::Color4B color, Buttons buttons) {
  if (!engine::LayerColor::initWithColor(color)) return false;
  const engine::Size win = engine::Director::instance().getWinSize();

  header_ = engine::Sprite::create(kHeaderImage);
  if (header_) {
    header_->setAnchorPoint(engine::Vec2(0.5f, 1));
    // The anchor is the middle of the top edge, so the header hangs from the window's top whatever
    // its picture's height.
    header_->setPosition(win.width / 2, win.height);
    addChild(header_);
  }
  // Each button is ruled out by the other's value alone, so any value besides Close and Back gives
  // both.
  hasBack_ = buttons != Buttons::Close;
  if (hasBack_) {
    backMenu_ = addButton(kBackImage, kBackPressedImage, engine::Vec2(kBackInset, win.height - kBackDrop),
                          engine::Vec2(0, 1), &PushedScreenLayer::backAction);
  }
  if (buttons != Buttons::Back) {
    closeMenu_ = addButton(kCloseImage, kClosePressedImage, engine::Vec2(win.width - kCloseInset, win.height),
                           engine::Vec2(1, 1), &PushedScreenLayer::closeAction);
  }

  // One-by-one mode asks onTouchBegan() for each touch; together with swallowing, a claimed touch
  // goes no further down to layers beneath.
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kScreenTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setKeypadEnabled(true);
  return true;
}

engine::Menu* PushedScreenLayer::addButton(const char* image, const char* pressed, engine::Vec2 position,
                                           engine::Vec2 anchor, void (PushedScreenLayer::*action)()) {
  engine::MenuItemImage* item =
      engine::MenuItemImage::create(image, pressed, [this, action](engine::Ref*) { (this->*action)(); });
  if (!item) return nullptr;
  item->setAnchorPoint(anchor);
  item->setPosition(position);
  engine::Menu* menu = engine::Menu::create({item});
  menu->setPosition(0, 0);
  menu->setTouchPriority(kControlTouchPriority);
  addChild(menu);
  return menu;
}

engine::Sprite* PushedScreenLayer::setTitle(const std::string& image) {
  // Without a header picture the title goes on the layer itself, centred on the window's top edge.
  if (!header_) {
    const engine::Size win = engine::Director::instance().getWinSize();
    return setTitle(image, engine::Vec2(win.width / 2, win.height));
  }
  engine::Sprite* title = engine::Sprite::create(image);
  if (!title) return nullptr;
  const engine::Size size = header_->getContentSize();
  // The title is the header's child, so this is the header's own space: half its size is its
  // middle, and the title moves with it.
  title->setPosition(size.width / 2, size.height / 2);
  header_->addChild(title);
  return title;
}

engine::Sprite* PushedScreenLayer::setTitle(const std::string& image, engine::Vec2 position) {
  engine::Sprite* title = engine::Sprite::create(image);
  if (!title) return nullptr;
  title->setPosition(position);
  addChild(title);
  return title;
}

float PushedScreenLayer::getHeaderHeight() const { return header_ ? header_->getContentSize().height : 0; }

// Either menu may be null, when the screen has no such button or its picture failed. The back key
// does not consult these menus.
void PushedScreenLayer::setHeaderButtonsEnabled(bool enabled) {
  if (backMenu_) backMenu_->setEnabled(enabled);
  if (closeMenu_) closeMenu_->setEnabled(enabled);
}

// Climbs from the layer to the scene holding it and compares that with the top of the stack, so a
// late tap on a screen no longer on top cannot pop another one. A layer outside any scene gives
// false.
bool PushedScreenLayer::isOnTop() const {
  const engine::Director& director = engine::Director::instance();
  if (director.getSceneStackSize() < 2) return false;  // nothing to go back to
  const engine::Node* node = getParent();
  while (node && !dynamic_cast<const engine::Scene*>(node)) node = node->getParent();
  return node && node == director.getTopScene();
}

void PushedScreenLayer::backAction() {
  if (isOnTop()) engine::Director::instance().popScene();
}

// Drops everything above the root: from home, menu, list it leaves home, where backAction() would
// leave home and menu.
void PushedScreenLayer::closeAction() {
  if (isOnTop()) engine::Director::instance().popToRootScene();
}

void PushedScreenLayer::keyBackClicked() {
  // On a screen with both buttons the key acts as back, going one screen down.
  if (hasBack_) {
    backAction();
  } else {
    closeAction();
  }
}

bool PushedScreenLayer::onTouchBegan(engine::Touch*) { return true; }
