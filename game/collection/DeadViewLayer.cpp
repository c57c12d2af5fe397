/*
 * Puts the grid screen together and passes events between its parts. The table asks this class for
 * rows, and each row is filled with DeadViewCell tiles. A touched tile reports its index through
 * the notification centre; didTouchedCell checks it against the catalogue and the save, then fills
 * and shows the popup, which answers through closeDetailView and shareWithMessage. setStatus has
 * to run before checkNewDeath, because the announcement quotes the bonus stored there.
 */
#include "collection/DeadViewLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "collection/CollectionLabels.h"
#include "collection/DeadViewCell.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "host/AdNativeBridge.h"
#include "host/AlertNativeBridge.h"
#include "master/DeathBonusList.h"
#include "master/DeathList.h"
#include "master/MasterFile.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"
#include "share/ScreenShot.h"
#include "share/ScreenShotNativeBridge.h"

namespace {

constexpr const char* kTag = "collection";
constexpr const char* kCollectionHeaderImage = "status_detail_dead_header@2x.png";
constexpr const char* kBackgroundImage = "status_detail_bg@2x.png";
// Centres in design units.
constexpr float kCollectionHeaderY = 968;
constexpr engine::Vec2 kFoundCentre{514, 988};
constexpr engine::Vec2 kBonusCentre{514, 945};
// The tiles' left edges in a row: the first, and the step to the next.
constexpr float kFirstTileX = 40;
constexpr float kTileStep = 190;
// The popup draws over the table and the header.
constexpr int kDetailZOrder = 10;
// What the latest-cause record holds when no new cause was found.
constexpr int kNoNewDeath = 99999;

constexpr const char* kAnnouncementTitle = "新しい死因発見ボーナス！";

std::string announcement(const std::string& name, int bonusPercent) {
  return "[" + name + "]が「ステータス」に追加されたよ。 次のプレイから体重ボーナス＋" + std::to_string(bonusPercent) +
         "％ 体重が増えやすくなるよ！！";
}

}  // namespace

// The observer's callback captures this, so it has to go with the screen; otherwise a later touch
// notice would call into a destroyed object.
DeadViewLayer::~DeadViewLayer() { engine::NotificationCenter::instance().removeAllObservers(this); }

std::size_t DeadViewLayer::rowCount(int causes) {
  if (causes <= 0) return 0;
  // The cast to float keeps the fraction that integer division would drop: 7 causes / 3 = 2.33, so
  // 3 rows, the last with one tile.
  return static_cast<std::size_t>(std::ceil(static_cast<float>(causes) / kTilesPerRow));
}

std::string DeadViewLayer::bonusText(float factor) {
  // The factor is a multiplier: 1.25 becomes 125 - 100 = 25, shown as +25%. The cast drops any
  // fraction of a percent.
  return "+" + std::to_string(static_cast<int>(factor * 100.0f - 100.0f)) + "%";
}

std::string DeadViewLayer::foundText(float fraction) {
  // Cut, not rounded: 0.999 shows 99%, so a nearly full collection does not yet read 100%.
  return std::to_string(static_cast<int>(fraction * 100.0f)) + "%";
}

bool DeadViewLayer::init() {
  if (!initScreen(kScreenColor, Buttons::BackAndClose)) return false;
  if (getBackMenu()) getBackMenu()->setTag(kBackMenuTag);
  if (getCloseMenu()) getCloseMenu()->setTag(kCloseMenuTag);
  const engine::Size win = engine::Director::instance().getWinSize();
  if (engine::Sprite* background = engine::Sprite::create(kBackgroundImage)) {
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background);
  }
  // The list fills the window under the two headers, and never reaches into the collection
  // header, whatever the heights of the pictures.
  float listHeight = win.height - getHeaderHeight();
  if (engine::Sprite* header = engine::Sprite::create(kCollectionHeaderImage)) {
    header->setPosition(win.width / 2, kCollectionHeaderY);
    const float height = header->getContentSize().height;
    // Example: with a 1136-high window, a 90-high screen header and a 100-high picture here, the
    // first value is 1136 - 90 - 100 = 946, but the picture's lower edge is at 968 - 50 = 918, so
    // the list gets 918.
    listHeight = std::min(listHeight - height, kCollectionHeaderY - height / 2);
    addChild(header);
  }
  found_ = collection::addValueLabel(this, "", kFoundCentre.x, kFoundCentre.y);
  bonus_ = collection::addValueLabel(this, "", kBonusCentre.x, kBonusCentre.y);

  table_ = engine::TableView::create(
      this, engine::Size(win.width, listHeight));
  if (table_) {
    table_->setDirection(engine::ScrollViewDirection::Vertical);
    table_->setDelegate(this);
    table_->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    table_->setPosition(0, 0);
    table_->setTouchPriority(kControlTouchPriority);
    addChild(table_);
  }

  detail_ = DeadDetailViewLayer::create();
  if (detail_) {
    detail_->setDelegate(this);
    detail_->setPosition(0, 0);
    detail_->setVisible(false);
    addChild(detail_, kDetailZOrder);
  }

  engine::NotificationCenter::instance().addObserver(
      this, DeadViewCell::kTouchedNotification,
      [this](const engine::Notification& notification) { didTouchedCell(notification.text()); });

  setStatus();
  checkNewDeath();
  return true;
}

