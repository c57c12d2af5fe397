/*
 * Asks whether to set out on an adventure and routes the two answers. The base class supplies the
 * frame, the countdown and the guard that lets one close through; this code adds the title and the
 * buttons. Start replaces the scene, close tells the delegate, and both pass through beginClose(),
 * so whichever comes first shuts out the other.
 */
#include "adventure/EventModalPopup.h"

#include <cstdio>
#include <string>

#include "adventure/EventLayer.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/transitions.h"
#include "master/EventManager.h"
#include "sound/SoundManager.h"

namespace {

constexpr const char* kQuestion = "死ぬか成長するか\nぼうけんに\n出かけますか？\n(残り %d回)";
// The start button stands 0.8 of its own height above P's bottom.
constexpr float kStartHeightShare = 0.8f;
// The close button stands this far below the container's centre.
constexpr float kCloseBelowCentre = 300;

}  // namespace

EventModalPopup* EventModalPopup::create() { return engine::create<EventModalPopup>(); }

EventModalPopup::~EventModalPopup() = default;

void EventModalPopup::showAlert(int points, engine::Node* layer) {
  showOnLayer(layer);
  initView(points);
}

void EventModalPopup::initView(int points) {
  // Sized in bytes, not characters: in UTF-8 the fixed text takes 75 and the longest int 11, so 87
  // with the terminator.
  char question[128];
  std::snprintf(question, sizeof question, kQuestion, points);
  // Must come first: it creates panel_ and container_, which the lines below use without a check.
  buildFrame(question);
  const engine::Size win = getWinSize();
  const engine::Size p = panel_->getContentSize();

  if (engine::Sprite* title = engine::Sprite::create("event_title_popup_start-hd.png")) {
    title->setPosition(win.width / 2, panel_->getPositionY() + p.height / 2);
    container_->addChild(title, kFrontZOrder);
  }

  auto* start = engine::MenuItemImage::create("event_button_start-hd.png", "event_button_start_on-hd.png",
                                              [this](engine::Ref* sender) { clickStartBtn(sender); });
  startMenu_ = start ? engine::Menu::create({start}) : engine::Menu::create();
  startMenu_->setPosition(0, 0);
  // In the panel's own coordinates, as the menu is its child at (0, 0): a button 100 high stands
  // at 80.
  if (start) start->setPosition(p.width / 2, start->getContentSize().height * kStartHeightShare);
  panel_->addChild(startMenu_);

  auto* close = engine::MenuItemImage::create("button_close-hd.png", "button_close_on-hd.png",
                                              [this](engine::Ref* sender) { clickCloseBtn(sender); });
  closeMenu_ = close ? engine::Menu::create({close}) : engine::Menu::create();
  closeMenu_->setPosition(0, 0);
  if (close) close->setPosition(win.width / 2, win.height / 2 - kCloseBelowCentre);
  container_->addChild(closeMenu_);

  growIn();
}

void EventModalPopup::clickStartBtn(engine::Ref*) {
  // The pick comes before beginClose(): were the popup already closing, clickCloseBtn() would
  // return at its guard and the delegate would not be told.
  EventModel* event = EventManager::getInstance()->getRandomObject();
  if (!event) {
    // Rank 2 opens at least the first adventure; a catalogue without one is closed like cancel.
    engine::logf(engine::LogLevel::Error, "adventure", "no adventure is open: the popup closes");
    clickCloseBtn(nullptr);
    return;
  }
  // A second tap must stop here: sceneWithEvent() spends a point each time it builds a screen.
  if (!beginClose()) return;
  SoundManager::playSEGo();
  // The home menus stay disabled: the home scene is left.
  if (engine::Scene* scene = EventLayer::sceneWithEvent(event)) {
    engine::Director::instance().replaceScene(engine::TransitionTurnOffTiles::create(kTransitionSeconds, scene));
  }
}

void EventModalPopup::clickCloseBtn(engine::Ref*) {
  if (!beginClose()) return;
  SoundManager::playSECancel();
  if (delegate_) delegate_->didCloseEventModalPopup();
}
