/*
 * Builds one sale row for a food-count level and carries out its purchase. init() creates the
 * parts once; setCell() then compares the row's level with the player's current one to choose
 * which parts show. A touch on the next level's row toggles the confirmation strip, whose get
 * button leads through getAction() to buySkill() and then to the delegate. Price, food count and
 * touch state come from setCell(), so it must run before touches or purchases.
 */
#include "shop/FoodNumCell.h"

#include <string>

#include "engine/texture.h"
#include "host/AlertNativeBridge.h"
#include "master/PowerUpFoodNumList.h"
#include "rules/TolpiManager.h"
#include "shop/ShopParts.h"
#include "sound/SoundManager.h"

namespace {

// Places in the 640 x 200 row (centres) and font sizes.
constexpr engine::Vec2 kIconPosition{92, 96};
constexpr engine::Vec2 kCountPosition{346, 116};
constexpr engine::Vec2 kPricePosition{346, 72};
constexpr engine::Vec2 kLockPosition{360, 96};
constexpr engine::Vec2 kBoughtPosition{340, 100};
constexpr float kCountFontSize = 34;
constexpr float kPriceFontSize = 34;
constexpr float kLockFontSize = 38;
// Every level icon keeps the size of the first one; only its texture changes.
constexpr const char* kIconSizeImage = "skill_detail_mount_icon_level1-hd.png";
constexpr const char* kBoughtImage = "skill_detail_mount_label_get-hd.png";

}  // namespace

bool FoodNumCell::init() {
  if (!engine::Layer::init()) return false;
  background_ = shop::addRowBackground(this);
  icon_ = engine::Sprite::create(kIconSizeImage);
  if (icon_) {
    icon_->setPosition(kIconPosition);
    addChild(icon_);
  }
  countLabel_ = shop::addRowLabel(this, kCountFontSize, kCountPosition);
  priceLabel_ = shop::addRowLabel(this, kPriceFontSize, kPricePosition, shop::kPriceColor);
  lockLabel_ = shop::addRowLabel(this, kLockFontSize, kLockPosition);
  boughtMark_ = engine::Sprite::create(kBoughtImage);
  if (boughtMark_) {
    boughtMark_->setPosition(kBoughtPosition);
    boughtMark_->setVisible(false);
    addChild(boughtMark_);
  }
  const shop::ConfirmStrip strip = shop::addConfirmStrip(this, [this] { cancelAction(); }, [this] { getAction(); });
  strip_ = strip.layer;
  cancelButton_ = strip.cancel;
  getButton_ = strip.get;
  // Missing pictures are tolerated through null checks, but the labels and the strip layer are
  // required because setCell() and touched() use them unchecked.
  return countLabel_ && priceLabel_ && lockLabel_ && strip_;
}

void FoodNumCell::setCell(int level) {
  level_ = level;
  const int current = TolpiManager::getInstance()->getFoodNumLevel();
  if (icon_) {
    const std::string image = "skill_detail_mount_icon_level" + std::to_string(level) + "-hd.png";
    // When the picture cannot be loaded, the icon keeps the texture it already has.
    if (engine::Texture* texture = engine::TextureCache::instance().addImage(image)) icon_->setTexture(texture);
  }
  PowerUpFoodNumList* list = PowerUpFoodNumList::getInstance();
  price_ = list->getPriceFromId(level);
  foodNum_ = list->getFoodNumFromId(level);
  countLabel_->setString("食べ物の数が" + std::to_string(foodNum_) + "個になる");

  // With a current level of 3, rows 2 and 3 are bought, row 4 is next, and row 5 is locked with a
  // text naming level 4.
  const bool bought = level <= current;
  const bool next = level == current + 1;
  priceLabel_->setVisible(next);
  countLabel_->setVisible(next);
  if (boughtMark_) boughtMark_->setVisible(bought);
  lockLabel_->setVisible(!bought && !next);
  if (!bought && !next) lockLabel_->setString("レベル" + std::to_string(level - 1) + "購入で開放");
  touchable_ = next;

  priceLabel_->setString(std::to_string(price_) + " MP");
  // Decided once per fill, so getAction() asks canBuy() again in case the MP have changed since.
  if (getButton_) getButton_->setVisible(canBuy());
}

void FoodNumCell::touched(int) {
  if (touchable_) strip_->setVisible(!strip_->isVisible());
}

bool FoodNumCell::canBuy() const { return TolpiManager::getInstance()->getMp() >= price_; }

void FoodNumCell::cancelAction() { strip_->setVisible(false); }

void FoodNumCell::getAction() {
  if (!canBuy()) return;
  engine::RefPtr<FoodNumCell> self(this);  // the delegate's reload removes this row
  strip_->setVisible(false);
  buySkill();
  // Comes last because the level and MP must already be updated when the screen rebuilds its rows
  // from them.
  if (delegate_) delegate_->didGetSkill(level_);
}

void FoodNumCell::buySkill() {
  SoundManager::playSEUp();
  TolpiManager* tolpi = TolpiManager::getInstance();
  // There is no check here: getAction() has made sure the result is not negative. With 500 MP and
  // a price of 120, 380 is stored.
  const int mp = tolpi->getMp() - price_;
  tolpi->setFoodNumLevel(tolpi->getFoodNumLevel() + 1);
  tolpi->saveFoodNumlevel();
  tolpi->setMp(mp);
  tolpi->saveMp();
  AlertNativeBridge::showAlert(shop::kPurchaseAlertTag, shop::kPurchaseTitle,
                               "食べ物の数が" + std::to_string(foodNum_) + "になりました！", shop::kOkButton);
}
