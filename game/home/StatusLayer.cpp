/*
 * Lays out the status panel, shows the creature's figures held by TolpiManager, and turns weight
 * gains into stored progress. A pending bonus starts in checkBonus(), which schedules feedStep();
 * each frame's step goes through increaseProgress(), which updates the creature and then lets
 * checkLevelUp() hand a finished rank to the delegate. That call can come back into this layer and
 * clear the bonus counters, so feedStep() reads them again after it. onExit() uses the same
 * counters to work out how much bonus was not fed.
 */
#include "home/StatusLayer.h"

#include <string>

#include "engine/create.h"
#include "engine/director.h"
#include "engine/log.h"
#include "host/LobiNativeBridge.h"
#include "master/TolpiList.h"
#include "rules/TolpiManager.h"
#include "save/GameValues.h"
#include "settings/ConfigLayer.h"
#include "ui/Fonts.h"
#include "ui/LabelResize.h"

namespace {
// The rank name: 34 units on one line while it fits 80 units; a name that would shrink below
// 20 units (a few pixels in a small window) goes on two lines above the weight bar's slot.
constexpr float kRankFontSize = 34;
constexpr float kRankMaxWidth = 80;
constexpr float kRankMaxHeight = 56;
constexpr float kRankReadableSize = 20;
}  // namespace

StatusLayer* StatusLayer::initWithStage(engine::Sprite* stage) {
  return engine::createWith<StatusLayer>(
      [stage](StatusLayer* layer) { return layer->init() && layer->build(stage); });
}

// Returns null without adding anything when the label cannot be created; build() checks the four
// results together.
engine::LabelTTF* StatusLayer::addLabel(const char* text, float size, engine::Vec2 position,
                                        engine::Color3B color) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, ui::kPixelFont, size);
  if (!label) return nullptr;
  label->setPosition(position);
  label->setColor(color);
  addChild(label);
  return label;
}

bool StatusLayer::build(engine::Sprite* stage) {
  if (!stage) return false;
  stage_ = stage;
  const engine::Size stageSize = stage->getContentSize();
  // The stage's position is its centre, so half its height is added to reach the top edge: a stage
  // 600 high at y 530 has its top at 830, which puts panelY at 810.
  const float stageTop = stage->getPositionY() + stageSize.height / 2;
  const float panelY = stageTop - 20;
  const engine::Size win = engine::Director::instance().getWinSize();

  float panelHeight = 0;
  if (engine::Sprite* panel = engine::Sprite::create("home_bg_status-hd.png")) {
    // Anchored at its top left corner, so the panel hangs down from panelY. A missing picture is
    // tolerated: panelHeight stays 0 and the weight bar is simply placed higher.
    panel->setAnchorPoint(engine::Vec2(0, 1));
    panel->setPosition(20, panelY);
    addChild(panel);
    panelHeight = panel->getContentSize().height;
  }

  struct Button {
    int tag;
    const char* normal;
    const char* pressed;
  };
  const Button buttons[] = {
      {kLobiTag, "home_btn_lobi-hd.png", "home_btn_lobi_on-hd.png"},
      {kRankingTag, "home_btn_ranking-hd.png", "home_btn_ranking_on-hd.png"},
      {kCameraTag, "home_btn_camera-hd.png", "home_btn_camera_on-hd.png"},
      {kSettingsTag, "home_btn_settings-hd.png", "home_btn_settings_on-hd.png"},
  };
  std::vector<engine::MenuItem*> items;
  for (const Button& b : buttons) {
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(b.normal, b.pressed, [this](engine::Ref* sender) { clickBtn(sender); });
    // A button that cannot be built is left out and the rest are aligned without it; only a
    // missing menu makes build() fail.
    if (!item) continue;
    item->setTag(b.tag);
    items.push_back(item);
  }
  menu_ = engine::Menu::createWithArray(items);
  if (!menu_) return false;
  menu_->alignItemsHorizontallyWithPadding(10);
  menu_->setPosition(win.width - 190, stageTop - 160);
  addChild(menu_);

  const auto white = engine::Color3B::white();
  // These texts are placeholders, replaced by the setters called below.
  rankLabel_ = addLabel("惑星", kRankFontSize, engine::Vec2(240, panelY - 43), white);
  generationLabel_ = addLabel("1", 44, engine::Vec2(80, panelY - 38), white);
  weightLabel_ = addLabel("100", 50, engine::Vec2(stageSize.width - 60, panelY - 40), white);
  mpLabel_ = addLabel("100pt", 32, engine::Vec2(200, stageTop - 160), engine::Color3B(99, 37, 0));
  // Must come before the anchors and setters below, which use the labels without a null check.
  if (!rankLabel_ || !generationLabel_ || !weightLabel_ || !mpLabel_) return false;
  // The rank name keeps its left edge and grows to the right; the three numbers keep their right
  // edge and grow to the left.
  rankLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
  generationLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  weightLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  mpLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  setRankName();
  setGeneration();
  setWeight();
  setMp();

  engine::Sprite* barSprite = engine::Sprite::create("home_bar_weight-hd.png");
  // An empty sprite stands in for a missing picture, because increaseProgress() uses weightBar_
  // without a null check.
  if (!barSprite) barSprite = engine::Sprite::create();
  weightBar_ = engine::ProgressTimer::create(barSprite);
  if (!weightBar_) return false;
  weightBar_->setType(engine::ProgressTimerType::Bar);
  // With the midpoint at the left and change along x only, the bar fills from left to right.
  weightBar_->setMidpoint(engine::Vec2(0, 0));
  weightBar_->setBarChangeRate(engine::Vec2(1, 0));
  const float barHeight = barSprite->getContentSize().height;
  weightBar_->setPosition(stageSize.width / 2 + 6, panelY - panelHeight / 2 - barHeight - 6);
  weightBar_->setPercentage(TolpiManager::getInstance()->getReqWeightPercentage() * 100);
  addChild(weightBar_);
  return true;
}

