#pragma once
// The food-count screen: one FoodNumCell per level above the first, bought in order with MP,
// scrolled by dragging (and the mouse wheel). Back (button or back key) returns to the power-up
// menu, close to the home screen.
//
// Rows are never reused: each is built afresh when it comes into view, and every row after a
// buy (the bought row shows its mark, the one above becomes next, every strip closes); the list
// stays at its offset. The MP label is set when the entry has finished and after each buy.
// Entering tells the host to hide the banner, the library and power-up wall banners and the GF
// icon, in that order.
#include <cstddef>

#include "engine/label.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/table_view.h"
#include "shop/FoodNumCellDelegate.h"
#include "ui/PushedScreenLayer.h"

class FoodNumLayer : public PushedScreenLayer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate,
                     public FoodNumCellDelegate {
 public:
  /// The tag of the FoodNumCell inside each table cell.
  static constexpr int kCellTag = 1;
  /// Row r sells this level plus r: the first level is the starting one.
  static constexpr int kFirstLevelOnSale = 2;

  /// A new scene holding a new screen; null when it cannot be built.
  static engine::Scene* scene() { return sceneOf(engine::create<FoodNumLayer>()); }
  bool init() override;

  void didGetSkill(int level) override;
  void onEnterTransitionDidFinish() override;

  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, std::size_t idx) override;
  std::size_t numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

  engine::TableView* getTable() const { return table_.get(); }
  engine::LabelTTF* getMPLabel() const { return mpLabel_.get(); }

 private:
  engine::RefPtr<engine::TableView> table_;
  engine::RefPtr<engine::LabelTTF> mpLabel_;
};
