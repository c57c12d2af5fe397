/*
 * Builds one grid tile and switches it between the looks of a met and an unmet cause. init makes
 * the labels, the icon and a touch area on it; setCellData then looks the index up in the
 * catalogue and asks the save about that cause's id, which decides icon, name and survival text. A
 * touch only posts the stored index, so the tile needs no pointer to its screen.
 */
#include "collection/DeadViewCell.h"

#include "collection/CollectionLabels.h"
#include "engine/notification_center.h"
#include "master/DeathList.h"
#include "master/EventManager.h"
#include "master/MasterFile.h"
#include "master/PowerUpEventList.h"
#include "save/GameData.h"
#include "ui/Fonts.h"

namespace {

constexpr const char* kBackgroundImage = "status_detail_bg_cell@2x.png";
constexpr const char* kTouchImage = "clearRect.png";
constexpr const char* kUnmetIcon = "status_detail_dead_icon_0@2x.png";
constexpr const char* kUnmetName = "???";
// Centres in the tile, design units.
constexpr engine::Vec2 kBackgroundCentre{90, 150};
constexpr engine::Vec2 kNameCentre{90, 62};
constexpr engine::Vec2 kSurvivalCentre{90, 22};
constexpr float kFontSize = 20;
// Last ids of the adventure and the food deaths; from 201 to 300 the creature always survives,
// from 301 on never.
constexpr int kLastEventDeathId = 100;
constexpr int kLastFoodDeathId = 200;
constexpr int kLastSurvivedDeathId = 300;

std::string metIcon(int index) { return "status_detail_dead_icon_" + std::to_string(index + 1) + "@2x.png"; }

engine::LabelTTF* addLabel(engine::Node* parent, engine::Vec2 centre) {
  engine::LabelTTF* label = engine::LabelTTF::create("", ui::kPixelFont, kFontSize);
  label->setColor(engine::Color3B(0, 0, 0));
  label->setPosition(centre);
  parent->addChild(label);
  return label;
}

}  // namespace

bool DeadViewCell::init() {
  if (!engine::Layer::init()) return false;
  setContentSize(engine::Size(kWidth, kHeight));
  name_ = addLabel(this, kNameCentre);
  survival_ = addLabel(this, kSurvivalCentre);
  engine::Sprite* background = engine::Sprite::create(kBackgroundImage);
  // The labels already exist, so a missing background costs the icon and the touch area, but the
  // tile is still created.
  if (!background) return true;
  background->setPosition(kBackgroundCentre);
  addChild(background);
  icon_ = engine::Sprite::create(kUnmetIcon);
  if (!icon_) return true;
  const engine::Size size = background->getContentSize();
  icon_->setPosition(size.width / 2, size.height / 2);
  background->addChild(icon_);
  if (auto* area = engine::MenuItemImage::create(kTouchImage, kTouchImage, [this](engine::Ref*) { didTouch(); })) {
    area->setAnchorPoint(engine::Vec2(0, 0));
    area->setPosition(0, 0);
    // The touch area covers the icon whatever the size of the clear picture.
    const engine::Size iconSize = icon_->getContentSize();
    const engine::Size areaSize = area->getContentSize();
    // A picture without size would mean dividing by zero. An icon of 100 x 120 over a 10 x 20
    // picture gives the scales 10 and 6.
    if (areaSize.width > 0 && areaSize.height > 0)
      area->setScale(iconSize.width / areaSize.width, iconSize.height / areaSize.height);
    menu_ = engine::Menu::create({area});
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kTileTouchPriority);
    icon_->addChild(menu_);
  }
  return true;
}

std::string DeadViewCell::survivalText(int deathId) {
  // Tested from the highest range down, so each line needs one bound: 301 gives 0%, 300 gives
  // 100%, 200 gives 99.9%, and 100 goes on to the event lookup.
  if (deathId > kLastSurvivedDeathId) return "生存確率: 0%";
  if (deathId > kLastFoodDeathId) return "生存確率: 100%";
  if (deathId > kLastEventDeathId) return "生存確率: 99.9%";
  engine::RefPtr<EventModel> event = EventManager::getInstance()->getObjectWithDeathId(deathId);
  return "生存確率: " + PowerUpEventList::getInstanc()->getBeforePerWithId(event->getEventID()) + "%";
}

void DeadViewCell::setCellData(int index) {
  // Stored before the lookup, so an unmet tile also posts its own index when touched.
  index_ = index;
  const engine::Value* entry = DeathList::sharedInstance()->getDicFromIndex(index);
  const int id = entry ? MasterFile::intValue(*entry, "id") : 0;
  // The entry is tested first, since without one the id is just a filler 0.
  if (!entry || !GameData::sharedInstance()->getDeathDataFromID(id)) {
    collection::changePictureKeepingSize(icon_.get(), kUnmetIcon);
    if (name_) name_->setString(kUnmetName);
    if (survival_) survival_->setString("");
    return;
  }
  collection::changePictureKeepingSize(icon_.get(), metIcon(index));
  if (name_) name_->setString(MasterFile::textValue(*entry, "name_note"));
  if (survival_) survival_->setString(survivalText(id));
}

void DeadViewCell::didTouch() {
  engine::NotificationCenter::instance().post(kTouchedNotification, std::to_string(index_));
}
