// Table views: only the rows in view are built, offsets survive reloads, taps and drags.
#include "engine/table_view.h"

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlack;

namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  std::size_t count = 20;
  float height = 200;
  bool reuse = false;
  std::size_t made = 0;
  std::vector<std::size_t> touched;
  Size cellSizeForTable(TableView*) override { return Size(640, height); }
  std::size_t numberOfCellsInTableView(TableView*) override { return count; }
  TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) override {
    TableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
    if (!cell) {
      cell = TableViewCell::create();
      ++made;
      // Alternating colours so a frame shows the rows.
      auto* bg = LayerColor::create(idx % 2 ? Color4B(0, 255, 0, 255) : Color4B(255, 0, 0, 255), 640, height);
      bg->setTag(1);
      cell->addChild(bg);
    } else if (Node* bg = cell->getChildByTag(1)) {
      bg->setColor(idx % 2 ? Color3B(0, 255, 0) : Color3B(255, 0, 0));
    }
    return cell;
  }
  void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

class Tables : public mediatest::MediaTest {
 protected:
  // A 640 x 900 table at (0, 100) in a running scene.
  TableView* makeTable() {
    Scene* scene = Scene::create();
    TableView* t = TableView::create(&rows_, Size(640, 900));
    EXPECT_TRUE(t);
    t->setDelegate(&rows_);
    t->setPosition(0, 100);
    t->setTouchPriority(-220);
    scene->addChild(t);
    show(scene);
    return t;
  }
  std::vector<std::size_t> indicesInView(TableView* t) {
    std::vector<std::size_t> v;
    for (TableViewCell* c : t->getCellsInView()) v.push_back(c->getIdx());
    std::sort(v.begin(), v.end());
    return v;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) Director::instance().step();
  }
  void tap(Vec2 p) {
    Director::instance().getTouchDispatcher().touchBegan(9, p);
    Director::instance().getTouchDispatcher().touchEnded(9, p);
  }
  Rows rows_;
};

TEST_F(Tables, BuildsOnlyTheRowsInViewTopFirst) {
  TableView* t = makeTable();
  // 20 rows of 200 = 4000 high; a fresh top-down table shows the top: rows 0..4 (row 4 in part).
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 900 - 4000));
  EXPECT_EQ(indicesInView(t), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(t->getCellBuildCount(), 5u);
  EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Vec2(0, 3800));
  // On screen: row 0 (red) under the view's top edge, row 1 (green) below it.
  EXPECT_TRUE(colorNear(at(320, 990), mediatest::kRed));
  EXPECT_TRUE(colorNear(at(320, 790), mediatest::kGreen));
  // Row 4 reaches below the view; nothing is drawn outside the view.
  EXPECT_TRUE(colorNear(at(320, 150), mediatest::kRed));
  EXPECT_TRUE(colorNear(at(320, 50), kBlack));
  EXPECT_TRUE(colorNear(at(320, 1050), kBlack));

  struct Case {
    float offsetY;
    std::vector<std::size_t> expect;
  };
  const std::vector<Case> cases = {
      {-3100 + 1000, {5, 6, 7, 8, 9}}, {-3100 + 1150, {5, 6, 7, 8, 9, 10}},
      {0, {15, 16, 17, 18, 19}},     // the bottom
      {5000, {15, 16, 17, 18, 19}},  // clamped
      {-3100, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsetY);
    t->setContentOffset(Vec2(0, c.offsetY));
    EXPECT_EQ(indicesInView(t), c.expect);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), c.expect.size());
  }
}

