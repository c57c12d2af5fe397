/*
 * Shows a scrolling column of rows while building cells only for the rows in view. A reload
 * measures every row into a running table of edges, sizes the container from it and lays out the
 * cells. Scrolling runs the same layout again: cells that left the view go to a small reuse queue,
 * and the data source is asked for the rows that came in. Touches are mapped back to rows through
 * the same table and reported to the delegate as highlight, unhighlight and tap.
 */
#include "engine/table_view.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::size_t kKeptCells = 16;  // queued cells kept for reuse
}

TableViewCell* TableViewCell::create() { return engine::create<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* source, Size viewSize) {
  if (!source) return nullptr;
  return createWith<TableView>(&TableView::initWithDataSource, source, viewSize);
}

bool TableView::initWithDataSource(TableViewDataSource* source, Size viewSize) {
  source_ = source;
  if (!initWithViewSize(viewSize, nullptr)) return false;
  setDirection(ScrollViewDirection::Vertical);
  reloadData();
  return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewFillOrder order) {
  if (order == order_) return;
  order_ = order;
  // Makes the reload start at the first row again; an offset kept from the other order would show
  // different rows.
  initialised_ = false;
  reloadData();
}

void TableView::updateContentSize() {
  std::size_t n = source_ ? source_->numberOfCellsInTableView(this) : 0;
  // One more entry than rows: row i spans positions_[i] to positions_[i + 1]. Heights 40, 60 and
  // 50 give 0, 40, 100, 150, so the last entry is the total, and even an empty table has one
  // entry.
  positions_.assign(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    positions_[i + 1] = positions_[i] + source_->tableCellSizeForIndex(this, i).height;
  }
  setContainerSize(Size(viewSize_.width, positions_[n]));
}

Vec2 TableView::originOfIndex(std::size_t idx) const {
  float total = positions_.back();
  // Container y grows upwards, so top-down order measures from the total: with heights 40, 60 and
  // 50, row 0 sits at y 110 and row 2 at 0. The index must be a valid row, as it is not checked
  // here.
  if (order_ == TableViewFillOrder::TopDown) return Vec2(0, total - positions_[idx + 1]);
  return Vec2(0, positions_[idx]);
}

std::size_t TableView::indexAtContainerPoint(Vec2 p) const {
  std::size_t n = positions_.size() - 1;
  float total = positions_.back();
  if (p.y < 0 || p.y >= total || n == 0) return TableViewCell::kInvalidIndex;
  float fromStart = order_ == TableViewFillOrder::TopDown ? total - p.y : p.y;
  // Finds the first edge beyond the point, and the row is the one before it. With edges 0, 40,
  // 100, 150, a distance of 40 gives row 1: a shared edge belongs to the later row.
  auto it = std::upper_bound(positions_.begin(), positions_.end(), fromStart);
  std::size_t idx = static_cast<std::size_t>(it - positions_.begin()) - 1;
  return idx < n ? idx : TableViewCell::kInvalidIndex;
}

void TableView::recycle(TableViewCell* cell) {
  // Holds the cell while it leaves the list and its parent, either of which may drop the last
  // other reference.
  RefPtr<TableViewCell> keep(cell);
  used_.erase(std::remove(used_.begin(), used_.end(), cell), used_.end());
  // Later touch events must not report a cell that may soon show another row.
  if (touched_ == cell) touched_ = nullptr;
  cell->removeFromParentAndCleanup(true);
  cell->setIdx(TableViewCell::kInvalidIndex);
  freed_.push_back(cell);
  if (freed_.size() > kKeptCells) freed_.erase(freed_.begin());
}

TableViewCell* TableView::dequeueCell() {
  if (freed_.empty()) return nullptr;
  TableViewCell* cell = freed_.front();
  // Retained before the queue entry is erased, so the cell outlives it.
  cell->retain();
  cell->autorelease();  // the caller gets it as from create()
  freed_.erase(freed_.begin());
  return cell;
}

TableViewCell* TableView::cellAtIndex(std::size_t idx) const {
  for (TableViewCell* c : used_) {
    if (c->getIdx() == idx) return c;
  }
  return nullptr;
}

