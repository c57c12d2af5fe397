/*
 * Lays out the evolution collection as fixed slots in a scrolling area and opens a rank's popup
 * from them. Slot i takes its look from kSlots and its rank id from kSlotIds, and the arrays of
 * buttons, pictures and names use the same index, so both tables must keep the same order. init
 * builds the slots with their blank look, then setUnlock fills in those the save knows as reached.
 * While the popup is open the slots and the header buttons are off, until closeDetailView turns
 * them on again.
 */
#include "collection/ScaleViewLayer.h"

#include <algorithm>
#include <string>

#include "collection/CollectionLabels.h"
#include "engine/director.h"
#include "host/AdNativeBridge.h"
#include "master/TolpiList.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "ui/Fonts.h"

namespace {

constexpr const char* kCollectionHeaderImage = "status_detail_scale_header@2x.png";
constexpr float kCollectionHeaderY = 968;
constexpr engine::Vec2 kPercentageCentre{514, 988};
constexpr engine::Vec2 kMaxWeightCentre{514, 945};
constexpr float kNameFontSize = 34;
// The popup draws over everything else.
constexpr int kDetailZOrder = 10;
// A slot's look and place in the 884-high content; x < 0 stands for the window's middle.
struct Slot {
  const char* cell;       // the button's picture
  const char* blank;      // the picture before the rank is reached
  bool large;             // reached pictures named with "_l"
  engine::Vec2 button;    // centre of the button
  bool pictureAtCentre;   // else at kSmallPicture in the button
  float nameY;            // the name's centre, at the button's x
};
// init compares with exactly this value, so another negative x would be taken as a coordinate. In
// a 640-wide window it becomes 320.
constexpr float kMiddle = -1;
constexpr engine::Vec2 kSmallPicture{90, 67};
// Rows run from the top down: two rows of three slots, one large slot, then two. In the small
// slots the name sits 88 below the button's centre, as in 768 - 680 and 580 - 492.
constexpr std::array<Slot, 9> kSlots{{
    {"status_detail_bg_cell@2x.png", "status_detail_scale_icon_0@2x.png", false, {120, 768}, false, 680},
    {"status_detail_bg_cell@2x.png", "status_detail_scale_icon_0@2x.png", false, {kMiddle, 768}, false, 680},
    {"status_detail_bg_cell@2x.png", "status_detail_scale_icon_0@2x.png", false, {520, 768}, false, 680},
    {"status_detail_bg_cell@2x.png", "status_detail_scale_icon_0@2x.png", false, {120, 580}, false, 492},
    {"status_detail_bg_cell@2x.png", "status_detail_scale_icon_0@2x.png", false, {kMiddle, 580}, false, 492},
    {"status_detail_bg_cell@2x.png", "status_detail_scale_icon_0@2x.png", false, {520, 580}, false, 492},
    {"status_detail_bg_cell_l@2x.png", "status_detail_scale_icon_0_l@2x.png", true, {kMiddle, 366}, true, 248},
    {"status_detail_bg_cell_m@2x.png", "status_detail_scale_icon_0_m@2x.png", true, {172, 128}, true, 36},
    {"status_detail_bg_cell_m@2x.png", "status_detail_scale_icon_0_m@2x.png", true, {468, 128}, true, 36},
}};

std::string reachedPicture(int id, bool large) {
  return "status_detail_scale_icon_" + std::to_string(id) + (large ? "_l" : "") + "@2x.png";
}

}  // namespace

int ScaleViewLayer::slotOf(int id) {
  for (std::size_t i = 0; i < kSlotIds.size(); ++i) {
    if (kSlotIds[i] == id) return static_cast<int>(i);
  }
  // -1 marks an id without a slot; the three getters below turn it into null before it can be used
  // as an index.
  return -1;
}

engine::MenuItemSprite* ScaleViewLayer::getButtonFromLebel(int id) const {
  const int slot = slotOf(id);
  return slot < 0 ? nullptr : buttons_[static_cast<std::size_t>(slot)].get();
}

engine::Sprite* ScaleViewLayer::getIconImageViewFromLebel(int id) const {
  const int slot = slotOf(id);
  return slot < 0 ? nullptr : pictures_[static_cast<std::size_t>(slot)].get();
}

engine::LabelTTF* ScaleViewLayer::getNameLabelViewFromLebel(int id) const {
  const int slot = slotOf(id);
  return slot < 0 ? nullptr : names_[static_cast<std::size_t>(slot)].get();
}

