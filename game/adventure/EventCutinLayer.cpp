/*
 * Builds the cut-in's nodes in one pass and then runs it as a chain of callbacks. The owner
 * forwards taps to the typewriter, the typewriter's finished callback starts the white flash, and
 * the last step of the flash's action sequence tells the delegate. Missing pictures are replaced
 * by blank sprites or left out, but without a typewriter init() fails, since nothing else here
 * starts the flash.
 */
#include "adventure/EventCutinLayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "sound/SoundManager.h"
#include "ui/DownArrow.h"
#include "ui/Layout.h"

namespace {

// The arrow: x, and its high and low points above the panel's bottom edge.
constexpr float kArrowX = 580;
constexpr float kArrowHigh = 90;
constexpr float kArrowLow = 70;
// The illustration hangs this far below the panel's top edge.
constexpr float kIllustrationBelowTop = 50;
// The text box's top-left corner: x, and how far below the panel's centre.
constexpr float kTextX = 40;
constexpr float kTextBelowCentre = 60;

}  // namespace

EventCutinLayer* EventCutinLayer::initWithEvent(EventModel* event) {
  if (!event) return nullptr;
  return engine::create<EventCutinLayer>(event);
}

EventCutinLayer::EventCutinLayer(EventModel* event) : event_(event) {}

EventCutinLayer::~EventCutinLayer() = default;

bool EventCutinLayer::init() {
  if (!engine::Layer::init()) return false;
  canvas_ = engine::Director::instance().getWinSize();
  showCutIn();
  return typewriter_ != nullptr;
}

void EventCutinLayer::showCutIn() {
  if (engine::Sprite* overlay = engine::Sprite::create("event_bg_cutin_overlay-hd.png")) {
    overlay->setPosition(ui::kDesignCentre);
    addChild(overlay);
  }
  panel_ = engine::Sprite::create("event_bg_cutin-hd.png");
  if (!panel_) panel_ = engine::Sprite::create();
  panel_->setPosition(ui::kDesignCentre);
  addChild(panel_);
  const engine::Size p = panel_->getContentSize();
  // A panel 600 high centred at 568 has its bottom at 268 and its top at 868, which puts the arrow
  // between 358 and 338.
  const float bottom = panel_->getPositionY() - p.height / 2;
  const float top = panel_->getPositionY() + p.height / 2;

  arrow_ = DownArrow::create(kArrowX, bottom + kArrowHigh, bottom + kArrowLow);
  if (arrow_) {
    arrow_->setVisible(false);
    addChild(arrow_);
  }

  char name[64];
  std::snprintf(name, sizeof name, "event_bg_illust_%d-hd.png", event_->getEventID());
  if (engine::Sprite* illustration = engine::Sprite::create(name)) {
    illustration->setAnchorPoint(engine::Vec2(0.5f, 1));
    illustration->setPosition(ui::kDesignCentre.x, top - kIllustrationBelowTop);
    addChild(illustration);
  }

  typewriter_ = Typewriter::create({event_->getCutinText1(), event_->getCutinText2(), event_->getCutinText3()});
  if (!typewriter_) return;
  typewriter_->setArrow(arrow_.get());
  // The callback holds a bare pointer: a counted one would tie this layer and its typewriter in a
  // cycle, and neither would be freed.
  typewriter_->setFinishedCallback([this] { startFlash(); });
  typewriter_->setPosition(kTextX, panel_->getPositionY() - kTextBelowCentre);
  addChild(typewriter_);
}

void EventCutinLayer::proceedCutIn() {
  if (!typewriter_) return;
  const Typewriter::Tap tap = typewriter_->proceed();
  // This tap only filled in the rest of the page, so neither the page count nor the sound follows.
  if (tap == Typewriter::Tap::CompletedPage) return;
  ++page_;
  SoundManager::playSECutin();
}

void EventCutinLayer::startFlash() {
  flash_ = engine::Sprite::create("whiteout-hd.png");
  if (!flash_) {
    // Without the picture the pause of the flash still holds: a plain node waits as long.
    flash_ = engine::Sprite::create();
  }
  flash_->setPosition(ui::kDesignCentre);
  // Starts transparent, because FadeTo runs from the current opacity; at full opacity the fade in
  // would show no change.
  flash_->setOpacity(0);
  addChild(flash_);
  flash_->runAction(engine::Sequence::create({
      engine::FadeTo::create(kFlashInSeconds, 255),
      engine::FadeTo::create(kFlashOutSeconds, 0),
      engine::CallFuncN::create([this](engine::Node* node) { finishCutIn(node); }),
  }));
}

void EventCutinLayer::finishCutIn(engine::Node* flash) {
  if (finished_) return;
  finished_ = true;
  engine::RefPtr<EventCutinLayer> self(this);  // the delegate may replace the scene
  // flash_ still holds the node here, so it outlives its removal from the parent; it is let go on
  // the next line, before the delegate can ask for it.
  if (flash) flash->removeFromParentAndCleanup(true);
  flash_ = nullptr;
  if (delegate_) delegate_->didFinishCutIn(this);
}