void TableView::reloadData() {
  while (!used_.empty()) recycle(used_.back());
  updateContentSize();
  // The first load, or one after a change of fill order, goes to the first row and stops any
  // scrolling; other reloads keep the current offset, clamped to the new content.
  if (!initialised_) {
    initialised_ = true;
    Vec2 start = order_ == TableViewFillOrder::TopDown ? Vec2(0, minContainerOffset().y) : Vec2(0, 0);
    animating_ = decelerating_ = false;
    container_->setPosition(clampOffset(start));
  } else {
    container_->setPosition(clampOffset(getContentOffset()));
  }
  layoutCells();
}

// With its cell recycled the row counts as missing, so the layout asks the source for it again.
// Heights are not measured again; a changed height needs reloadData(). A row without a cell is
// left alone.
void TableView::updateCellAtIndex(std::size_t idx) {
  if (TableViewCell* c = cellAtIndex(idx)) {
    recycle(c);
    layoutCells();
  }
}

void TableView::onScroll() {
  if (initialised_) layoutCells();
}

void TableView::layoutCells() {
  if (!source_ || positions_.size() < 2) return;
  std::size_t n = positions_.size() - 1;
  float total = positions_.back();
  // The part of the container inside the view, as distances from the first row's edge.
  float bottom = -getContentOffset().y, top = bottom + viewSize_.height;
  float startD, endD;
  if (order_ == TableViewFillOrder::TopDown) {
    // With a total of 150, a view height of 100 and offset y of -50, bottom is 50 and top 150,
    // giving distances 0 to 100.
    startD = total - top;
    endD = total - bottom;
  } else {
    startD = bottom;
    endD = top;
  }
  // The row holding startD is one before the first edge beyond it. A negative startD, from pulling
  // past the start, gives 0. For distances 0 to 100 over edges 0, 40, 100, 150, rows 0 and 1 are
  // in view.
  auto first = static_cast<std::size_t>(std::upper_bound(positions_.begin(), positions_.end(), startD) -
                                        positions_.begin());
  first = first == 0 ? 0 : first - 1;
  std::size_t last = static_cast<std::size_t>(std::lower_bound(positions_.begin(), positions_.end(), endD) -
                                              positions_.begin());
  last = std::min(last, n);  // rows [first, last) are in view

  // Runs backwards because recycle() erases from used_, and before the build loop so that the
  // source can dequeue these cells at once.
  for (std::size_t i = used_.size(); i-- > 0;) {
    std::size_t idx = used_[i]->getIdx();
    if (idx < first || idx >= last || idx >= n) recycle(used_[i]);
  }
  for (std::size_t idx = first; idx < last; ++idx) {
    if (positions_[idx + 1] - positions_[idx] <= 0 || cellAtIndex(idx)) continue;
    TableViewCell* cell = source_->tableCellAtIndex(this, idx);
    ++builds_;
    // A row without a cell stays blank and is asked for again at the next layout.
    if (!cell) continue;
    cell->setIdx(idx);
    cell->setIgnoreAnchorPointForPosition(true);
    cell->setPosition(originOfIndex(idx));
    if (cell->getParent() != container_.get()) {
      if (cell->getParent()) cell->removeFromParentAndCleanup(false);
      container_->addChild(cell);
    }
    used_.push_back(cell);
  }
}

bool TableView::onTouchBegan(Touch* touch) {
  if (!ScrollView::onTouchBegan(touch)) return false;
  std::size_t idx = indexAtContainerPoint(container_->convertToNodeSpace(touch->getLocation()));
  touched_ = idx == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(idx);
  if (touched_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touched_);
  return true;
}

void TableView::onTouchMoved(Touch* touch) {
  ScrollView::onTouchMoved(touch);
  // Once the touch turns into a drag the cell is forgotten, so its release reports no tap.
  if (touched_ && isTouchMoved()) {
    if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touched_);
    touched_ = nullptr;
  }
}

void TableView::onTouchEnded(Touch* touch) {
  // The cell is held and the tap decided before the base class ends the touch; a delegate that
  // reloads the table cannot free the cell between the two calls.
  RefPtr<TableViewCell> cell(touched_);
  bool tap = !isTouchMoved();
  touched_ = nullptr;
  ScrollView::onTouchEnded(touch);
  if (cell && tableDelegate_) {
    // Keeps the table alive if a callback removes it.
    RefPtr<TableView> self(this);
    tableDelegate_->tableCellUnhighlight(this, cell);
    if (tap) tableDelegate_->tableCellTouched(this, cell);
  }
}

void TableView::onTouchCancelled(Touch* touch) {
  if (touched_ && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touched_);
  touched_ = nullptr;
  ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
