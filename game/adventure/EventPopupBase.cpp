#include "adventure/EventPopupBase.h"

#include "engine/log.h"
#include "rules/LeftTimeManager.h"
#include "ui/Fonts.h"

namespace {

// The container stands this far above the window centre.
constexpr float kContainerRaise = 80;
// The message box inside P: shares of P's width and height, centred in P; the text is centred
// across and set from the box's top, so it stays above the time box.
constexpr float kTextWidthShare = 0.9f;
constexpr float kTextHeightShare = 0.7f;
constexpr float kTextSize = 40;
// The time box stands this far below P's centre.
constexpr float kTimeBoxBelowPanel = 60;
constexpr float kCountdownSize = 34;

}  // namespace

EventPopupBase::~EventPopupBase() { engine::NotificationCenter::instance().removeAllObservers(this); }

void EventPopupBase::showOnLayer(engine::Node* layer) {
  auto& centre = engine::NotificationCenter::instance();
  centre.addObserver(this, "NotifLeftTime", [this](const engine::Notification& n) { setLeftTime(n); });
  centre.addObserver(this, "NotifLeftTimeMax", [this](const engine::Notification&) { setLeftTimeMax(); });
  addToLayerAndDim(layer);
}

void EventPopupBase::buildFrame(const std::string& text) {
  const engine::Size win = getWinSize();
  container_ = createContainer(kContainerRaise);
  panel_ = engine::Sprite::create("event_bg_popup_start-hd.png");
  if (!panel_) panel_ = engine::Sprite::create();  // keep the buttons reachable without it
  panel_->setPosition(win.width / 2, win.height / 2);
  container_->addChild(panel_, 0, kBackgroundTag);
  const engine::Size p = panel_->getContentSize();

  if (engine::LabelTTF* message = engine::LabelTTF::create(
          text, ui::kPixelFont, kTextSize, engine::Size(p.width * kTextWidthShare, p.height * kTextHeightShare),
          engine::TextHAlignment::Center, engine::TextVAlignment::Top)) {
    message->setPosition(p.width / 2, p.height / 2);
    panel_->addChild(message);
  }

  const engine::Vec2 timeAt(win.width / 2, panel_->getPositionY() - kTimeBoxBelowPanel);
  if (engine::Sprite* box = engine::Sprite::create("event_bg_time_start-hd.png")) {
    box->setPosition(timeAt);
    container_->addChild(box, kFrontZOrder);
  }
  countdown_ = engine::LabelTTF::create(kCountdownPrefix + LeftTimeManager::getLeftTime(), ui::kPixelFont,
                                        kCountdownSize);
  if (countdown_) {
    countdown_->setPosition(timeAt);
    container_->addChild(countdown_, kFrontZOrder);
  }
}

void EventPopupBase::setLeftTime(const engine::Notification& notification) {
  if (countdown_) countdown_->setString(kCountdownPrefix + notification.get("time"));
}

void EventPopupBase::setLeftTimeMax() {
  if (countdown_) countdown_->setString(std::string(kCountdownPrefix) + "00:00");
}

bool EventPopupBase::beginClose() {
  if (closing_) return false;
  closing_ = true;
  stopObserving();
  closeAlert(container_.get(), this);
  return true;
}

void EventPopupBase::stopObserving() { engine::NotificationCenter::instance().removeAllObservers(this); }

void EventPopupBase::onExit() {
  stopObserving();
  PopupBaseLayer::onExit();
}
