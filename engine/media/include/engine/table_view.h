#pragma once
// A vertical list of cells built on demand from a data source.
#include <cstddef>
#include <vector>

#include "engine/scroll_view.h"

namespace engine {

class TableView;

/// One row. Cells leaving the view are removed and kept for dequeueCell.
class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  /// The row index it shows (kInvalidIndex when queued).
  std::size_t getIdx() const { return idx_; }
  void setIdx(std::size_t idx) { idx_ = idx; }
  static constexpr std::size_t kInvalidIndex = static_cast<std::size_t>(-1);

 private:
  std::size_t idx_ = kInvalidIndex;
};

/// Supplies the rows.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  /// Size of row `idx` (design units). Default: cellSizeForTable.
  virtual Size tableCellSizeForIndex(TableView* table, std::size_t /*idx*/) {
    return cellSizeForTable(table);
  }
  /// Size of every row when they are all alike.
  virtual Size cellSizeForTable(TableView* /*table*/) { return Size(); }
  /// A cell for row `idx` (a dequeued one may be reused, or a new one made). Null: an empty row.
  virtual TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) = 0;
  virtual std::size_t numberOfCellsInTableView(TableView* table) = 0;
};

/// Told about touched rows.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  /// A tap (touch down and up without dragging) ended on `cell`.
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
  virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

enum class TableViewFillOrder {
  TopDown,   ///< row 0 at the top; a fresh table shows the top
  BottomUp,  ///< row 0 at the bottom
};

/// A vertical ScrollView whose container holds the rows in view only. Each row's cell is placed
/// with its lower-left corner at the row's origin in the container (anchor ignored as for the
/// cells' own layout: position (0, y)).
class TableView : public ScrollView {
 public:
  /// Null when `source` is null. The table does not own the source or the delegate. The rows in
  /// view are built at once (reloadData).
  static TableView* create(TableViewDataSource* source, Size viewSize);
  bool initWithDataSource(TableViewDataSource* source, Size viewSize);

  void setDataSource(TableViewDataSource* source) { source_ = source; }
  TableViewDataSource* getDataSource() const { return source_; }
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
  /// Changes the fill order and lays the rows out again (a fresh TopDown table shows the top).
  void setVerticalFillOrder(TableViewFillOrder order);
  TableViewFillOrder getVerticalFillOrder() const { return order_; }

  /// Asks the source again for the count and sizes and rebuilds the rows in view. The offset is
  /// kept when it is still in range for the new content, else clamped.
  void reloadData();
  /// A queued cell to reuse, or null.
  TableViewCell* dequeueCell();
  /// The cell of row `idx` when it is built (in view), else null.
  TableViewCell* cellAtIndex(std::size_t idx) const;
  /// Rebuilds one row if it is in view.
  void updateCellAtIndex(std::size_t idx);
  /// Cells currently built (in view).
  const std::vector<TableViewCell*>& getCellsInView() const { return used_; }
  /// Number of calls of tableCellAtIndex since creation (tests).
  std::size_t getCellBuildCount() const { return builds_; }
  /// The row whose area contains a container point, or kInvalidIndex.
  std::size_t indexAtContainerPoint(Vec2 p) const;

  void onTouchEnded(Touch* touch) override;
  bool onTouchBegan(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;

 protected:
  void onScroll() override;

 private:
  void updateContentSize();
  void layoutCells();
  Vec2 originOfIndex(std::size_t idx) const;  // lower-left corner in the container
  void recycle(TableViewCell* cell);
  TableViewDataSource* source_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  TableViewFillOrder order_ = TableViewFillOrder::TopDown;
  std::vector<float> positions_;      // row tops from the container's top (TopDown) or bottoms
  std::vector<TableViewCell*> used_;  // children of the container
  std::vector<RefPtr<TableViewCell>> freed_;
  std::size_t builds_ = 0;
  bool initialised_ = false;
  TableViewCell* touched_ = nullptr;
};

}  // namespace engine