void StatusLayer::refresh() {
  setMp();
  setWeight();
  setGeneration();
  setRankName();
}

void StatusLayer::setMp() { setMPLabel(TolpiManager::getInstance()->getMp()); }

void StatusLayer::setMPLabel(int mp) {
  mpLabel_->setString(std::to_string(mp) + "pt");
  LabelResize::shrinkFontSizeToFitWidth(mpLabel_, 120);
}

void StatusLayer::setWeight() { setWeightLabel(TolpiManager::getInstance()->getWeight()); }

// The argument has no effect, so a new weight must already be in TolpiManager when this is called,
// as increaseProgress() ensures.
void StatusLayer::setWeightLabel(int) {
  // The text is the creature's current weight, as the status bar always shows it.
  weightLabel_->setString(TolpiManager::getInstance()->getWeightString());
  LabelResize::shrinkFontSizeToFitWidth(weightLabel_, 120);
}

void StatusLayer::setGeneration() {
  generationLabel_->setString(std::to_string(TolpiManager::getInstance()->getGeneration()));
  LabelResize::shrinkFontSizeToFitWidth(generationLabel_, 40);
}

void StatusLayer::setRankName() {
  rankLabel_->setString(
      TolpiList::getInstance()->getRankNameFromLevel(TolpiManager::getInstance()->getLevel()));
  // Every name starts from the full size, so a short name after a long one is not left small.
  rankLabel_->setFontSize(kRankFontSize);
  LabelResize::fitWidthReadably(rankLabel_, kRankMaxWidth, kRankMaxHeight, kRankReadableSize);
}

void StatusLayer::increaseProgress(int weight) {
  TolpiManager* tolpi = TolpiManager::getInstance();
  // The new weight is stored first because the bar, the label and the rank check below all read it
  // back from TolpiManager.
  tolpi->setWeight(GameValues::addWeight(tolpi->getWeight(), weight));
  tolpi->saveWeight();
  weightBar_->setPercentage(tolpi->getReqWeightPercentage() * 100);
  setWeightLabel(tolpi->getWeight());
  checkLevelUp();
  tolpi->checkAndSetMaxWeight();
  // The bar still holds the percentage set before checkLevelUp(), so a full bar here means the
  // requirement of the rank held at that moment was met.
  if (weightBar_->getPercentage() >= 100 && !tolpi->isMaxLevel()) {
    // After a rank-up the bar starts over for the new rank.
    weightBar_->setPercentage(tolpi->getReqWeightPercentage() * 100);
  }
  tolpi->saveWeight();
}

