#pragma once
// The evolution collection: nine slots for the ranks 1 to 8 and 11, each with the rank's picture
// and name once reached in any generation, a blank picture and "???" before, in a scroll view
// under the header, which shows the share of ranks reached and the heaviest weight ever.
// Pushed by the status screen; back (button or back key) returns there, close goes home.
//
// Built once. Touching a reached rank fills and shows the detail popup; while it shows, every
// slot and the header buttons are off. Entering the screen hides every advertising strip and
// banner.
#include <array>

#include "collection/ScaleDetailView.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/scroll_view.h"
#include "ui/PushedScreenLayer.h"

class ScaleViewLayer : public PushedScreenLayer, public ScaleDetailViewDelegate {
 public:
  /// Tags of the close and the back button's menus.
  static constexpr int kCloseMenuTag = 0;
  static constexpr int kBackMenuTag = 1;
  /// The rank ids of the slots, in slot order.
  static constexpr std::array<int, 9> kSlotIds{1, 2, 3, 4, 5, 6, 7, 8, 11};
  /// Height of the scroll view's content, design units.
  static constexpr float kContentHeight = 884;
  /// Touch priority of the slots: before the scroll view and the screen.
  static constexpr int kSlotTouchPriority = -240;

  /// A new scene holding a new evolution collection; null when it cannot be built.
  static engine::Scene* scene() { return sceneOf(engine::create<ScaleViewLayer>()); }
  bool init() override;
  void onEnter() override;

  /// Fills the percentage and the maximum-weight label.
  void setStatus();
  /// Fills the nine slots from the ranks reached.
  void setUnlock();
  /// A slot button was pressed (its tag is the rank id).
  void detailAction(engine::Ref* sender);
  /// Every slot button on or off.
  void modifyMenu(bool enabled);
  /// The close and back buttons take touches or not.
  void setBtnEnabled(bool enabled);
  void closeDetailView() override;

  /// The slot's button, picture and name label of a rank id; null for an id without a slot.
  engine::MenuItemSprite* getButtonFromLebel(int id) const;
  engine::Sprite* getIconImageViewFromLebel(int id) const;
  engine::LabelTTF* getNameLabelViewFromLebel(int id) const;

  ScaleDetailView* getDetailView() const { return detail_.get(); }
  engine::LabelTTF* getPercentageLabel() const { return percentage_.get(); }
  engine::LabelTTF* getMaxWeightLabel() const { return maxWeight_.get(); }
  engine::ScrollView* getScrollView() const { return scroll_.get(); }

 private:
  static int slotOf(int id);

  engine::RefPtr<ScaleDetailView> detail_;
  engine::RefPtr<engine::Menu> menu_;
  engine::RefPtr<engine::LabelTTF> percentage_;
  engine::RefPtr<engine::LabelTTF> maxWeight_;
  std::array<engine::RefPtr<engine::MenuItemSprite>, 9> buttons_;
  std::array<engine::RefPtr<engine::Sprite>, 9> pictures_;
  std::array<engine::RefPtr<engine::LabelTTF>, 9> names_;
  engine::RefPtr<engine::ScrollView> scroll_;
};
