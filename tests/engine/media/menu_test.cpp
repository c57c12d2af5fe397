// Menus: which touches they claim, priorities, item states and layout.
#include "engine/menu.h"

#include "engine/layer.h"
#include "engine/scene.h"
#include "media_fixture.h"

using namespace engine;

namespace {

// A targeted layer that records the touches it is offered.
class Catcher : public Layer {
 public:
  static Catcher* create(int priority) {
    auto* c = engine::create<Catcher>();
    c->setTouchMode(TouchMode::OneByOne);
    c->setTouchPriority(priority);
    c->setTouchEnabled(true);
    return c;
  }
  // Returning true claims the touch. The count rises only when a touch gets this far, so it shows
  // whether something served earlier swallowed it.
  bool onTouchBegan(Touch*) override {
    ++offered;
    return true;
  }
  int offered = 0;
};

// A test builds its items and menus, adds them to scene_, and calls run() to show it. Items then
// report into fired_ in the order they are activated.
class Menus : public mediatest::MediaTest {
 protected:
  // 100 x 60 white item centred at `p` in a menu placed at the origin.
  MenuItemSprite* item(Vec2 p, const std::string& name) {
    auto* normal = Sprite::createWithTexture(texture(mediatest::solid(100, 60, mediatest::kWhite), 100, 60));
    auto* pressed = Sprite::createWithTexture(texture(mediatest::solid(100, 60, mediatest::kRed), 100, 60));
    auto* disabled = Sprite::createWithTexture(texture(mediatest::solid(100, 60, mediatest::kBlue), 100, 60));
    // The name is captured by value because the parameter is gone by the time a tap runs the
    // callback.
    auto* i =
        MenuItemSprite::create(normal, pressed, disabled, [this, name](Ref*) { fired_.push_back(name); });
    i->setPosition(p);
    return i;
  }
  // Presses and releases at the same point with no move between, straight through the dispatcher.
  void tap(Vec2 p, int id = 1) {
    Director::instance().getTouchDispatcher().touchBegan(id, p);
    Director::instance().getTouchDispatcher().touchEnded(id, p);
  }
  Scene* scene_ = nullptr;
  std::vector<std::string> fired_;
  void run() { show(scene_); }
  void SetUp() override {
    // The base set-up comes first: it resets the director and makes the renderer before the scene
    // is created.
    MediaTest::SetUp();
    scene_ = Scene::create();
  }
};

TEST_F(Menus, TapOnAnEnabledItemFiresOnReleaseInside) {
  Menu* menu = Menu::create({item({200, 300}, "a"), item({400, 300}, "b")});
  EXPECT_EQ(menu->getTouchPriority(), kMenuHandlerPriority);
  EXPECT_EQ(kMenuHandlerPriority, -128);
  // Moves the menu from its default origin, so that the item positions given above are scene
  // positions too.
  menu->setPosition(0, 0);
  scene_->addChild(menu);
  Catcher* below = Catcher::create(0);
  scene_->addChild(below);
  run();
  TouchDispatcher& td = Director::instance().getTouchDispatcher();

  // Ten off the centre on both axes is still inside item a, which covers 150..250 by 270..330.
  tap({210, 310});
  EXPECT_EQ(fired_, (std::vector<std::string>{"a"}));
  EXPECT_EQ(below->offered, 0);  // claimed and swallowed

  // Pressed, then moved off every item: nothing fires.
  td.touchBegan(1, {200, 300});
  td.touchMoved(1, {300, 500});
  td.touchEnded(1, {300, 500});
  EXPECT_EQ(fired_.size(), 1u);
  // Pressed on one item, released on the other: the other fires.
  td.touchBegan(1, {200, 300});
  td.touchMoved(1, {400, 300});
  td.touchEnded(1, {400, 300});
  EXPECT_EQ(fired_, (std::vector<std::string>{"a", "b"}));
  // Outside the items: not claimed, the layer below gets it.
  tap({300, 300});
  // x 300 lies in the gap between the items, which cover 150..250 and 350..450.
  EXPECT_EQ(below->offered, 1);
  // Cancelled: nothing fires.
  td.touchBegan(1, {200, 300});
  td.touchCancelled(1, {200, 300});
  EXPECT_EQ(fired_.size(), 2u);
}

// Each case switches one thing off, taps, switches it back on and taps again. The second tap
// proves that the item works once more, so a case cannot pass because of what an earlier one left
// behind.
TEST_F(Menus, DisabledHiddenAndDisabledItemsClaimNothing) {
  MenuItemSprite* a = item({200, 300}, "a");
  Menu* menu = Menu::create({a});
  menu->setPosition(0, 0);
  scene_->addChild(menu);
  Catcher* below = Catcher::create(0);
  scene_->addChild(below);
  run();
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  };
  const std::vector<Case> cases = {
      {"item disabled", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
      {"item hidden", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
      {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
      {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
      {"scene hidden", [&] { scene_->setVisible(false); }, [&] { scene_->setVisible(true); }},
      {"menu without touch", [&] { menu->setTouchEnabled(false); }, [&] { menu->setTouchEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    // The layer's count runs on through all the cases, so each one compares with the value just
    // before its tap.
    int offered = below->offered;
    tap({200, 300});
    EXPECT_TRUE(fired_.empty());
    // Not firing is not enough: the touch must also stay unclaimed and reach the layer below.
    EXPECT_EQ(below->offered, offered + 1);
    c.undo();
    tap({200, 300});
    EXPECT_EQ(fired_.size(), 1u);
    fired_.clear();
  }
}

TEST_F(Menus, ItemsScaledToNothingCannotBeTouched) {
  // A popup's container grows from scale 0: until it has a size its buttons take nothing.
  Node* container = Node::create();
  container->setPosition(320, 568);
  // Scale 0 collapses the whole item onto the single point (320, 568).
  container->setScale(0);
  Menu* menu = Menu::create({item({0, 0}, "ok")});
  menu->setPosition(0, 0);
  container->addChild(menu);
  scene_->addChild(container);
  run();
  // Taps the collapsed point itself, then two points that lie within the item's own area of
  // -50..50 by -30..30. Those would hit if the touch were compared without converting it to the
  // item's space.
  for (Vec2 p : {Vec2(320, 568), Vec2(0, 0), Vec2(30, 20)}) tap(p);
  EXPECT_TRUE(fired_.empty());
  container->setScale(1);
  tap({320, 568});
  EXPECT_EQ(fired_, (std::vector<std::string>{"ok"}));
}

TEST_F(Menus, LowerPriorityNumbersAreServedFirst) {
  Menu* normal = Menu::create({item({200, 300}, "normal")});
  normal->setPosition(0, 0);
  Menu* popup = Menu::create({item({200, 300}, "popup")});
  popup->setPosition(0, 0);
  // -200 is served before the -128 that the other menu keeps. Both items cover the same place, so
  // only the priority can decide between them.
  popup->setTouchPriority(-200);
  scene_->addChild(popup);
  scene_->addChild(normal);                // added later and drawn on top, but served after
  Catcher* table = Catcher::create(-220);  // a table at the collections' priority
  // The table still claims the touch, but lets it travel on to the menus served after it.
  table->setSwallowsTouches(false);
  scene_->addChild(table);
  run();
  tap({200, 300});
  EXPECT_EQ(fired_, (std::vector<std::string>{"popup"}));
  EXPECT_EQ(table->offered, 1);
  // A disabled popup claims nothing, so the next tap falls through to the menu at -128.
  popup->setEnabled(false);
  tap({200, 300});
  EXPECT_EQ(fired_, (std::vector<std::string>{"popup", "normal"}));
  // Priority changed while running takes effect at once.
  popup->setEnabled(true);
  // 0 now comes after -128, so the other menu wins although the popup is enabled again.
  popup->setTouchPriority(0);
  tap({200, 300});
  EXPECT_EQ(fired_.back(), "normal");
}

TEST_F(Menus, ImageItemShowsPressedAndDisabledPictures) {
  MenuItemSprite* a = item({200, 300}, "a");
  Menu* menu = Menu::create({a});
  menu->setPosition(0, 0);
  scene_->addChild(menu);
  run();
  EXPECT_EQ(a->getContentSize(), Size(100, 60));
  EXPECT_TRUE(colorNear(at(200, 300), mediatest::kWhite));
  // The touch is left open here, which holds the item in its pressed state while a frame is drawn.
  Director::instance().getTouchDispatcher().touchBegan(1, {200, 300});
  // at() reads the last drawn frame, so each change of state needs a new frame before its colour
  // is checked.
  frame();
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(colorNear(at(200, 300), mediatest::kRed));
  Director::instance().getTouchDispatcher().touchEnded(1, {200, 300});
  frame();
  EXPECT_TRUE(colorNear(at(200, 300), mediatest::kWhite));
  a->setEnabled(false);
  frame();
  EXPECT_TRUE(colorNear(at(200, 300), mediatest::kBlue));
}

TEST_F(Menus, ImageItemFromFilesAndMissingPictures) {
  writePng("btn.png", mediatest::solid(80, 40, mediatest::kWhite), 80, 40);
  writePng("btn_on.png", mediatest::solid(80, 40, mediatest::kRed), 80, 40);
  MenuItemImage* i = MenuItemImage::create("btn.png", "btn_on.png", [](Ref*) {});
  ASSERT_TRUE(i);
  EXPECT_EQ(i->getContentSize(), Size(80, 40));
  EXPECT_TRUE(i->getSelectedImage());
  // The normal picture is required and its absence makes creation fail, while a missing pressed
  // picture, tried next, still gives a usable item.
  EXPECT_EQ(MenuItemImage::create("missing.png", "btn_on.png"), nullptr);
  MenuItemImage* noPressed = MenuItemImage::create("btn.png", "missing_on.png");
  ASSERT_TRUE(noPressed);
  noPressed->selected();  // shows the normal picture
  EXPECT_TRUE(noPressed->getNormalImage()->isVisible());
}

TEST_F(Menus, ToggleCyclesAndReportsTheNewIndex) {
  std::vector<unsigned> seen;
  MenuItemToggle* toggle = nullptr;
  toggle = MenuItemToggle::createWithCallback(
      [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
      {item({0, 0}, "on"), item({0, 0}, "off"), item({0, 0}, "auto")});
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
  toggle->setPosition(300, 300);
  Menu* menu = Menu::create({toggle});
  menu->setPosition(0, 0);
  scene_->addChild(menu);
  run();
  for (int i = 0; i < 4; ++i) tap({300, 300});
  // Starting from 0 with three items, four taps give 1, 2, back to 0, then 1. The callback runs
  // after the change, so it sees the new index.
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
  toggle->setSelectedIndex(2);
  EXPECT_EQ(toggle->getSelectedItem(), toggle->getSubItems()[2].get());
  // Only the selected item is a child of the toggle; getSubItems() keeps all three.
  EXPECT_EQ(toggle->getChildrenCount(), 1u);
  toggle->setSelectedIndex(7);  // ignored
  EXPECT_EQ(toggle->getSelectedIndex(), 2u);
  toggle->setEnabled(false);
  tap({300, 300});
  // Still just the four taps: neither setSelectedIndex nor the tap on the disabled toggle ran the
  // callback.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Menus, AlignmentLinesItemsUpAroundTheOrigin) {
  Menu* menu = Menu::create({item({}, "a"), item({}, "b"), item({}, "c")});
  menu->alignItemsHorizontallyWithPadding(20);
  const auto& c = menu->getChildren();
  // Three 100 wide items with 20 between: 340 in all, centred on x 0.
  EXPECT_FLOAT_EQ(c[0]->getPositionX(), -120);
  // The row starts at -170, so the first centre is -170 + 50 = -120 and each following one is 100
  // + 20 further right.
  EXPECT_FLOAT_EQ(c[1]->getPositionX(), 0);
  EXPECT_FLOAT_EQ(c[2]->getPositionX(), 120);
  menu->alignItemsVerticallyWithPadding(10);
  // Three 60 high items with 10 between make 200 in all. The first is on top, at 100 - 30 = 70.
  EXPECT_FLOAT_EQ(c[0]->getPositionY(), 70);
  EXPECT_FLOAT_EQ(c[2]->getPositionY(), -70);
  // Default placement: the menu's origin is the window centre.
  Menu* centred = Menu::create({item({0, 0}, "mid")});
  scene_->addChild(centred);
  run();
  tap({320, 568});
  EXPECT_EQ(fired_, (std::vector<std::string>{"mid"}));
}

TEST_F(Menus, TextItemsUseTheDefaultFontAndChangeText) {
  // Checked before setFontName replaces the default, which is static and shared by the items
  // created afterwards.
  EXPECT_EQ(MenuItemFont::getFontName(), "PixelMplus10-Regular.ttf");
  // An alias that the fixture's set-up registers for a font file.
  MenuItemFont::setFontName("Pixel");
  // The size applies to items created from here on: the first keeps 20 when 40 is set for the
  // second.
  MenuItemFont::setFontSize(20);
  MenuItemFont* small = MenuItemFont::create("もどる");
  MenuItemFont::setFontSize(40);
  MenuItemFont* big = MenuItemFont::create("もどる");
  ASSERT_TRUE(small && big);
  EXPECT_NEAR(big->getContentSize().width, 2 * small->getContentSize().width, 4);
  EXPECT_EQ(static_cast<LabelTTF*>(big->getLabel())->getFontName(), "Pixel");
  float before = big->getContentSize().width;
  big->setString("もどるよ");
  EXPECT_GT(big->getContentSize().width, before);
  big->setEnabled(false);
  // Disabling recolours the label itself, and enabling must bring back its white.
  EXPECT_EQ(big->getLabel()->getColor(), big->getDisabledColor());
  big->setEnabled(true);
  EXPECT_EQ(big->getLabel()->getColor(), Color3B::white());
  big->selected();
  // A text item has no pressed picture; it shows the press by growing, and unselected() must undo
  // that exactly.
  EXPECT_FLOAT_EQ(big->getScale(), 1.2f);
  big->unselected();
  EXPECT_FLOAT_EQ(big->getScale(), 1.0f);
}

}  // namespace