TEST_F(Tables, ReloadKeepsTheOffsetWhileItIsValid) {
  TableView* t = makeTable();
  t->setContentOffset(Vec2(0, -1950));
  std::size_t before = t->getCellBuildCount();
  // What the shop does after a buy: read the offset, reload, set it back.
  int y = static_cast<int>(t->getContentOffset().y);
  t->reloadData();
  EXPECT_EQ(t->getContentOffset(), Vec2(0, -1950));
  t->setContentOffset(Vec2(0, static_cast<float>(y)), false);
  EXPECT_EQ(t->getContentOffset(), Vec2(0, -1950));
  EXPECT_EQ(indicesInView(t), (std::vector<std::size_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(t->getCellBuildCount(), before + 6);  // every row in view built afresh
  // Fewer rows: the old offset is out of range and is clamped.
  rows_.count = 6;  // 1200 high: offsets -300..0
  t->reloadData();
  EXPECT_EQ(t->getContentOffset(), Vec2(0, -300));
  EXPECT_EQ(indicesInView(t), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  // Shorter than the view: the rows hang from the top.
  rows_.count = 2;
  t->reloadData();
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 500));
  EXPECT_EQ(t->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 200)).y, 1000);
  rows_.count = 0;
  t->reloadData();
  EXPECT_TRUE(t->getCellsInView().empty());
}

TEST_F(Tables, DequeuedCellsAreReused) {
  rows_.reuse = true;
  TableView* t = makeTable();
  for (float y = -3100; y <= 0; y += 100) t->setContentOffset(Vec2(0, y));
  EXPECT_LE(rows_.made, 8u);
  EXPECT_EQ(indicesInView(t), (std::vector<std::size_t>{15, 16, 17, 18, 19}));
  frame();
  EXPECT_TRUE(colorNear(at(320, 150), mediatest::kGreen));  // row 19 recoloured on reuse
}

TEST_F(Tables, TapTouchesARowAndDragScrollsWithDecelerationAndBounce) {
  TableView* t = makeTable();
  TouchDispatcher& td = Director::instance().getTouchDispatcher();
  // A tap on the second row from the top (view top at 1000: row 1 spans 600..800).
  td.touchBegan(1, {320, 700});
  td.touchEnded(1, {322, 702});
  EXPECT_EQ(rows_.touched, (std::vector<std::size_t>{1}));
  // Outside the view: not claimed.
  td.touchBegan(2, {320, 50});
  td.touchEnded(2, {320, 50});
  EXPECT_EQ(rows_.touched.size(), 1u);

  // A drag upwards by 300 moves the content up by 300 and touches nothing.
  Vec2 start = t->getContentOffset();
  td.touchBegan(3, {320, 400});
  for (int i = 1; i <= 10; ++i) {
    td.touchMoved(3, {320, 400.0f + 30 * i});
    step();
  }
  EXPECT_TRUE(t->isDragging());
  EXPECT_NEAR(t->getContentOffset().y, start.y + 300, 0.01);
  td.touchEnded(3, {320, 700});
  EXPECT_EQ(rows_.touched.size(), 1u);
  // It keeps moving after the release, slower and slower, then stops.
  float y0 = t->getContentOffset().y;
  step();
  float y1 = t->getContentOffset().y;
  step();
  float y2 = t->getContentOffset().y;
  EXPECT_GT(y1, y0);
  EXPECT_GT(y2 - y1, 0);
  EXPECT_LT(y2 - y1, y1 - y0);
  step(300);
  float rest = t->getContentOffset().y;
  step(10);
  EXPECT_EQ(t->getContentOffset().y, rest);
  EXPECT_GT(rest, start.y + 300 + 100);

  // Pulled down past the top: it springs back to the top.
  t->setContentOffset(start);
  td.touchBegan(4, {320, 800});
  for (int i = 1; i <= 10; ++i) td.touchMoved(4, {320, 800.0f - 20 * i});
  EXPECT_LT(t->getContentOffset().y, start.y);  // beyond the end while held
  td.touchEnded(4, {320, 600});
  step(120);
  EXPECT_NEAR(t->getContentOffset().y, start.y, 0.01);
}

TEST_F(Tables, AnimatedOffsetArrivesAndBuildsRowsOnTheWay) {
  TableView* t = makeTable();
  t->setContentOffset(Vec2(0, -1000), true);
  EXPECT_EQ(t->getContentOffset(), Vec2(0, -3100));
  step(3);
  float mid = t->getContentOffset().y;
  EXPECT_GT(mid, -3100);
  EXPECT_LT(mid, -1000);
  step(20);
  EXPECT_EQ(t->getContentOffset(), Vec2(0, -1000));
  EXPECT_EQ(indicesInView(t), (std::vector<std::size_t>{10, 11, 12, 13, 14}));
}

}  // namespace

