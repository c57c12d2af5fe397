#include "shop/SkillCell.h"

#include <cmath>

#include "engine/texture.h"
#include "host/AlertNativeBridge.h"
#include "master/DeathBonusList.h"
#include "master/EventManager.h"
#include "master/EventModel.h"
#include "master/FoodManager.h"
#include "master/FoodModel.h"
#include "master/PowerUpEventList.h"
#include "master/PowerUpFoodList.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "shop/ShopParts.h"
#include "sound/SoundManager.h"
#include "ui/LabelResize.h"

namespace {

// Places in the 640 x 200 row (centres) and font sizes.
constexpr engine::Vec2 kIconPosition{104, 100};
constexpr engine::Vec2 kCommentPosition{358, 80};
constexpr engine::Vec2 kWeightPosition{480, 130};
constexpr engine::Vec2 kNamePosition{294, 128};
constexpr engine::Vec2 kPricePosition{302, 78};
constexpr float kCommentFontSize = 30;
constexpr float kWeightFontSize = 36;
constexpr float kNameFontSize = 36;
constexpr float kPriceFontSize = 38;
// Units kept free between the name's right end and the weight's left end: a long name is shrunk
// so the two never run into each other.
constexpr float kNameWeightGap = 8;
// A comment of two lines does not fit round its centre under the name: it hangs this far below
// the name's foot instead, shrunk only when it would reach below the row's floor.
constexpr float kCommentNameGap = 4;
constexpr float kCommentFloor = 14;
// Font sizes at or below this are not tried when shrinking the comment to its height.
constexpr float kSmallestCommentSize = 12;

// Lowers the label's font one whole size at a time until it is at most `maxHeight` tall.
void shrinkToHeight(engine::LabelTTF* label, float maxHeight) {
  float size = std::floor(label->getFontSize());
  while (label->getContentSize().height > maxHeight && size > kSmallestCommentSize) {
    size -= 1;
    label->setFontSize(size);
  }
}
// Every icon keeps the size of this one; only its texture changes.
constexpr const char* kIconSizeImage = "skill_detail_live_icon_1-hd.png";

std::string iconImage(int kind, int id) {
  const char* base = kind == SkillCell::kFoodKind ? "skill_detail_food_icon_" : "skill_detail_live_icon_";
  return base + std::to_string(id) + "-hd.png";
}

}  // namespace

bool SkillCell::init() {
  if (!engine::Layer::init()) return false;
  background_ = shop::addRowBackground(this);
  icon_ = engine::Sprite::create(kIconSizeImage);
  if (icon_) {
    icon_->setPosition(kIconPosition);
    addChild(icon_);
  }
  commentLabel_ = shop::addRowLabel(this, kCommentFontSize, kCommentPosition);
  weightLabel_ = shop::addRowLabel(this, kWeightFontSize, kWeightPosition);
  nameLabel_ = shop::addRowLabel(this, kNameFontSize, kNamePosition);
  priceLabel_ = shop::addRowLabel(this, kPriceFontSize, kPricePosition, shop::kPriceColor);
  const shop::ConfirmStrip strip = shop::addConfirmStrip(this, [this] { cancelAction(); }, [this] { getAction(); });
  strip_ = strip.layer;
  cancelButton_ = strip.cancel;
  getButton_ = strip.get;
  return nameLabel_ && commentLabel_ && weightLabel_ && priceLabel_ && strip_;
}

