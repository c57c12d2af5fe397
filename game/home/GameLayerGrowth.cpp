// GameLayer: growth shown on the screen (the floating gains, the flash, the stage of the rank),
// the evolution, the life choice and the welcome back from an adventure.
#include <algorithm>
#include <string>

#include "adventure/EventSuccessLayer.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "home/GameLayer.h"
#include "home/HomeScene.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "rules/TolpiManager.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

std::string GameLayer::stageImageName() {
  return "home_bg_" + std::to_string(TolpiManager::getInstance()->getLevel()) + "-hd.png";
}

// ---- growth on the screen --------------------------------------------------------------------

void GameLayer::weightUpAnimWithWeight(int weight) {
  if (!tolpi || !tolpi->getTolpiSprite()) return;
  const std::string text = "+" + TolpiManager::getInstance()->getWeightStringWithWeight(weight) + "kg";
  engine::LabelTTF* label = engine::LabelTTF::create(text, ui::kPixelFont, 50);
  if (!label) return;
  label->setColor(engine::Color3B(255, 126, 1));
  // The sprite's place on this layer: its position inside the bobbing batch node.
  const engine::Vec2 at =
      tolpi->getTolpiSpriteBatchNode()->getPosition() + tolpi->getTolpiSprite()->getPosition();
  // Near the screen's edges the label is moved in, so the whole gain is read.
  const float half = label->getContentSize().width / 2;
  const float x = std::clamp(at.x, half, std::max(half, designSize.width - half));
  label->setPosition(x, at.y + 20);
  addChild(label, 13);
  label->runAction(engine::Sequence::create({
      engine::MoveBy::create(0.6f, engine::Vec2(0, 20)),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::mpUpAnimWithMP(int mp) {
  SoundManager::playSEMPUp();
  engine::LabelTTF* label = engine::LabelTTF::create("MP +" + std::to_string(mp), ui::kPixelFont, 50);
  if (!label) return;
  label->setColor(engine::Color3B(99, 37, 0));
  label->setAnchorPoint(engine::Vec2(1, 0.5f));
  const float stageTop = stageBg->getPositionY() + stageBg->getContentSize().height / 2;
  label->setPosition(220, stageTop - 160);
  addChild(label, 21);
  label->runAction(engine::Sequence::create({
      engine::MoveBy::create(0.6f, engine::Vec2(0, 40)),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::flashScreen() {
  engine::LayerColor* flash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
  if (!flash) return;
  addChild(flash, 0);
  flash->runAction(engine::Sequence::create({
      engine::FadeTo::create(0.5f, 0),
      engine::CallFuncN::create([this](engine::Node* node) { removeObject(node); }),
  }));
}

void GameLayer::setStageBg() {
  if (engine::Texture* texture = engine::TextureCache::instance().addImage(stageImageName())) {
    stageBg->setTexture(texture);
  }
}

// ---- evolution, life choice, welcome back ----------------------------------------------------

void GameLayer::didLevelUp() {
  // The evolution cut-in and flash are not part of the game yet: the new rank shows at once.
  TolpiManager* status = TolpiManager::getInstance();
  const int level = status->getLevel();
  engine::logf(engine::LogLevel::Info, "home", "rank up to %d (evolution sequence not built yet)", level);
  flashScreen();
  setStageBg();
  if (tolpi) tolpi->changeLevel(level);
  FoodManager::getInstance()->refresh();
  EventManager::getInstance()->refresh();
  if (statusLayer) statusLayer->refresh();
  mpUpAnimWithMP(status->currentRewardMPStash());
  // The rank-up stopped any bonus feeding; what is left resumes from the next frame, once the
  // step that crossed the rank has finished its bookkeeping.
  unpausedClock_->scheduleOnce(
      "resume-bonus",
      [this](float) {
        if (statusLayer) statusLayer->checkBonus();
      },
      0);
}

void GameLayer::alternateTolpiLife() {
  engine::logf(engine::LogLevel::Info, "home", "rank %d ends in the life choice (not built yet): rank kept",
               TolpiManager::getInstance()->getLevel());
}

void GameLayer::didFinishLevelupAnimation(TolpiObject*) {
  engine::logf(engine::LogLevel::Info, "home", "evolution flash finished");
}

// ---- welcome back from a won adventure -------------------------------------------------------

engine::Scene* createHomeSceneFromEventSuccess(EventModel* event) { return GameLayer::sceneFromEventSuccess(event); }

engine::Scene* GameLayer::sceneFromEventSuccess(EventModel* event) {
  engine::Scene* scene = engine::Scene::create();
  GameLayer* layer = GameLayer::create();
  if (!scene || !layer) return nullptr;
  layer->initFromEventSuccess(event);
  scene->addChild(layer);
  return scene;
}

void GameLayer::initFromEventSuccess(EventModel* event) {
  isFromEventSuccess = true;
  // The bar's feeding waits until the creature starts bouncing.
  if (statusLayer) statusLayer->pause();
  moveTolpiToCenter();
  eventRewardWeight = event ? EventSuccessLayer::rewardWeightOf(event) : 0;
  eventRewardMP = event ? event->getRewardMP() : 0;
}

void GameLayer::eventSuccessAnimation() {
  isTolpiTouchable = false;
  isEventSuccessAnimating = true;
  weightUpAnimWithWeight(eventRewardWeight);
  mpUpAnimWithMP(eventRewardMP);
  startTolpiBouncing();
  // Nothing pending to feed (an adventure paying no weight): no feeding will ever end the
  // celebration, so it ends at once.
  if (!statusLayer || !statusLayer->isFeeding()) eventSuccessAnimatinFinished();
}

void GameLayer::didFinishBonus() {
  if (isEventSuccessAnimating) eventSuccessAnimatinFinished();
}

void GameLayer::eventSuccessAnimatinFinished() {
  isTolpiTouchable = true;
  isEventSuccessAnimating = false;
  stopEventSuccessAnimation();
  resumeGameActions();
}

void GameLayer::stopEventSuccessAnimation() {
  if (tolpi) tolpi->stopBounceSchedule();
}

void GameLayer::checkIsSuccessAnimating() {
  if (isEventSuccessAnimating) startTolpiBouncing();
}
