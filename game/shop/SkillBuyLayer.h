#pragma once
// A power-up list: the adventure power-ups (kind 0) or the food power-ups (kind 1), one
// SkillCell per catalogue row under the list's banner, scrolled by dragging (and the mouse wheel).
// Back (button or back key) returns to the power-up menu, close to the home screen.
//
// Rows are never reused: each row is built afresh whenever it comes into view, and every row
// after a buy, which closes every strip and shows the bought row as bought; the list stays at the
// offset it had. The MP label is set when the entry has finished and after each buy. Entering
// tells the host to hide the power-up wall banner, the banner, the library wall banner and the
// GF icon, in that order.
#include <cstddef>

#include "engine/label.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/table_view.h"
#include "shop/SkillCellDelegate.h"
#include "ui/PushedScreenLayer.h"

class SkillBuyLayer : public PushedScreenLayer,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate,
                      public SkillCellDelegate {
 public:
  /// List kinds (the row kinds of SkillCell).
  static constexpr int kAdventureList = 0;
  static constexpr int kFoodList = 1;
  /// The tag of the SkillCell inside each table cell.
  static constexpr int kCellTag = 10;

  /// A new scene holding a new list of the kind `kind` points to (an int, read now); null (logged)
  /// when `kind` is null or the list cannot be built.
  static engine::Scene* scene(void* kind);

  explicit SkillBuyLayer(int kind) : kind_(kind) {}
  bool init() override;

  /// The MP label := "%dpt" with the current MP.
  void setCurrentMPLabel();
  void didGetSkill() override;

  void onEnterTransitionDidFinish() override;

  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, std::size_t idx) override;
  std::size_t numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

  int getKind() const { return kind_; }
  engine::TableView* getTable() const { return table_.get(); }
  engine::LabelTTF* getMPLabel() const { return mpLabel_.get(); }

 private:
  engine::RefPtr<engine::LabelTTF> mpLabel_;
  engine::RefPtr<engine::TableView> table_;
  const int kind_;
};
