#pragma once
// The licences of what the game ships (its fonts and libraries), pushed from the settings'
// licence row (0.2 s from the right): every licence text of the asset folder's
// "licenses/index.plist" (an array of dictionaries "title", "file"), one after another under its
// title, in a list that scrolls under the header. Back (button or key) returns to the settings.
//
// The texts are wrapped once when the screen is built; the list builds only the rows in view, so
// a line is rasterised when it scrolls into view, not before.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/table_view.h"
#include "ui/PushedScreenLayer.h"

class LicenseLayer : public PushedScreenLayer, public engine::TableViewDataSource {
 public:
  /// Asset name of the index of the licence texts.
  static constexpr const char* kIndexFile = "licenses/index.plist";
  /// Tag of the text label of a row.
  static constexpr int kLineTag = 1;

  /// One shown line: a title or a line of a licence text.
  struct Line {
    std::string text;
    bool title = false;
  };

  /// A new scene holding a new licence screen; null when it cannot be built.
  static engine::Scene* scene() { return sceneOf(engine::create<LicenseLayer>()); }
  bool init() override;

  /// Every line shown, top first.
  const std::vector<Line>& getLines() const { return lines_; }
  /// The scrolling list (null only when building failed).
  engine::TableView* getTable() const { return table_.get(); }

  // TableViewDataSource
  engine::Size tableCellSizeForIndex(engine::TableView* table, std::size_t idx) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, std::size_t idx) override;
  std::size_t numberOfCellsInTableView(engine::TableView*) override { return lines_.size(); }

 private:
  void loadLines();

  std::vector<Line> lines_;
  float titleHeight_ = 0;
  float textHeight_ = 0;
  engine::RefPtr<engine::TableView> table_;  // also a child of this layer
};
