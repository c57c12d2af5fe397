#pragma once
// One row of a power-up list: an adventure (kind 0) or a food group (kind 1) to unlock with MP.
// A row is bought (its comment in double quotes, touches ignored), or for sale (its price; a
// touch opens the strip with cancel, and get when the MP cover the price). The state is fixed
// when the row is filled; the list builds every row afresh when it comes into view or reloads.
#include <string>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "shop/SkillCellDelegate.h"

class SkillCell : public engine::Layer {
 public:
  /// Row kinds.
  static constexpr int kAdventureKind = 0;
  static constexpr int kFoodKind = 1;
  /// The comment is shrunk to fit this many units.
  static constexpr float kCommentMaxWidth = 400;

  /// An empty row (labels empty, strip hidden); null when it cannot be built.
  static SkillCell* create() { return engine::create<SkillCell>(); }
  bool init() override;

  /// Fills the row for power-up `skillId` (from 1) of list `kind` from the catalogues and the
  /// saved flags.
  void setCell(int skillId, int kind);
  /// A tap on the row: opens the strip when the row is for sale.
  void touched(int skillId);
  /// True when the MP cover the price.
  bool canBuy() const;
  void cancelAction();
  /// Buys (when canBuy() still holds) and tells the delegate.
  void getAction();
  /// The purchase: the sound, the MP taken and saved, the flag saved, the catalogue refreshed,
  /// the notice box.
  void buySkill();
  void setIconImage();
  /// The comment label shows `text` in straight double quotes.
  void setSkillMaxLabelWithText(const std::string& text);

  void setDelegate(SkillCellDelegate* delegate) { delegate_ = delegate; }
  bool isUnlocked() const { return unlocked_; }
  bool isTouchable() const { return touchable_; }
  int getPrice() const { return price_; }
  int getId() const { return id_; }
  int getKind() const { return kind_; }
  const std::string& getWeightText() const { return weightText_; }
  engine::LabelTTF* getNameLabel() const { return nameLabel_.get(); }
  engine::LabelTTF* getCommentLabel() const { return commentLabel_.get(); }
  engine::LabelTTF* getWeightLabel() const { return weightLabel_.get(); }
  engine::LabelTTF* getPriceLabel() const { return priceLabel_.get(); }
  engine::Sprite* getIcon() const { return icon_.get(); }
  engine::Layer* getStrip() const { return strip_.get(); }
  engine::MenuItem* getCancelButton() const { return cancelButton_.get(); }
  engine::MenuItem* getGetButton() const { return getButton_.get(); }

 private:
  SkillCellDelegate* delegate_ = nullptr;  // the list; not owned
  bool unlocked_ = false;
  int price_ = 0;
  std::string weightText_;
  int id_ = 0;
  int kind_ = kAdventureKind;
  engine::RefPtr<engine::LabelTTF> nameLabel_;
  engine::RefPtr<engine::LabelTTF> commentLabel_;
  engine::RefPtr<engine::Sprite> icon_;
  engine::RefPtr<engine::Layer> strip_;
  engine::RefPtr<engine::MenuItem> cancelButton_;
  engine::RefPtr<engine::MenuItem> getButton_;
  engine::RefPtr<engine::LabelTTF> weightLabel_;
  engine::RefPtr<engine::Sprite> background_;
  engine::RefPtr<engine::LabelTTF> priceLabel_;
  bool touchable_ = false;
};