namespace {

// Rows holding a button each, as the shop's rows do.
class ButtonRows : public Rows {
 public:
  std::vector<std::size_t> pressed;
  TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) override {
    TableViewCell* cell = Rows::tableCellAtIndex(table, idx);
    auto* item = MenuItem::create([this, idx](Ref*) { pressed.push_back(idx); });
    item->setContentSize(Size(100, 100));
    item->setPosition(500, 100);
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    cell->addChild(menu);
    return cell;
  }
};

TEST_F(Tables, ButtonsInRowsGetTapsOnlyWhereTheRowShows) {
  ButtonRows rows;
  Scene* scene = Scene::create();
  TableView* t = TableView::create(&rows, Size(640, 900));
  t->setPosition(0, 100);
  t->setTouchPriority(-220);
  t->setDelegate(&rows);
  scene->addChild(t);
  show(scene);
  // Row 0's button: centre (500, 100) in the row, the row's bottom at 800 on screen.
  tap({500, 900});
  EXPECT_EQ(rows.pressed, (std::vector<std::size_t>{0}));
  EXPECT_EQ(rows.touched, (std::vector<std::size_t>{0}));  // the table saw the tap too
  // Row 4 lies half below the view (screen y 0..200, the view starting at 100): its button
  // (50..150) shows only above 100; a tap below the view must not press it.
  tap({500, 60});
  EXPECT_EQ(rows.pressed.size(), 1u);
  tap({500, 120});
  EXPECT_EQ(rows.pressed, (std::vector<std::size_t>{0, 4}));
}

}  // namespace

namespace {

TEST_F(Tables, TheMouseWheelScrollsTheListUnderThePointerBetweenItsEnds) {
  TableView* t = makeTable();
  const float top = 900 - 4000;  // the top shown
  EXPECT_EQ(ScrollView::viewAt(Vec2(320, 500)), t);
  EXPECT_EQ(ScrollView::viewAt(Vec2(320, 50)), nullptr) << "below the view";
  EXPECT_FALSE(t->scrollByWheel(1)) << "at the top, turning it away goes nowhere";
  EXPECT_TRUE(t->scrollByWheel(-2));
  EXPECT_EQ(t->getContentOffset(), Vec2(0, top + 2 * ScrollView::kWheelStep)) << "towards the bottom";
  EXPECT_TRUE(t->scrollByWheel(0.5f));
  EXPECT_EQ(t->getContentOffset(), Vec2(0, top + 1.5f * ScrollView::kWheelStep)) << "smooth wheels turn parts";
  EXPECT_TRUE(t->scrollByWheel(-1000));
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 0)) << "clamped at the bottom, no bounce";
  EXPECT_EQ(indicesInView(t), (std::vector<std::size_t>{15, 16, 17, 18, 19})) << "the rows follow";
  EXPECT_FALSE(t->scrollByWheel(-1));
  t->setVisible(false);
  EXPECT_EQ(ScrollView::viewAt(Vec2(320, 500)), nullptr) << "a hidden list is not scrolled";
}

TEST_F(Tables, AHorizontalViewScrollsTowardsItsLeftEnd) {
  Scene* scene = Scene::create();
  ScrollView* v = ScrollView::create(Size(600, 200));
  ASSERT_TRUE(v);
  v->setDirection(ScrollViewDirection::Horizontal);
  v->setContainerSize(Size(1800, 200));
  v->setPosition(20, 400);
  scene->addChild(v);
  show(scene);
  v->setContentOffset(Vec2(-600, 0));
  EXPECT_EQ(ScrollView::viewAt(Vec2(100, 500)), v);
  EXPECT_TRUE(v->scrollByWheel(1));
  EXPECT_EQ(v->getContentOffset(), Vec2(-600 + ScrollView::kWheelStep, 0));
  EXPECT_TRUE(v->scrollByWheel(100));
  EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
}

}  // namespace