void StatusLayer::checkLevelUp() {
  TolpiManager* tolpi = TolpiManager::getInstance();
  const RankEnd end = tolpi->getRankEnd();
  if (end == RankEnd::None) return;
  // Stops the schedule but keeps the counters, so onExit() can still store the unfed rest. It
  // comes before the delegate calls, so isFeeding() is already false when the owner is told.
  stopFeeding();
  switch (end) {
    case RankEnd::LifeChoice:
      if (delegate_) delegate_->alternateTolpiLife();
      break;
    case RankEnd::OldAge:
      if (delegate_) delegate_->deathByLifeSpan();
      break;
    case RankEnd::RankUp:
      tolpi->levelUp();
      levelupReqWeight();
      if (delegate_) delegate_->didLevelUp();
      break;
    case RankEnd::None:
      break;
  }
}

// Only the MP label changes here; the new rank name appears once setRankName() or refresh() is
// called.
void StatusLayer::levelupReqWeight() { setMPLabel(TolpiManager::getInstance()->getMp()); }

void StatusLayer::checkBonus() {
  const int pending = TolpiManager::getInstance()->getBounusWeight();
  if (pending > 0) bonusWithWeight(pending);
}

void StatusLayer::bonusWithWeight(int total) {
  bonusTotal_ = total;
  bonusDone_ = 0;
  // Whole-number division: 2000 gives steps of 10 over 200 frames, while 150 gives 0, raised to 5,
  // and takes 30 frames.
  bonusStep_ = total / 200;
  // Never less than 5 a frame, so a feeding always ends.
  if (bonusStep_ <= 4) bonusStep_ = 5;
  schedule(&StatusLayer::feedStep, 0);
}

bool StatusLayer::isFeeding() const { return isScheduled(&StatusLayer::feedStep); }

void StatusLayer::stopFeeding() { unschedule(&StatusLayer::feedStep); }

void StatusLayer::feedStep(float) {
  // Keep the layer alive through the step: a death or a rank end may take the screen down.
  engine::RefPtr<StatusLayer> self(this);
  TolpiManager* tolpi = TolpiManager::getInstance();
  increaseProgress(bonusStep_);
  // bonusStep_ is read again after increaseProgress(): if a death there called resetBonusData(),
  // it is now 0 and nothing more is deducted.
  tolpi->setBounusWeight(tolpi->getBounusWeight() - bonusStep_);
  bonusDone_ += bonusStep_;
  // The last step is not trimmed: a pending 1001 is fed as 201 steps of 5, or 1005, leaving -4,
  // which is why the pending weight is set to 0. Counters cleared by a death also pass this test,
  // as 0 >= 0, so the pending bonus is dropped and the feeding ends.
  if (bonusDone_ >= bonusTotal_) {
    tolpi->setBounusWeight(0);
    tolpi->saveBonus();
    stopFeeding();
    if (delegate_) delegate_->didFinishBonus();
  }
}

// With done and total equal, onExit() writes nothing back. The schedule itself is not touched
// here.
void StatusLayer::resetBonusData() {
  bonusDone_ = 0;
  bonusTotal_ = 0;
  bonusStep_ = 0;
}

void StatusLayer::onExit() {
  stopFeeding();
  // A feeding still running or cut short by a rank end keeps its rest; a finished one (whose
  // last step may have overshot) keeps nothing.
  if (bonusDone_ < bonusTotal_) {
    // If a rank end stopped a feeding of 1000 after 200, then 800 is saved as pending, and a later
    // checkBonus() can start again from it.
    TolpiManager* tolpi = TolpiManager::getInstance();
    tolpi->setBounusWeight(bonusTotal_ - bonusDone_);
    tolpi->saveBonus();
  }
  engine::Layer::onExit();
}

void StatusLayer::modifyMenu(bool enabled) {
  if (!menu_) return;
  menu_->setEnabled(enabled);
  for (const auto& child : menu_->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) item->setEnabled(enabled);
  }
}

// Relies on the tags set in build(); a sender that is not a node, or has another tag, is ignored.
void StatusLayer::clickBtn(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (!item) return;
  switch (item->getTag()) {
    case kLobiTag:
      LobiNativeBridge::openLobi();
      break;
    case kRankingTag:
      if (delegate_) delegate_->showGoogleGameModal();
      break;
    case kCameraTag:
      if (delegate_) delegate_->takeScreenShot();
      break;
    case kSettingsTag:
      // Pushed rather than replaced, so the home screen stays underneath and returns when the
      // settings are popped. A null scene leaves the player where they are.
      if (engine::Scene* settings = ConfigLayer::scene()) engine::Director::instance().pushScene(settings);
      break;
    default:
      break;
  }
}
