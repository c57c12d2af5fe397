#pragma once
// One food: its catalogue fields and its on-screen flags. Every record handed out by FoodManager
// is a separate object owned by the caller.
#include <string>

#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/value.h"

class FoodModel : public engine::Ref {
 public:
  /// A new, autoreleased record with empty texts and zero numbers.
  static FoodModel* create();
  /// A new, autoreleased record filled from a catalogue entry (escapes of "skill_max_comment"
  /// turned into line breaks).
  static FoodModel* createWithDict(const engine::Value& dict);

  const std::string& getName() const { return name_; }
  void setName(const std::string& v) { name_ = v; }
  const std::string& getDescription() const { return description_; }
  void setDescription(const std::string& v) { description_ = v; }
  /// The batch node holding the food's sprite, added to the home screen (null before initFood).
  engine::SpriteBatchNode* getSpriteBatch() const { return spriteBatch_; }
  void setSpriteBatch(engine::SpriteBatchNode* v) { spriteBatch_ = v; }
  /// The food's animated sprite inside the batch node (null before initFood).
  engine::Sprite* getSprite() const { return sprite_; }
  void setSprite(engine::Sprite* v) { sprite_ = v; }
  const std::string& getSkillMaxComment() const { return skillMaxComment_; }
  void setSkillMaxComment(const std::string& v) { skillMaxComment_ = v; }
  int getLevel() const { return level_; }
  void setLevel(int v) { level_ = v; }
  int getFoodId() const { return foodId_; }
  void setFoodId(int v) { foodId_ = v; }
  int getFrequency() const { return frequency_; }
  void setFrequency(int v) { frequency_ = v; }
  /// Weight gain before the bonus multiplier, hundredths of a kilogram.
  int getIncreaseWeight() const { return increaseWeight_; }
  void setIncreaseWeight(int v) { increaseWeight_ = v; }
  /// Death chance per mille before this food has ever killed.
  int getDeathFreqBefore() const { return deathFreqBefore_; }
  void setDeathFreqBefore(int v) { deathFreqBefore_ = v; }
  /// Death chance per mille after it has killed once.
  int getDeathFreqAfter() const { return deathFreqAfter_; }
  void setDeathFreqAfter(int v) { deathFreqAfter_ = v; }
  /// The death cause (101 to 200) this food records.
  int getDeathID() const { return deathID_; }
  void setDeathID(int v) { deathID_ = v; }
  /// Drifting across the screen.
  bool getIsMoving() const { return isMoving_; }
  void setIsMoving(bool v) { isMoving_ = v; }
  /// Swiped towards the creature.
  bool getIsSwiped() const { return isSwiped_; }
  void setIsSwiped(bool v) { isSwiped_ = v; }
  /// Current drift direction.
  bool getIsHeadingRight() const { return isHeadingRight_; }
  void setIsHeadingRight(bool v) { isHeadingRight_ = v; }

  /// Builds the food's batch node and sprite ("home_img_food_<id>_1-hd.png" of the food sheet),
  /// flapping between frames 1 and 2 every 0.2 s, and starts the bob of the batch node after a
  /// random delay of 0.00 to 2.99 s. The flags are cleared. False (logged) when the sheet or the
  /// frames are missing; the food then has no sprite.
  bool initFood();

 private:
  std::string name_;
  std::string description_;
  engine::RefPtr<engine::SpriteBatchNode> spriteBatch_;
  engine::RefPtr<engine::Sprite> sprite_;
  std::string skillMaxComment_;
  int level_ = 0;
  int foodId_ = 0;
  int frequency_ = 0;
  int increaseWeight_ = 0;
  int deathFreqBefore_ = 0;
  int deathFreqAfter_ = 0;
  int deathID_ = 0;
  bool isMoving_ = false;
  bool isSwiped_ = false;
  bool isHeadingRight_ = false;
};
