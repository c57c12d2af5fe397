#pragma once
// The settings screen, pushed over the home screen by the status bar's settings button: a list of
// seven rows of 640 x 120, top first. Rows 0 and 1 hold a switch each (sound "setting_sound",
// reminders "setting_push"), shown in the stored state each time the row is built and stored at
// once when pressed; the other rows act when touched: the store page, the licences of what the
// game ships (read in the game), the credits, the terms page and the official social account
// (the addresses from config/settings.json, opened outside the game through the host).
//
// The close button and the back key pop to the home screen. Entering the screen hides the
// advertising banner.
#include <cstddef>

#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/table_view.h"
#include "ui/PushedScreenLayer.h"

class ConfigLayer : public PushedScreenLayer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate {
 public:
  /// The rows, in their order on the screen.
  enum Row : std::size_t {
    kRowSound,
    kRowPush,
    kRowReview,
    kRowLicense,
    kRowCredit,
    kRowTerms,
    kRowTwitter,
    kRowCount
  };
  /// Size of every row.
  static constexpr engine::Size kRowSize{640, 120};
  /// Tag of the switch (a MenuItemToggle) in rows 0 and 1.
  static constexpr int kSwitchTag = 77;
  /// Touch priorities: the table before the switches (it claims without swallowing, so a drag
  /// that starts on a switch still scrolls), both before the screen's own claim.
  static constexpr int kTableTouchPriority = kControlTouchPriority;
  static constexpr int kSwitchTouchPriority = kScreenTouchPriority - 10;

  /// A new scene holding a new settings screen; null when it cannot be built. Pushed without a
  /// transition.
  static engine::Scene* scene() { return sceneOf(engine::create<ConfigLayer>()); }
  bool init() override;
  void onEnter() override;

  /// The sound switch was pressed (it has already moved): index 1 switches sound off, 0 on.
  void toggleSound(engine::Ref* sender);
  /// The reminder switch was pressed: index 1 switches reminders off, 0 on.
  void togglePush(engine::Ref* sender);
  /// Runs the action of row `row` (rows 0 and 1 do nothing as rows).
  void touchRow(std::size_t row);

  /// The table (null only when building failed).
  engine::TableView* getTable() const { return table_.get(); }

  // TableViewDataSource / TableViewDelegate
  engine::Size cellSizeForTable(engine::TableView*) override { return kRowSize; }
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, std::size_t idx) override;
  std::size_t numberOfCellsInTableView(engine::TableView*) override { return kRowCount; }
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

 private:
  engine::Menu* makeSwitch(bool on, void (ConfigLayer::*handler)(engine::Ref*));

  engine::RefPtr<engine::TableView> table_;  // also a child of this layer
};