void DeadViewLayer::onEnter() {
  PushedScreenLayer::onEnter();
  AdNativeBridge::hidePowerupAppliproBanner();
  AdNativeBridge::hideBannerAd();
  AdNativeBridge::hideLibAppliproBanner();
  AdNativeBridge::hideGFIcon();
}

void DeadViewLayer::setStatus() {
  const float factor = DeathBonusList::sharedInstance()->getBonus();
  // The same sum as in bonusText, kept as a number so that the label and the announcement name the
  // same percentage.
  bonusPercent_ = static_cast<int>(factor * 100.0f - 100.0f);
  if (bonus_) bonus_->setString(bonusText(factor));
  if (found_) found_->setString(foundText(DeathList::sharedInstance()->getDeathUnlockPercent()));
}

void DeadViewLayer::checkNewDeath() {
  // The record is cleared by this read, before the lookup, so an id missing from the list is
  // logged once and not tried again.
  const int id = UserDefaultManager::getAndResetLatestDeathID();
  if (id == kNoNewDeath) return;
  const engine::Value* entry = DeathList::sharedInstance()->getDicFromID(id);
  if (!entry) {
    engine::logf(engine::LogLevel::Warn, kTag, "new death %d is not in the death list; not announced", id);
    return;
  }
  AlertNativeBridge::showAlert(kAnnouncementTag, kAnnouncementTitle,
                               announcement(MasterFile::textValue(*entry, "name_note"), bonusPercent_), "OK");
}

void DeadViewLayer::setBtnEnable(bool enabled) { setHeaderButtonsEnabled(enabled); }

void DeadViewLayer::didTouchedCell(const std::string& indexText) {
  char* end = nullptr;
  const long index = std::strtol(indexText.c_str(), &end, 10);
  // A text without a number leaves end at its start; without this check it would count as index 0.
  if (end == indexText.c_str()) return;
  const engine::Value* entry = DeathList::sharedInstance()->getDicFromIndex(static_cast<int>(index));
  // Unmet tiles post their index too, so they are turned away here.
  if (!entry || !GameData::sharedInstance()->getDeathDataFromID(MasterFile::intValue(*entry, "id"))) return;
  if (!detail_) return;
  detail_->openDetailDeadViewWithDeathIndex(static_cast<int>(index));
  detail_->setVisible(true);
  setBtnEnable(false);
}

void DeadViewLayer::closeDetailView() {
  if (detail_) detail_->setVisible(false);
  setBtnEnable(true);
}

// The picture argument goes unused because the screen capture is the image that gets shared.
void DeadViewLayer::shareWithMessage(std::string message, engine::Sprite* /*picture*/) {
  // A capture of the whole screen with the popup open; nothing is shared when the host cannot see it.
  const std::string path = ScreenShot::setScreeShotPath();
  if (!ScreenShotNativeBridge::hasFileExists(path)) {
    engine::logMessage(engine::LogLevel::Warn, kTag, "share: no screenshot of the death collection, nothing shared");
    return;
  }
  ScreenShotNativeBridge::shareToSNS(message, path);
}

engine::Size DeadViewLayer::cellSizeForTable(engine::TableView* /*table*/) {
  return engine::Size(kRowWidth, kRowHeight);
}

std::size_t DeadViewLayer::numberOfCellsInTableView(engine::TableView* /*table*/) {
  return rowCount(DeathList::sharedInstance()->getCount());
}

engine::TableViewCell* DeadViewLayer::tableCellAtIndex(engine::TableView* /*table*/, std::size_t idx) {
  // Rows are small and few: a new one each time keeps the tiles' observers simple.
  engine::TableViewCell* cell = engine::TableViewCell::create();
  const int causes = DeathList::sharedInstance()->getCount();
  // Row 2 starts at cause 6; with 7 causes the loop makes one tile and stops.
  const int first = static_cast<int>(idx) * kTilesPerRow;
  for (int k = 0; k < kTilesPerRow && first + k < causes; ++k) {
    DeadViewCell* tile = DeadViewCell::create();
    if (!tile) continue;
    tile->setCellData(first + k);
    // Placed by k, so a tile that could not be made leaves a gap instead of shifting the others;
    // the left edges are 40, 230 and 420.
    tile->setPosition(kFirstTileX + kTileStep * static_cast<float>(k), 0);
    cell->addChild(tile);
  }
  return cell;
}

// Left empty because touches are handled by each tile's own menu, not by the row.
void DeadViewLayer::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* /*cell*/) {}
