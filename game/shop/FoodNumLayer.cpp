/*
 * Runs the food-count screen as data source and delegate of its own table, and as the delegate of
 * the rows it creates. The table asks for a row by index, the index becomes a level, and touches
 * are passed on to that row. A completed buy comes back through didGetSkill(), which refreshes the
 * MP label and rebuilds the list.
 */
#include "shop/FoodNumLayer.h"

#include "engine/director.h"
#include "host/AdNativeBridge.h"
#include "master/PowerUpFoodNumList.h"
#include "shop/FoodNumCell.h"
#include "shop/ShopParts.h"

bool FoodNumLayer::init() {
  if (!initScreen(kScreenColor, Buttons::BackAndClose)) return false;
  mpLabel_ = shop::addHeaderParts(this);
  const float bannerHeight = shop::addBanner(this, "skill_detail_mount_img-hd.png");
  const float top = engine::Director::instance().getWinSize().height - getHeaderHeight() - bannerHeight;
  table_ = shop::addListTable(this, this, this, top);
  return table_ != nullptr;
}

void FoodNumLayer::didGetSkill(int) {
  // The label is outside the table, so the reload below would not update it.
  shop::showCurrentMP(mpLabel_.get());
  shop::reloadKeepingOffset(table_.get());
}

void FoodNumLayer::onEnterTransitionDidFinish() {
  PushedScreenLayer::onEnterTransitionDidFinish();
  shop::showCurrentMP(mpLabel_.get());
  AdNativeBridge::hideBannerAd();
  AdNativeBridge::hideLibAppliproBanner();
  AdNativeBridge::hidePowerupAppliproBanner();
  AdNativeBridge::hideGFIcon();
}

engine::Size FoodNumLayer::cellSizeForTable(engine::TableView*) {
  return engine::Size(shop::kRowWidth, shop::kRowHeight);
}

std::size_t FoodNumLayer::numberOfCellsInTableView(engine::TableView*) {
  // Level 1 is not sold: a catalogue of 10 levels gives 9 rows, for levels 2 to 10, and a
  // catalogue of 1 gives none.
  const int count = PowerUpFoodNumList::getInstance()->getCount() - (kFirstLevelOnSale - 1);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

engine::TableViewCell* FoodNumLayer::tableCellAtIndex(engine::TableView*, std::size_t idx) {
  engine::TableViewCell* cell = engine::TableViewCell::create();
  if (FoodNumCell* row = FoodNumCell::create()) {
    row->setPosition(0, 0);
    row->setCell(static_cast<int>(idx) + kFirstLevelOnSale);
    row->setDelegate(this);
    cell->addChild(row, 0, kCellTag);
  }
  return cell;
}

void FoodNumLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  // The cast gives null when tableCellAtIndex() could not build the row and left the cell empty.
  if (auto* row = dynamic_cast<FoodNumCell*>(cell->getChildByTag(kCellTag))) {
    row->touched(static_cast<int>(cell->getIdx()) + kFirstLevelOnSale);
  }
}
