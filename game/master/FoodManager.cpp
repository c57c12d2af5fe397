/*
 * Chooses the next food by weight, and decides whether a cut-in is shown and whether the creature
 * survives. refresh() selects the foods whose level is unlocked and turns their frequencies into
 * running sums for the draw; it must be called again when an unlock changes. getRandomFood uses
 * the sums only to find an id and hands out a new record. The death chance is shared by the cut-in
 * and survival draws, but each takes its own random number.
 */
#include "master/FoodManager.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/seams.h"
#include "engine/sprite_frame.h"
#include "master/CumulativeDraw.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"
#include "save/GameData.h"
#include "save/GameValues.h"

FoodManager* FoodManager::getInstance() {
  // The initialiser runs once, on the first call, and loads the food sprite sheet along with the
  // manager. A sheet that fails to load is logged and the manager is still returned. Nothing run
  // in here may call getInstance() again.
  static FoodManager* instance = [] {
    auto* manager = new FoodManager();
    engine::SheetResult sheet = engine::SpriteFrameCache::instance().addSpriteFramesWithFile(
        "textures/foods_texture.plist", "textures/foods_texture.png");
    if (!sheet.ok()) engine::logf(engine::LogLevel::Error, "game", "food sheet: %s", sheet.error.c_str());
    return manager;
  }();
  return instance;
}

FoodManager::FoodManager() : catalogue_(MasterFile::loadArray("foods")) { refresh(); }

void FoodManager::refresh() {
  // Fills current_, which makeMap reads, so the order matters.
  setCurrentLevelObject();
  makeMap();
}

void FoodManager::setCurrentLevelObject() {
  GameData* data = GameData::sharedInstance();
  std::vector<engine::RefPtr<FoodModel>> working;
  for (const engine::Value& entry : catalogue_) {
    int level = MasterFile::intValue(entry, "level");
    // The save is asked with the level, not the food's id, so all foods of a level unlock
    // together. Level 1 needs no unlock, which gives a new game something to draw.
    if (level == 1 || data->getFoodIsUnlockFromID(level))
      working.emplace_back(FoodModel::createWithDict(entry));
  }
  // Equal frequencies keep their catalogue order, which keeps the mapping from random number to
  // food stable.
  std::stable_sort(working.begin(), working.end(),
                   [](const auto& a, const auto& b) { return a->getFrequency() < b->getFrequency(); });
  current_ = std::move(working);
}

void FoodManager::makeMap() {
  cumulative_.clear();
  drawArray_.clear();
  total_ = 0;
  for (const auto& food : current_) {
    // Saturates: on a hostile file the entries past the limit are never drawn, nothing wraps.
    total_ = GameValues::addClamped(total_, food->getFrequency(), 0, std::numeric_limits<int>::max());
    // A food with frequency 0 repeats the sum before it and is not drawn while the total is above
    // 0.
    cumulative_.push_back(total_);
    drawArray_.push_back(food);
  }
}

FoodModel* FoodManager::getRandomFood() {
  int index = CumulativeDraw::draw(cumulative_, total_);
  if (index < 0) {
    engine::logMessage(engine::LogLevel::Error, "master", "no food available to draw");
    return nullptr;
  }
  // Builds a fresh record, so changes made by the caller do not reach the list used for drawing.
  return getObjectWithId(drawArray_[index]->getFoodId());
}

FoodModel* FoodManager::getObjectWithId(int id) {
  if (const engine::Value* dict = ScanArray::replaceDict(catalogue_, "id", id))
    return FoodModel::createWithDict(*dict);
  engine::logf(engine::LogLevel::Warn, "master", "food id %d not in the catalogue", id);
  // Carries the requested id but otherwise default values, and spares the caller a null check.
  FoodModel* blank = FoodModel::create();
  blank->setFoodId(id);
  return blank;
}

FoodModel* FoodManager::getObjectWithDeathId(int deathId) {
  if (const engine::Value* dict = ScanArray::replaceDict(catalogue_, "death_id", deathId)) {
    return FoodModel::createWithDict(*dict);
  }
  engine::logf(engine::LogLevel::Warn, "master", "no food with death id %d in the catalogue", deathId);
  FoodModel* blank = FoodModel::create();
  blank->setDeathID(deathId);
  return blank;
}

int FoodManager::getDeathFreq(FoodModel* food) {
  if (!food) return 0;
  // The saved status of this food selects one of its two chances. It is read at each call, so no
  // refresh is needed when it changes.
  return GameData::sharedInstance()->getFoodStatusFromID(food->getFoodId()) ? food->getDeathFreqAfter()
                                                                            : food->getDeathFreqBefore();
}

bool FoodManager::needShowCutIn(FoodModel* food) {
  int f = getDeathFreq(food);
  int r = static_cast<int>(engine::Random::get().next() % 1000u);
  // Twice the death chance: with f = 100 the cut-in shows for r below 200, 20% of the time,
  // against 10% deaths. From f = 500 it always shows, at 0 never. The separate random number means
  // a cut-in does not settle the outcome.
  return r < 2 * f;
}

bool FoodManager::deathOrLive(FoodModel* food) {
  int f = getDeathFreq(food);
  int r = static_cast<int>(engine::Random::get().next() % 1000u);
  // With f = 100, r from 0 to 99 is death and 100 to 999 survival. A null food has chance 0 and
  // survives.
  return r >= f;
}
