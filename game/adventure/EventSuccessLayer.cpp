#include "adventure/EventSuccessLayer.h"

#include <cstdio>
#include <string>

#include "app/TextureManager.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/transitions.h"
#include "home/HomeScene.h"
#include "host/GATracker.h"
#include "master/DeathBonusList.h"
#include "rules/RandUtil.h"
#include "rules/TolpiManager.h"
#include "save/GameValues.h"
#include "sound/SoundManager.h"
#include "ui/Layout.h"

namespace {

constexpr const char* kTag = "adventure";
// The background and the light stand the base's offset above the window's centre; the label
// 100 above them.
constexpr float kLabelAboveLight = 100;
// The light turns this many degrees per step of this many seconds.
constexpr float kLightDegrees = 7;
constexpr float kLightStepSeconds = 0.2f;
// Drawing orders: the light under the stars, the stars and twinkles under Tolpi, the label and
// the button.
constexpr int kLightZOrder = 1;
constexpr int kStarsZOrder = 2;
constexpr int kTwinkleZOrder = 2;
constexpr int kFrontZOrder = 10;
// The close button's bottom edge stands this far above the background's bottom edge.
constexpr float kCloseAboveBottom = 50;
// Twinkles keep this far inside the window's sides and the background's top and bottom.
constexpr int kTwinkleMargin = 50;

}  // namespace

engine::Scene* EventSuccessLayer::sceneWithEvent(EventModel* event) {
  engine::Scene* scene = engine::Scene::create();
  EventSuccessLayer* layer = scene ? create(event) : nullptr;
  if (!layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

EventSuccessLayer* EventSuccessLayer::create(EventModel* event) {
  if (!event) return nullptr;
  return engine::create<EventSuccessLayer>(event);
}

EventSuccessLayer::EventSuccessLayer(EventModel* event) : event_(event) {}

EventSuccessLayer::~EventSuccessLayer() = default;

bool EventSuccessLayer::init() {
  if (!BaseLayer::init()) return false;
  return initWithEvent(event_.get());
}

bool EventSuccessLayer::initWithEvent(EventModel* event) {
  event_ = event;
  canvas_ = engine::Director::instance().getWinSize();
  // 1. Touches reach only the button.
  setTouchEnabled(true);

  // 2. The bottom band twice as tall.
  if (engine::Sprite* band = engine::Sprite::create("bg_blank_bottom-hd.png")) {
    band->setAnchorPoint(engine::Vec2(0.5f, 0));
    band->setPosition(ui::kDesignCentre.x, band->getContentSize().height);
    addChild(band, kBarZOrder);
  }

  // 3. The background, 4. the turning light, 5. the label.
  const engine::Vec2 centre(ui::kDesignCentre.x, ui::kDesignCentre.y + static_cast<float>(getOffsetY()));
  background_ = engine::Sprite::create("event_bg_success-hd.png");
  if (!background_) {
    background_ = engine::Sprite::create();
    background_->setContentSize(canvas_);
  }
  background_->setPosition(centre);
  addChild(background_);
  if (engine::Sprite* light = engine::Sprite::create("event_img_light-hd.png")) {
    light->setPosition(centre);
    addChild(light, kLightZOrder);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(kLightStepSeconds, kLightDegrees)));
  }
  if (engine::Sprite* label = engine::Sprite::create("event_label_success-hd.png")) {
    label->setPosition(centre.x, centre.y + kLabelAboveLight);
    addChild(label, kFrontZOrder);
  }

  // 6. Tolpi of the current rank.
  TextureManager::sharedInstance();
  char name[48];
  std::snprintf(name, sizeof name, "tolpi_%d_1-hd.png", TolpiManager::getInstance()->currentLevel());
  if (engine::Sprite* tolpi = engine::Sprite::create(name)) {
    tolpi->setPosition(centre);
    addChild(tolpi, kFrontZOrder);
  }

  // 7. The rewards, paid and saved now.
  setReward(event);

  // 8. The close button.
  auto* close = engine::MenuItemImage::create("button_close_blue-hd.png", "button_close_blue_on-hd.png",
                                              [this](engine::Ref*) { closeBtn(); });
  closeMenu_ = close ? engine::Menu::create({close}) : engine::Menu::create();
  closeMenu_->setPosition(0, 0);
  if (close) {
    const float bgBottom = background_->getPositionY() - background_->getContentSize().height / 2;
    close->setPosition(ui::kDesignCentre.x, bgBottom + kCloseAboveBottom + close->getContentSize().height / 2);
  }
  addChild(closeMenu_, kFrontZOrder);

  // 9. The stars.
  if (engine::ParticleSystem* stars = engine::ParticleSystem::create("particles/star.plist")) {
    addChild(stars, kStarsZOrder);
  }

  // 10. The jingle, the twinkles, the screen view.
  SoundManager::playSESuccess();
  schedule(&EventSuccessLayer::addTwinkle, kTwinkleSeconds);
  GATracker::sendView("EventSuccessView");
  return true;
}

int EventSuccessLayer::rewardWeightOf(EventModel* event) {
  const float bonus = DeathBonusList::sharedInstance()->getBonus();
  return GameValues::weightGain(event->getRewardWeight(), bonus);
}

void EventSuccessLayer::setReward(EventModel* event) {
  if (rewarded_ || !event) return;
  rewarded_ = true;
  TolpiManager* status = TolpiManager::getInstance();
  status->setBounusWeight(GameValues::addWeight(status->getBounusWeight(), rewardWeightOf(event)));
  status->setMp(GameValues::addMp(status->getMp(), event->getRewardMP()));
  status->saveMp();
  status->saveBonus();
  engine::logf(engine::LogLevel::Info, kTag, "adventure %d won: bonus weight %d, MP %d", event->getEventID(),
               status->getBounusWeight(), status->getMp());
}

void EventSuccessLayer::addTwinkle(float) {
  engine::Sprite* twinkle = engine::Sprite::create("event_icon_flash-hd.png");
  if (!twinkle) return;
  const float bgHeight = background_->getContentSize().height;
  const int bottom = static_cast<int>(background_->getPositionY() - bgHeight / 2);
  const int top = static_cast<int>(background_->getPositionY() + bgHeight / 2);
  const int x = RandUtil::randomWithMin(kTwinkleMargin, static_cast<int>(canvas_.width) - kTwinkleMargin);
  const int y = RandUtil::randomWithMin(bottom + kTwinkleMargin, top - kTwinkleMargin);
  twinkle->setPosition(static_cast<float>(x), static_cast<float>(y));
  twinkle->setOpacity(0);
  addChild(twinkle, kTwinkleZOrder, kTwinkleTag);
  // A spent twinkle is removed: kept, a screen left open would gather them without bound.
  twinkle->runAction(engine::Sequence::create({
      engine::Spawn::create({
          engine::Sequence::create({engine::FadeIn::create(kTwinkleInSeconds),
                                    engine::FadeOut::create(kTwinkleOutSeconds)}),
          engine::RotateBy::create(kTwinkleInSeconds + kTwinkleOutSeconds, kTwinkleTurnDegrees),
      }),
      engine::RemoveSelf::create(),
  }));
}

void EventSuccessLayer::closeBtn() {
  if (leaving_) return;
  engine::Scene* home = createHomeSceneFromEventSuccess(event_.get());
  if (!home) {
    engine::logf(engine::LogLevel::Error, kTag, "the home scene could not be built");
    return;
  }
  leaving_ = true;
  SoundManager::playBGMMain();
  engine::Director::instance().replaceScene(engine::TransitionTurnOffTiles::create(kTransitionSeconds, home));
}
