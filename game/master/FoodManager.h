#pragma once
// The food catalogue ("master_data/foods.plist"), the list of foods available now, the weighted
// draw of the next food, and the two death draws of eating.
#include <vector>

#include "engine/ref.h"
#include "engine/value.h"
#include "master/FoodModel.h"

class FoodManager : public engine::Ref {
 public:
  /// The one manager; the first call loads the catalogue, builds the current list and draw, and
  /// adds the food sheet ("textures/foods_texture.plist" on "textures/foods_texture.png") to the
  /// sprite-frame cache.
  static FoodManager* getInstance();

  /// Rebuilds the current list and the draw from the unlock flags of the saved game.
  void refresh();
  /// A new record (autoreleased, without sprite) for a food drawn by frequency among the
  /// available ones; null only when no food is available at all.
  FoodModel* getRandomFood();
  /// A new record for the food with that "id"; a blank record (logged) when the catalogue lacks it.
  FoodModel* getObjectWithId(int id);
  /// A new record for the food with that "death_id"; a blank record (food id 0, logged) when none
  /// has it.
  FoodModel* getObjectWithDeathId(int deathId);
  /// The food's chance of death now, per mille: "death_freq_after" once it has killed, else
  /// "death_freq_before".
  int getDeathFreq(FoodModel* food);
  /// Whether the danger cut-in plays: u mod 1000 < 2 x chance.
  bool needShowCutIn(FoodModel* food);
  /// True when the creature survives: u mod 1000 >= chance.
  bool deathOrLive(FoodModel* food);

  /// Builds the current list: the available foods, stably sorted by frequency.
  void setCurrentLevelObject();
  /// Builds the cumulative array, the draw array and the total from the current list.
  void makeMap();

  /// The available foods in draw order (tests, the power-up lists).
  const std::vector<engine::RefPtr<FoodModel>>& getCurrentList() const { return current_; }
  /// The running sums of frequency over the current list.
  const std::vector<int>& getCumulative() const { return cumulative_; }
  /// The draw total.
  int getTotal() const { return total_; }
  /// The whole catalogue, in file order.
  const engine::ValueArray& getCatalogue() const { return catalogue_; }

 private:
  FoodManager();
  std::vector<engine::RefPtr<FoodModel>> current_;
  int total_ = 0;
  std::vector<int> cumulative_;
  std::vector<engine::RefPtr<FoodModel>> drawArray_;
  engine::ValueArray catalogue_;
};
