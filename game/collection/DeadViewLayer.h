#pragma once
// The death collection: every cause of the death catalogue as a grid of tiles, three to a row,
// in a table under the header, which shows the share of causes found and the weight bonus they
// give every later generation. Pushed by the status screen; back (button or back key) returns
// there, close goes to the home screen.
//
// Built once: the header labels are computed and a cause found since the last visit is
// announced (once) when the screen is made. Touching a found cause fills and shows the detail
// popup above the tiles and turns the header buttons off until it closes; the tiles stay live.
//
// Touch priorities (lower first): popup buttons -300, tiles -240, header buttons and table
// -220, the screen's claim -200. Entering the screen hides every advertising strip and banner.
#include <cstddef>
#include <string>

#include "collection/DeadDetailViewDelegate.h"
#include "collection/DeadDetailViewLayer.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/table_view.h"
#include "ui/PushedScreenLayer.h"

class DeadViewLayer : public PushedScreenLayer,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate,
                      public DeadDetailViewDelegate {
 public:
  /// Tags of the back and the close button's menus.
  static constexpr int kBackMenuTag = 100;
  static constexpr int kCloseMenuTag = 101;
  /// Tag of the new-cause announcement's message box.
  static constexpr int kAnnouncementTag = 1;
  /// A table row: three tiles.
  static constexpr float kRowWidth = 558;
  static constexpr float kRowHeight = 222;
  static constexpr int kTilesPerRow = 3;

  /// A new scene holding a new death collection; null when it cannot be built.
  static engine::Scene* scene() { return sceneOf(engine::create<DeadViewLayer>()); }
  ~DeadViewLayer() override;
  bool init() override;
  void onEnter() override;

  /// Fills the found-percent and the bonus label.
  void setStatus();
  /// Announces the latest cause found since the last visit, if any (reading resets it).
  void checkNewDeath();
  /// The back and close buttons take touches or not.
  void setBtnEnable(bool enabled);
  /// A tile was touched: `index` is its list index as decimal text.
  void didTouchedCell(const std::string& index);

  void closeDetailView() override;
  void shareWithMessage(std::string message, engine::Sprite* picture) override;

  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, std::size_t idx) override;
  std::size_t numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

  /// The number of rows for `causes` causes, three to a row.
  static std::size_t rowCount(int causes);
  /// The header's texts for a bonus factor and a found fraction (0 to 1).
  static std::string bonusText(float factor);
  static std::string foundText(float fraction);

  int getBonusPercent() const { return bonusPercent_; }
  engine::LabelTTF* getFoundLabel() const { return found_.get(); }
  engine::LabelTTF* getBonusLabel() const { return bonus_.get(); }
  engine::TableView* getTable() const { return table_.get(); }
  DeadDetailViewLayer* getDetailView() const { return detail_.get(); }

 private:
  int bonusPercent_ = 0;
  engine::RefPtr<engine::LabelTTF> found_;
  engine::RefPtr<engine::LabelTTF> bonus_;
  engine::RefPtr<DeadDetailViewLayer> detail_;
  engine::RefPtr<engine::TableView> table_;
};