bool ScaleViewLayer::init() {
  if (!initScreen(kScreenColor, Buttons::BackAndClose)) return false;
  if (getBackMenu()) getBackMenu()->setTag(kBackMenuTag);
  if (getCloseMenu()) getCloseMenu()->setTag(kCloseMenuTag);
  const engine::Size win = engine::Director::instance().getWinSize();
  // The list fills the window under the two headers, and never reaches into the collection
  // header, whatever the heights of the pictures.
  float listHeight = win.height - getHeaderHeight();
  if (engine::Sprite* header = engine::Sprite::create(kCollectionHeaderImage)) {
    header->setPosition(win.width / 2, kCollectionHeaderY);
    const float height = header->getContentSize().height;
    // The second value is the header picture's lower edge: a height of 100 gives 968 - 50 = 918,
    // the most the list may reach.
    listHeight = std::min(listHeight - height, kCollectionHeaderY - height / 2);
    addChild(header);
  }
  percentage_ = collection::addValueLabel(this, "", kPercentageCentre.x, kPercentageCentre.y);
  maxWeight_ = collection::addValueLabel(this, "", kMaxWeightCentre.x, kMaxWeightCentre.y);

  engine::Node* content = engine::Node::create();
  content->setContentSize(engine::Size(win.width, kContentHeight));
  menu_ = engine::Menu::create();
  menu_->setPosition(0, 0);
  menu_->setTouchPriority(kSlotTouchPriority);
  content->addChild(menu_);
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    const Slot& slot = kSlots[i];
    const float x = slot.button.x == kMiddle ? win.width / 2 : slot.button.x;
    engine::Sprite* normal = engine::Sprite::create(slot.cell);
    engine::Sprite* pressed = engine::Sprite::create(slot.cell);
    // Without its cell picture a slot gets no button and no rank picture, and both entries stay
    // null, but its name is still added.
    if (normal && pressed) {
      engine::MenuItemSprite* button =
          engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { detailAction(sender); });
      // The tag is how detailAction finds the rank of a pressed button.
      button->setTag(kSlotIds[i]);
      button->setPosition(x, slot.button.y);
      menu_->addChild(button);
      buttons_[i] = button;
      if (engine::Sprite* picture = engine::Sprite::create(slot.blank)) {
        const engine::Size size = button->getContentSize();
        picture->setPosition(slot.pictureAtCentre ? engine::Vec2(size.width / 2, size.height / 2) : kSmallPicture);
        button->addChild(picture);
        pictures_[i] = picture;
      }
    }
    engine::LabelTTF* name = engine::LabelTTF::create("???", ui::kPixelFont, kNameFontSize);
    name->setColor(collection::kValueColor);
    name->setPosition(x, slot.nameY);
    content->addChild(name);
    names_[i] = name;
  }
  scroll_ = engine::ScrollView::create(
      engine::Size(win.width, listHeight), content);
  if (scroll_) {
    scroll_->setDirection(engine::ScrollViewDirection::Vertical);
    scroll_->setContainerSize(engine::Size(win.width, kContentHeight));
    scroll_->setPosition(0, 0);
    scroll_->setContentOffset(engine::Vec2(0, 0));
    scroll_->setTouchPriority(kControlTouchPriority);
    addChild(scroll_);
  }

  detail_ = ScaleDetailView::create();
  if (detail_) {
    detail_->setDelegate(this);
    detail_->setPosition(0, 0);
    detail_->setVisible(false);
    addChild(detail_, kDetailZOrder);
  }
  // Both write into the labels and arrays filled above, so they come last.
  setStatus();
  setUnlock();
  return true;
}

// Done on entering and not in init, so it also happens when a screen already built comes back on
// show.
void ScaleViewLayer::onEnter() {
  PushedScreenLayer::onEnter();
  AdNativeBridge::hidePowerupAppliproBanner();
  AdNativeBridge::hideBannerAd();
  AdNativeBridge::hideLibAppliproBanner();
  AdNativeBridge::hideGFIcon();
}

void ScaleViewLayer::setStatus() {
  TolpiManager* tolpi = TolpiManager::getInstance();
  if (maxWeight_) maxWeight_->setString(tolpi->getMaxWeightString() + "kg");
  if (percentage_) percentage_->setString(tolpi->getLevelCompletePercentage() + "%");
}

void ScaleViewLayer::setUnlock() {
  const int count = TolpiList::getInstance()->getTolpiCount();
  GameData* data = GameData::sharedInstance();
  // i counts from 1 while the arrays count from 0. The double limit covers a rank list longer or
  // shorter than the slots: with 5 ranks, the slots from the sixth on keep their blank look.
  for (int i = 1; i <= count && i <= static_cast<int>(kSlotIds.size()); ++i) {
    const std::size_t slot = static_cast<std::size_t>(i - 1);
    const int id = kSlotIds[slot];
    const bool reached = data->getTolpiDataFromID(id);
    // Both outcomes are written, so a repeated call can change a slot either way.
    collection::changePictureKeepingSize(pictures_[slot].get(),
                                         reached ? reachedPicture(id, kSlots[slot].large) : kSlots[slot].blank);
    if (names_[slot]) {
      names_[slot]->setString(reached ? TolpiList::getInstance()->getRankNameFromLevel(id) : "???");
      names_[slot]->setColor(collection::kValueColor);
    }
    if (buttons_[slot]) buttons_[slot]->setEnabled(reached);
  }
}

void ScaleViewLayer::detailAction(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  const int id = button->getTag();
  // modifyMenu(true) enables the buttons whatever the save says, so after a popup has closed this
  // test is what keeps an unreached rank from opening.
  if (!GameData::sharedInstance()->getTolpiDataFromID(id)) return;
  const engine::Value* entry = TolpiList::getInstance()->getDicFromId(id);
  if (!entry || !detail_) return;
  // Nothing is switched off until the checks have passed: returning after this step without a
  // popup would leave the slots dead, with no close button to revive them.
  modifyMenu(false);
  detail_->initTolpiData(*entry);
  detail_->setVisible(true);
  setBtnEnabled(false);
}

void ScaleViewLayer::modifyMenu(bool enabled) {
  for (auto& button : buttons_) {
    if (button) button->setEnabled(enabled);
  }
}

void ScaleViewLayer::setBtnEnabled(bool enabled) { setHeaderButtonsEnabled(enabled); }

void ScaleViewLayer::closeDetailView() {
  // The counterpart of detailAction: leaving out either switch would keep the slots or the header
  // buttons dead.
  modifyMenu(true);
  if (detail_) detail_->setVisible(false);
  setBtnEnabled(true);
}
