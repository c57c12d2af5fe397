#pragma once
// Menus and menu items.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/layer.h"

namespace engine {

class MenuItem;
/// Called when an item is activated; `sender` is the item.
using MenuCallback = std::function<void(Ref* sender)>;

/// Default touch priority of menus (served before ordinary layers at 0).
inline constexpr int kMenuHandlerPriority = -128;

/// A layer holding menu items that claims the touches landing on an enabled, visible item (inside
/// a ScrollView only where the view shows it).
/// Targeted touch handler, swallowing, priority kMenuHandlerPriority by default (setTouchPriority
/// changes it). The item under the finger is shown selected; releasing over it activates it
/// (its callback runs); moving onto another item selects that one instead.
///
/// Placement: window-sized, positioned by its lower-left corner at the window centre, so item
/// positions are relative to the centre until the game moves the menu (setPosition(0, 0) makes
/// them relative to the parent's origin).
class Menu : public Layer {
 public:
  static Menu* create();
  /// A menu of `items` (nulls are skipped).
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  bool init() override;
  bool initWithArray(const std::vector<MenuItem*>& items);

  /// Enabled menus take touches; a disabled menu claims none (its items look unchanged).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  /// Lines the items up in a row centred on the menu's origin, `padding` design units apart
  /// (5 by default). Uses each item's content size x scale.
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
  void alignItemsHorizontallyWithPadding(float padding);
  /// Lines the items up in a column centred on the menu's origin, first item on top.
  void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
  void alignItemsVerticallyWithPadding(float padding);

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onExit() override;
  /// The item currently shown selected by a touch, or null.
  MenuItem* getSelectedItem() const { return selected_; }

 private:
  MenuItem* itemForTouch(Touch* touch) const;
  bool enabled_ = true;
  bool tracking_ = false;
  MenuItem* selected_ = nullptr;
};

/// Base of menu items: a node with a callback, enabled and selected states. Anchor: the centre.
class MenuItem : public Node {
 public:
  static MenuItem* create(MenuCallback callback = {});
  bool initWithCallback(MenuCallback callback);
  void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
  /// Runs the callback when enabled.
  virtual void activate();
  /// The finger is on the item.
  virtual void selected() { selected_ = true; }
  /// The finger left or was lifted.
  virtual void unselected() { selected_ = false; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  /// The touch area: the content rectangle in the parent's (the menu's) space.
  Rect rect() const;

 protected:
  MenuCallback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

/// An item shown by node images: normal, selected (pressed) and disabled (each may be null but
/// normal). The item's size is the normal image's size.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback = {});
  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selected_img_; }
  Node* getDisabledImage() const { return disabled_; }
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void updateImages();
  RefPtr<Node> normal_, selected_img_, disabled_;
};

/// An item of picture files (Sprite::create lookup: file, else frame name).
class MenuItemImage : public MenuItemSprite {
 public:
  /// Null (logged) when the normal picture cannot be found; missing others are skipped (logged).
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               MenuCallback callback = {});
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, MenuCallback callback = {});
};

/// An item showing a label (LabelTTF or LabelBMFont). Selected: scaled by 1.2 about its centre;
/// disabled: the label takes the disabled colour (grey by default).
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label, MenuCallback callback = {});
  bool initWithLabel(Node* label, MenuCallback callback);
  void setString(const std::string& text);
  Node* getLabel() const { return label_; }
  void setLabel(Node* label);
  void setDisabledColor(Color3B color) { disabledColor_ = color; }
  Color3B getDisabledColor() const { return disabledColor_; }
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  RefPtr<Node> label_;
  Color3B disabledColor_{126, 126, 126};
  Color3B enabledColor_;
  float originalScale_ = 1;
};

/// A text item drawn with a LabelTTF in the default font name and size.
class MenuItemFont : public MenuItemLabel {
 public:
  static MenuItemFont* create(const std::string& text, MenuCallback callback = {});
  /// Default font for new items (initially "PixelMplus10-Regular.ttf", size 32).
  static void setFontName(const std::string& name);
  static const std::string& getFontName();
  static void setFontSize(float size);
  static float getFontSize();
};

/// An item that cycles through sub-items; activating it selects the next one, then calls back.
class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* createWithCallback(MenuCallback callback, std::initializer_list<MenuItem*> items);
  static MenuItemToggle* createWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items);
  void addSubItem(MenuItem* item);
  const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
  /// Shows sub-item `index` (out of range: ignored, logged).
  void setSelectedIndex(unsigned index);
  unsigned getSelectedIndex() const { return index_; }
  MenuItem* getSelectedItem() const;
  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  std::vector<RefPtr<MenuItem>> items_;
  unsigned index_ = 0;
};

}  // namespace engine
