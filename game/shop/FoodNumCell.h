#pragma once
// One row of the food-count screen: the level it sells (from 2) is bought (the bought mark),
// next (count and price; a touch opens or closes the strip, with get when the MP cover the
// price) or locked ("レベル%d購入で開放" with the level below). Only the next level responds, so
// levels are bought in order. The state is fixed when the row is filled.
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "shop/FoodNumCellDelegate.h"

class FoodNumCell : public engine::Layer {
 public:
  /// An empty row (strip and bought mark hidden); null when it cannot be built.
  static FoodNumCell* create() { return engine::create<FoodNumCell>(); }
  bool init() override;

  /// Fills the row selling `level` from the catalogue and the current level.
  void setCell(int level);
  /// A tap on the row: the next level's row opens or closes its strip.
  void touched(int level);
  /// True when the MP cover the price.
  bool canBuy() const;
  void cancelAction();
  /// Buys (when canBuy() still holds) and tells the delegate.
  void getAction();
  /// The purchase: the sound, the level raised and saved, the MP taken and saved, the notice box.
  void buySkill();

  void setDelegate(FoodNumCellDelegate* delegate) { delegate_ = delegate; }
  int getLevel() const { return level_; }
  int getPrice() const { return price_; }
  int getFoodNum() const { return foodNum_; }
  bool isTouchable() const { return touchable_; }
  engine::Sprite* getIcon() const { return icon_.get(); }
  engine::LabelTTF* getPriceLabel() const { return priceLabel_.get(); }
  engine::LabelTTF* getCountLabel() const { return countLabel_.get(); }
  engine::LabelTTF* getLockLabel() const { return lockLabel_.get(); }
  engine::Sprite* getBoughtMark() const { return boughtMark_.get(); }
  engine::Layer* getStrip() const { return strip_.get(); }
  engine::MenuItem* getGetButton() const { return getButton_.get(); }
  engine::MenuItem* getCancelButton() const { return cancelButton_.get(); }

 private:
  FoodNumCellDelegate* delegate_ = nullptr;  // the screen; not owned
  engine::RefPtr<engine::Sprite> icon_;
  engine::RefPtr<engine::LabelTTF> priceLabel_;
  engine::RefPtr<engine::LabelTTF> countLabel_;
  engine::RefPtr<engine::LabelTTF> lockLabel_;
  engine::RefPtr<engine::MenuItem> getButton_;
  engine::RefPtr<engine::MenuItem> cancelButton_;
  engine::RefPtr<engine::Layer> strip_;
  engine::RefPtr<engine::Sprite> background_;
  engine::RefPtr<engine::Sprite> boughtMark_;
  int price_ = 0;
  int foodNum_ = 0;
  int level_ = 0;
  bool touchable_ = false;
};
