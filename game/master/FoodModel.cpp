#include "master/FoodModel.h"

#include "master/MasterFile.h"

FoodModel* FoodModel::create() { return engine::autoreleased(new FoodModel()); }

FoodModel* FoodModel::createWithDict(const engine::Value& dict) {
  FoodModel* food = create();
  food->setName(MasterFile::textValue(dict, "name"));
  food->setDescription(MasterFile::textValue(dict, "description"));
  food->setSkillMaxComment(MasterFile::unescapeLineBreaks(MasterFile::textValue(dict, "skill_max_comment")));
  food->setLevel(MasterFile::intValue(dict, "level"));
  food->setFoodId(MasterFile::intValue(dict, "id"));
  food->setFrequency(MasterFile::intValue(dict, "frequency"));
  food->setIncreaseWeight(MasterFile::intValue(dict, "increase_weight"));
  food->setDeathFreqBefore(MasterFile::intValue(dict, "death_freq_before"));
  food->setDeathFreqAfter(MasterFile::intValue(dict, "death_freq_after"));
  food->setDeathID(MasterFile::intValue(dict, "death_id"));
  return food;
}