void SkillCell::setCell(int skillId, int kind) {
  kind_ = kind;
  GameData* data = GameData::sharedInstance();
  std::string name, comment;
  int baseWeight = 0;
  if (kind == kFoodKind) {
    PowerUpFoodList* list = PowerUpFoodList::getInstance();
    id_ = list->getFoodIdFromSkillId(skillId);
    price_ = list->getPriceFromId(skillId);
    name = list->getSkillNameWithId(skillId);
    comment = list->getSkillMaxCommentWithId(skillId);
    unlocked_ = data->getFoodIsUnlockFromID(id_);
    if (FoodModel* food = FoodManager::getInstance()->getObjectWithId(id_)) baseWeight = food->getIncreaseWeight();
  } else {
    PowerUpEventList* list = PowerUpEventList::getInstanc();
    id_ = skillId;
    price_ = list->getPriceFromId(id_);
    name = list->getSkillNameWithId(id_);
    comment = list->getSkillMaxCommentWithId(id_);
    unlocked_ = data->getEventIsUnlockFromID(id_);
    if (EventModel* event = EventManager::getInstance()->getObjectWithId(id_)) baseWeight = event->getRewardWeight();
  }
  TolpiManager* tolpi = TolpiManager::getInstance();
  weightText_ = tolpi->getWeightStringWithWeight(
      static_cast<int>(static_cast<float>(baseWeight) * DeathBonusList::sharedInstance()->getBonus()));
  nameLabel_->setString(name);
  setSkillMaxLabelWithText(comment);
  setIconImage();

  commentLabel_->setVisible(unlocked_);
  priceLabel_->setVisible(!unlocked_);
  touchable_ = !unlocked_;
  priceLabel_->setString(std::to_string(price_) + " MP");
  weightLabel_->setString("+" + weightText_ + "kg");
  if (getButton_) getButton_->setVisible(canBuy());
  LabelResize::shrinkFontSizeToFitWidth(commentLabel_.get(), kCommentMaxWidth);
  const float nameFoot = kNamePosition.y - nameLabel_->getContentSize().height / 2;
  const float commentTop = nameFoot - kCommentNameGap;
  shrinkToHeight(commentLabel_.get(), commentTop - kCommentFloor);
  const float half = commentLabel_->getContentSize().height / 2;
  commentLabel_->setPosition(kCommentPosition.x, std::fmin(kCommentPosition.y, commentTop - half));
  const float weightLeft = kWeightPosition.x - weightLabel_->getContentSize().width / 2;
  LabelResize::shrinkFontSizeToFitWidth(nameLabel_.get(), 2 * (weightLeft - kNameWeightGap - kNamePosition.x));
}

void SkillCell::touched(int) {
  if (touchable_) strip_->setVisible(true);
}

bool SkillCell::canBuy() const { return TolpiManager::getInstance()->getMp() >= price_; }

void SkillCell::cancelAction() { strip_->setVisible(false); }

void SkillCell::getAction() {
  if (!canBuy()) return;
  engine::RefPtr<SkillCell> self(this);  // the delegate's reload removes this row
  strip_->setVisible(false);
  buySkill();
  if (delegate_) delegate_->didGetSkill();
}

void SkillCell::buySkill() {
  SoundManager::playSEUp();
  TolpiManager* tolpi = TolpiManager::getInstance();
  tolpi->setMp(tolpi->getMp() - price_);
  tolpi->saveMp();
  std::string message;
  if (kind_ == kFoodKind) {
    GameData::sharedInstance()->setFoodIsUnlockWithID(id_, true);
    FoodManager::getInstance()->refresh();
    message = nameLabel_->getString() + "が出現するようになりました！";
  } else {
    GameData::sharedInstance()->setEventIsUnlockWithID(id_, true);
    EventManager::getInstance()->refresh();
    message = nameLabel_->getString() + "に行けるようになりました！";
  }
  AlertNativeBridge::showAlert(shop::kPurchaseAlertTag, shop::kPurchaseTitle, message, shop::kOkButton);
}

void SkillCell::setIconImage() {
  if (!icon_) return;
  if (engine::Texture* texture = engine::TextureCache::instance().addImage(iconImage(kind_, id_))) {
    icon_->setTexture(texture);
  }
}

void SkillCell::setSkillMaxLabelWithText(const std::string& text) { commentLabel_->setString("\"" + text + "\""); }
