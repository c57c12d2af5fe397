#pragma once
// One tile of the death collection (180 x 222 design units): the cause's icon, short name and
// the creature's chance of surviving it once the cause has been met; a blank icon and "???"
// before. Touching the icon posts kTouchedNotification with the tile's list index in decimal;
// the screen decides whether that opens anything.
#include <string>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class DeadViewCell : public engine::Layer {
 public:
  /// Posted by a touched tile; the payload is the list index as decimal text.
  static constexpr const char* kTouchedNotification = "NotifDeadDetailTouched";
  /// Touch priority of the tile's button: before the table and the screen.
  static constexpr int kTileTouchPriority = -240;
  /// The tile's area, design units.
  static constexpr float kWidth = 180;
  static constexpr float kHeight = 222;

  /// An empty tile.
  static DeadViewCell* create() { return engine::create<DeadViewCell>(); }
  bool init() override;

  /// Fills the tile for the cause at `index` in the death catalogue (0-based).
  void setCellData(int index);
  /// Posts kTouchedNotification with the index.
  void didTouch();

  /// The survival text of a met cause by its id: foods and the other causes have fixed chances,
  /// an adventure's follows that adventure's current death level.
  static std::string survivalText(int deathId);

  int getIndex() const { return index_; }
  engine::LabelTTF* getNameLabel() const { return name_.get(); }
  engine::LabelTTF* getSurvivalLabel() const { return survival_.get(); }
  engine::Sprite* getIcon() const { return icon_.get(); }
  /// The menu of the tile's touch area.
  engine::Menu* getMenu() const { return menu_.get(); }

 private:
  engine::RefPtr<engine::LabelTTF> name_;
  engine::RefPtr<engine::LabelTTF> survival_;
  engine::RefPtr<engine::Sprite> icon_;
  engine::RefPtr<engine::Menu> menu_;
  int index_ = -1;
};
