#pragma once
// The death collection's detail popup: the cause's title and picture, its description, a share
// and a close button. A child of the screen, created once and shown or hidden by it; filling it
// again for another cause replaces the title, picture and text.
#include <string>

#include "collection/DeadDetailViewDelegate.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class DeadDetailViewLayer : public engine::Layer {
 public:
  /// Touch priority of the popup's buttons: before the tiles beneath.
  static constexpr int kButtonTouchPriority = -300;

  /// The popup (its owner hides it after creation).
  static DeadDetailViewLayer* create() { return engine::create<DeadDetailViewLayer>(); }
  bool init() override;

  void setDelegate(DeadDetailViewDelegate* delegate) { delegate_ = delegate; }
  /// Fills the popup for the cause at `index` in the death catalogue (0-based).
  void openDetailDeadViewWithDeathIndex(int index);
  /// The "description" of the cause with that id ("" when the catalogue has none).
  static std::string getDeathDescFromDeathID(int id);
  /// `text` with each backslash + 'n' pair turned into a line break.
  static std::string replaceString(const std::string& text);
  /// The collection's share text filled with the description of the cause on show.
  std::string getShareText() const;
  /// Asks the delegate to share getShareText().
  void share();
  /// Tells the delegate the popup is to close.
  void closeAction();

  int getDeathId() const { return deathId_; }
  engine::Sprite* getTitle() const { return title_.get(); }
  engine::Sprite* getPicture() const { return picture_.get(); }
  engine::LabelTTF* getDescription() const { return description_.get(); }
  engine::Menu* getShareMenu() const { return shareMenu_.get(); }
  engine::Menu* getCloseMenu() const { return closeMenu_.get(); }

 private:
  DeadDetailViewDelegate* delegate_ = nullptr;  // the screen that owns this popup
  engine::RefPtr<engine::Sprite> title_;
  engine::RefPtr<engine::Sprite> picture_;
  engine::RefPtr<engine::LabelTTF> description_;
  engine::RefPtr<engine::Menu> shareMenu_;
  engine::RefPtr<engine::Menu> closeMenu_;
  int deathId_ = 0;
};
