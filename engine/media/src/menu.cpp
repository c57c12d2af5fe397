/*
 * Turns touches into button presses and shows the state of each button. A Menu follows one touch
 * at a time: it finds the item under the finger, highlights it, moves the highlight as the finger
 * moves, and on release activates the item still highlighted. The picture, label and toggle items
 * build on the shared enabled_ and selected_ flags, and answer them by swapping a child image,
 * changing scale or colour, or passing the state to the sub-item on show. Activation ends in a
 * callback that may change or remove the menu, so references are held across it.
 */
#include "engine/menu.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/scroll_view.h"

namespace engine {

// ---- Menu -------------------------------------------------------------------------------

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  return createWith<Menu>(&Menu::initWithArray, items);
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  Size win = Director::instance().getWinSize();
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(win);
  setPosition(win.width / 2, win.height / 2);
  setTouchMode(TouchMode::OneByOne);
  setTouchPriority(kMenuHandlerPriority);
  setTouchEnabled(true);
  // Each item gets a higher z than the one before it; a null entry is skipped and uses up no z.
  int z = 0;
  for (MenuItem* item : items) {
    if (item) addChild(item, z++);
  }
  return true;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  // Starts at minus one padding because the loop adds one per child, while n children have only n
  // - 1 gaps. Widths 100 and 60 with padding 10 give 170, so the row starts at -85 and the centres
  // land at -35 and 55.
  float width = -padding;
  for (const auto& c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
  float x = -width / 2;
  for (const auto& c : getChildren()) {
    float w = c->getContentSize().width * c->getScaleX();
    c->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

// Works like the horizontal version but downwards from the highest y, so the first child ends up
// on top. Two items of height 40 with padding 20 make 100 in total and get the centres 30 and -30.
void Menu::alignItemsVerticallyWithPadding(float padding) {
  float height = -padding;
  for (const auto& c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
  float y = height / 2;
  for (const auto& c : getChildren()) {
    float h = c->getContentSize().height * c->getScaleY();
    c->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
  const auto& children = getChildren();
  // Goes from the last child to the first, so where items overlap the later one gets the touch.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // An item scaled to nothing (a popup still growing from scale 0) has no area to touch.
    AffineTransform toWorld = item->getNodeToWorldTransform();
    // A determinant near zero means the transform can't be inverted, so this test has to come
    // before inverse().
    if (std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-6f) continue;
    // Testing in the item's own space lets the plain content rectangle work for items that are
    // scaled or rotated.
    Vec2 local = toWorld.inverse().apply(touch->getLocation());
    Size s = item->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  // While one touch is tracked a second one is refused, so two fingers can't fight over selected_.
  if (!enabled_ || tracking_) return false;
  // Checks the menu and each ancestor, since a hidden parent hides the menu even when its own
  // visible flag is set.
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
    // Inside a scrolling view only the part in view can be touched.
    if (auto* view = dynamic_cast<const ScrollView*>(n);
        view && n != this && !view->viewRectInWorld().containsPoint(touch->getLocation()))
      return false;
  }
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  selected_ = item;
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (!tracking_) return;
  MenuItem* item = itemForTouch(touch);
  // Nothing changes while the finger stays on the same item. Sliding off makes item null and
  // clears the highlight, but tracking goes on, so sliding back onto an item highlights it again.
  if (item == selected_) return;
  if (selected_) selected_->unselected();
  selected_ = item;
  if (selected_) selected_->selected();
}

void Menu::onTouchEnded(Touch*) {
  if (!tracking_) return;
  // The tracking state is cleared before the callback runs, so the menu is already free for a new
  // touch if the callback leads to one.
  tracking_ = false;
  RefPtr<Menu> self(this);  // a callback may remove the menu
  RefPtr<MenuItem> item(selected_);
  selected_ = nullptr;
  if (item) {
    // Must come before activate(): a toggle passes unselected() to the sub-item on show, and
    // activate() then switches to the next one. The other way round, the old sub-item would keep
    // its highlight.
    item->unselected();
    item->activate();
  }
}

void Menu::onTouchCancelled(Touch*) {
  if (!tracking_) return;
  tracking_ = false;
  if (selected_) selected_->unselected();
  selected_ = nullptr;
}

void Menu::onExit() {
  // Without this, a menu that leaves the stage in mid-touch would keep tracking_ set and refuse
  // each new touch after coming back.
  if (tracking_) onTouchCancelled(nullptr);
  Layer::onExit();
}

// ---- MenuItem ---------------------------------------------------------------------------

MenuItem* MenuItem::create(MenuCallback callback) {
  return createWith<MenuItem>(&MenuItem::initWithCallback, std::move(callback));
}

bool MenuItem::initWithCallback(MenuCallback callback) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  callback_ = std::move(callback);
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // Keeps the item alive until the callback returns, even if the callback removes it from its
  // menu.
  RefPtr<MenuItem> self(this);
  MenuCallback cb = callback_;  // the callback may replace itself
  cb(this);
}

// The box is in the parent's coordinates and ignores scale and rotation. Size 100 x 40 at (200,
// 100) with a centred anchor gives origin (150, 80).
Rect MenuItem::rect() const {
  Size s = getContentSize();
  Vec2 a = getAnchorPoint();
  return Rect(getPositionX() - s.width * a.x, getPositionY() - s.height * a.y, s.width, s.height);
}

// ---- MenuItemSprite ---------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
  return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
  return createWith<MenuItemSprite>(&MenuItemSprite::initWithNormalSprite, normal, selected, disabled,
                                    std::move(callback));
}

// Only the normal image is required, because it sets the item's size and stands in for a missing
// selected or disabled image.
bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          MenuCallback callback) {
  if (!normal) {
    logMessage(LogLevel::Warn, "menu", "image item without a normal image");
    return false;
  }
  if (!initWithCallback(std::move(callback))) return false;
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

namespace {
// Puts image in the slot and makes it a child of owner, lined up with the owner's origin. Passing
// the node already held does nothing, and passing null just empties the slot.
void swapImage(Node* owner, RefPtr<Node>& slot, Node* image) {
  if (slot.get() == image) return;
  if (slot) owner->removeChild(slot, true);
  slot = image;
  if (image) {
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    owner->addChild(image);
  }
}
}  // namespace

void MenuItemSprite::setNormalImage(Node* image) {
  swapImage(this, normal_, image);
  if (image) setContentSize(image->getContentSize());
  updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  swapImage(this, selected_img_, image);
  updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
  swapImage(this, disabled_, image);
  updateImages();
}

// Leaves one image visible at most. A disabled item shows its disabled image even while selected,
// and a state without its own image falls back to the normal one. It has to run after any change
// to the images or flags.
void MenuItemSprite::updateImages() {
  Node* show = normal_;
  if (!enabled_ && disabled_)
    show = disabled_;
  else if (enabled_ && selected_ && selected_img_)
    show = selected_img_;
  for (Node* n : {normal_.get(), selected_img_.get(), disabled_.get()}) {
    if (n) n->setVisible(n == show);
  }
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImages();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImages();
}

// ---- MenuItemImage ----------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
  return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
  Sprite* n = Sprite::create(normal);
  if (!n) {
    logf(LogLevel::Warn, "menu", "image item: normal picture %s missing", normal.c_str());
    return nullptr;
  }
  // An empty name or a failed load leaves a null sprite here, which the item accepts; only a
  // missing normal picture makes creation fail.
  Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
  Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
  return createWith<MenuItemImage>(&MenuItemImage::initWithNormalSprite, n, s, d, std::move(callback));
}

// ---- MenuItemLabel ----------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
  return createWith<MenuItemLabel>(&MenuItemLabel::initWithLabel, label, std::move(callback));
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
  if (!label || !initWithCallback(std::move(callback))) return false;
  setCascadeOpacityEnabled(true);
  setLabel(label);
  return true;
}

