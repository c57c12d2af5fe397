// GameLayer: hazards on the home screen, the food-death hand-off and the death routine.
#include "engine/log.h"
#include "home/GameLayer.h"
#include "master/FoodManager.h"
#include "rules/TolpiManager.h"

void GameLayer::checkFoodDeath(FoodModel* food) {
  if (FoodManager::getInstance()->needShowCutIn(food) && !isFever) {
    currentFood = food;
    // The food-death cut-in is not part of the game yet: the meal is paid as a safe one.
    engine::logf(engine::LogLevel::Info, "home", "food %d drew the danger cut-in (not built yet): paid",
                 food->getFoodId());
  }
  increaseWeight(food);
}

void GameLayer::deathByLifeSpan() {
  engine::logf(engine::LogLevel::Info, "home", "rank %d ends in old age (death sequence not built yet)",
               TolpiManager::getInstance()->getLevel());
}
