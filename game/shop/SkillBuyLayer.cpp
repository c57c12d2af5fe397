/*
 * Runs both power-up lists with one screen class, the kind given at construction choosing the
 * banner, the catalogue that is counted and the way each row is filled. The screen serves its own
 * table as data source and delegate, and hands touches to the row inside the touched cell. A row
 * reports its purchase through didGetSkill(), which renews the MP label and rebuilds the rows.
 */
#include "shop/SkillBuyLayer.h"

#include "engine/director.h"
#include "engine/log.h"
#include "host/AdNativeBridge.h"
#include "master/PowerUpEventList.h"
#include "master/PowerUpFoodList.h"
#include "shop/ShopParts.h"
#include "shop/SkillCell.h"

engine::Scene* SkillBuyLayer::scene(void* kind) {
  if (!kind) {
    engine::logMessage(engine::LogLevel::Warn, "shop", "no list kind given; no power-up list");
    return nullptr;
  }
  // The int is copied into the new screen, so the caller's variable need not outlive this call.
  return sceneOf(engine::create<SkillBuyLayer>(*static_cast<const int*>(kind)));
}

bool SkillBuyLayer::init() {
  if (!initScreen(kScreenColor, Buttons::BackAndClose)) return false;
  mpLabel_ = shop::addHeaderParts(this);
  // Any kind other than kFoodList is shown as the adventure list, here and in the row count.
  const float bannerHeight =
      shop::addBanner(this, kind_ == kFoodList ? "skill_detail_food_img-hd.png" : "skill_detail_live_img-hd.png");
  // For example, a window 1136 high with a header of 88 and a banner of 200 leaves 848 for the
  // table.
  const float top = engine::Director::instance().getWinSize().height - getHeaderHeight() - bannerHeight;
  table_ = shop::addListTable(this, this, this, top);
  return table_ != nullptr;
}

void SkillBuyLayer::setCurrentMPLabel() { shop::showCurrentMP(mpLabel_.get()); }

void SkillBuyLayer::didGetSkill() {
  setCurrentMPLabel();
  // This destroys the table's current rows, including the one making this call, which holds a
  // reference to itself until it returns.
  shop::reloadKeepingOffset(table_.get());
}

void SkillBuyLayer::onEnterTransitionDidFinish() {
  PushedScreenLayer::onEnterTransitionDidFinish();
  setCurrentMPLabel();
  AdNativeBridge::hidePowerupAppliproBanner();
  AdNativeBridge::hideBannerAd();
  AdNativeBridge::hideLibAppliproBanner();
  AdNativeBridge::hideGFIcon();
}

engine::Size SkillBuyLayer::cellSizeForTable(engine::TableView*) {
  return engine::Size(shop::kRowWidth, shop::kRowHeight);
}

std::size_t SkillBuyLayer::numberOfCellsInTableView(engine::TableView*) {
  const int count =
      kind_ == kFoodList ? PowerUpFoodList::getInstance()->getCount() : PowerUpEventList::getInstanc()->getCount();
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

engine::TableViewCell* SkillBuyLayer::tableCellAtIndex(engine::TableView*, std::size_t idx) {
  engine::TableViewCell* cell = engine::TableViewCell::create();
  if (SkillCell* row = SkillCell::create()) {
    row->setPosition(0, 0);
    // Skill ids start at 1 and table indexes at 0, so the first row shows skill 1.
    row->setCell(static_cast<int>(idx) + 1, kind_);
    row->setDelegate(this);
    cell->addChild(row, 0, kCellTag);
  }
  return cell;
}

void SkillBuyLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  if (auto* row = dynamic_cast<SkillCell*>(cell->getChildByTag(kCellTag))) {
    row->touched(static_cast<int>(cell->getIdx()) + 1);
  }
}