void MenuItemLabel::setLabel(Node* label) {
  swapImage(this, label_, label);
  if (label) {
    // Remembers the label's own colour so that enabling the item after a disable can put it back.
    enabledColor_ = label->getColor();
    setContentSize(label->getContentSize());
  }
}

void MenuItemLabel::setString(const std::string& text) {
  if (auto* l = dynamic_cast<LabelProtocol*>(label_.get())) {
    l->setString(text);
    // New text can change the label's size, and the touch area follows the content size. A label
    // that doesn't implement LabelProtocol is left alone.
    setContentSize(label_->getContentSize());
  }
}

void MenuItemLabel::selected() {
  if (!enabled_) return;
  // The scale is saved only on the first of several calls. Otherwise a repeat would save the
  // enlarged scale, and 1.0 would grow to 1.2 and then 1.44.
  if (!selected_) originalScale_ = getScaleX();
  MenuItem::selected();
  setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
  // Without a selection originalScale_ may be unset or out of date, so it must not be applied.
  if (!selected_) return;
  MenuItem::unselected();
  setScale(originalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
  // A second disable must stop here, or it would save the disabled colour as the one to restore.
  if (enabled == enabled_) return;
  if (label_) {
    if (!enabled) enabledColor_ = label_->getColor();
    label_->setColor(enabled ? enabledColor_ : disabledColor_);
  }
  MenuItem::setEnabled(enabled);
}

// ---- MenuItemFont -----------------------------------------------------------------------

namespace {
// Kept inside a function so that the string is built on first use, even if that happens during
// another file's static initialisation.
std::string& defaultFontName() {
  static std::string name = "PixelMplus10-Regular.ttf";
  return name;
}
float gDefaultFontSize = 32;
}  // namespace

MenuItemFont* MenuItemFont::create(const std::string& text, MenuCallback callback) {
  LabelTTF* label = LabelTTF::create(text, defaultFontName(), gDefaultFontSize);
  return createWith<MenuItemFont>(&MenuItemFont::initWithLabel, label, std::move(callback));
}

void MenuItemFont::setFontName(const std::string& name) { defaultFontName() = name; }
const std::string& MenuItemFont::getFontName() { return defaultFontName(); }
// A size of zero or less is ignored and the current default stays.
void MenuItemFont::setFontSize(float size) { gDefaultFontSize = size > 0 ? size : gDefaultFontSize; }
float MenuItemFont::getFontSize() { return gDefaultFontSize; }

// ---- MenuItemToggle ---------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback,
                                                   std::initializer_list<MenuItem*> items) {
  return createWithCallback(std::move(callback), std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback,
                                                   const std::vector<MenuItem*>& items) {
  // The lambda captures by reference, so it must run before this function returns.
  return createWith<MenuItemToggle>([&callback, &items](MenuItemToggle* m) {
    if (!m->initWithCallback(std::move(callback))) return false;
    m->setCascadeOpacityEnabled(true);
    m->setCascadeColorEnabled(true);
    for (MenuItem* i : items) m->addSubItem(i);
    return true;
  });
}

void MenuItemToggle::addSubItem(MenuItem* item) {
  if (!item) return;
  items_.push_back(item);
  // The first item is shown at once, so a toggle with items always has a child that matches
  // index_.
  if (items_.size() == 1) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index >= items_.size()) {
    logf(LogLevel::Warn, "menu", "toggle: index %u out of %zu", index, items_.size());
    return;
  }
  // Comparing index_ alone isn't enough: on the first call it can already equal index while no
  // child is attached yet.
  if (!getChildren().empty() && index == index_ && getChildren().front().get() == items_[index].get()) return;
  // Passes false for cleanup because the outgoing item stays in items_ and can be shown again.
  removeAllChildrenWithCleanup(false);
  index_ = index;
  MenuItem* item = items_[index];
  addChild(item);
  Size s = item->getContentSize();
  setContentSize(s);
  item->setPosition(s.width / 2, s.height / 2);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return items_.empty() ? nullptr : items_[index_].get(); }

// Moves on before running the callback, so the callback already sees the new choice. With three
// items, index 2 wraps to 0. Only the toggle's own callback runs, not the sub-item's.
void MenuItemToggle::activate() {
  if (!enabled_ || items_.empty()) return;
  RefPtr<MenuItemToggle> self(this);
  setSelectedIndex((index_ + 1) % items_.size());
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Hidden sub-items are updated too, so whichever is shown next has the right state.
  for (auto& i : items_) i->setEnabled(enabled);
}

}  // namespace engine
