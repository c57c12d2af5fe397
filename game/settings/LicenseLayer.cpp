/*
 * Shows the licence texts as one long table in which every wrapped line is a row of its own, so a
 * long text needs no single huge label. loadLines reads the index, wraps each title and text to
 * the screen's width and appends them to lines_; the table callbacks then take the height, text
 * and style of a row from that list. Cells are reused while scrolling, so each one is restyled for
 * the line it is about to show.
 */
#include "settings/LicenseLayer.h"

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "ui/Fonts.h"

namespace {

// The texts in the gothic font of the settings: titles large and dark orange, the licences small
// enough for their 80-column lines to fit mostly unbroken, in dark grey on the light blue.
constexpr float kTitleSize = 30;
constexpr float kTextSize = 17;
constexpr engine::Color3B kTitleColor{170, 70, 0};
constexpr engine::Color3B kTextColor{30, 30, 40};
// Margin left and right of the text, and the gap above each title.
constexpr float kMargin = 20;
constexpr float kTitleGap = 24;
// Shown when the index cannot be read, so the screen never opens empty without a word.
constexpr const char* kMissingText = "ライセンスの文書が見つかりません";

}  // namespace

bool LicenseLayer::init() {
  if (!initScreen(kScreenColor, Buttons::Back)) return false;
  const engine::Size win = engine::Director::instance().getWinSize();
  // The gap is part of the title row's height. The label sits at the bottom of its cell, so the
  // extra 24 appears above the title.
  titleHeight_ = engine::LabelTTF::lineHeight(ui::kGothicFont, kTitleSize) + kTitleGap;
  textHeight_ = engine::LabelTTF::lineHeight(ui::kGothicFont, kTextSize);
  // Heights and lines must be ready before the table is created, since its size and cell callbacks
  // read them.
  loadLines();

  table_ = engine::TableView::create(this, engine::Size(win.width, win.height - getHeaderHeight()));
  if (!table_) return false;
  table_->setDirection(engine::ScrollViewDirection::Vertical);
  table_->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
  table_->setPosition(0, 0);
  table_->setTouchPriority(kControlTouchPriority);
  addChild(table_);
  return true;
}

void LicenseLayer::loadLines() {
  // On a 640 wide screen lines wrap at 600, which leaves the right margin equal to the left one
  // the label is placed at.
  const float width = engine::Director::instance().getWinSize().width - 2 * kMargin;
  auto& files = engine::FileUtils::instance();
  const std::string indexPath = files.fullPathForName(kIndexFile);
  // Without an index file the array is empty, the loop is skipped and the message at the end takes
  // over.
  const engine::ValueArray index =
      indexPath.empty() ? engine::ValueArray() : engine::readPlistArray(indexPath);
  for (const engine::Value& entry : index) {
    const std::string title = entry.stringFor("title");
    const std::string file = entry.stringFor("file");
    // An entry without a file name is treated like an unreadable file: it is logged and skipped,
    // title included, and the others still load.
    std::optional<std::string> text = file.empty() ? std::nullopt : files.readFile(file);
    if (!text) {
      engine::logf(engine::LogLevel::Warn, "settings", "%s: licence text \"%s\" of %s cannot be read",
                   kIndexFile, file.c_str(), title.c_str());
      continue;
    }
    for (std::string& line : engine::LabelTTF::wrapLines(title, ui::kGothicFont, kTitleSize, width)) {
      lines_.push_back({std::move(line), true});
    }
    for (std::string& line : engine::LabelTTF::wrapLines(*text, ui::kGothicFont, kTextSize, width)) {
      lines_.push_back({std::move(line), false});
    }
  }
  // Ensures at least one row, here the message in title style.
  if (lines_.empty()) {
    engine::logf(engine::LogLevel::Warn, "settings", "%s: no licence to show", kIndexFile);
    lines_.push_back({kMissingText, true});
  }
}

engine::Size LicenseLayer::tableCellSizeForIndex(engine::TableView*, std::size_t idx) {
  const float width = engine::Director::instance().getWinSize().width;
  // An index past the end gets the height of a text line instead of reading outside lines_.
  const bool title = idx < lines_.size() && lines_[idx].title;
  return engine::Size(width, title ? titleHeight_ : textHeight_);
}

engine::TableViewCell* LicenseLayer::tableCellAtIndex(engine::TableView* table, std::size_t idx) {
  // A reused cell still carries the label of an earlier line, perhaps a title, so size, text and
  // colour are all set again below.
  engine::TableViewCell* cell = table->dequeueCell();
  engine::LabelTTF* label = nullptr;
  if (cell) {
    label = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kLineTag));
  } else {
    cell = engine::TableViewCell::create();
  }
  // True for a new cell, or a reused one without a tagged label. The tag is how the label is found
  // again on reuse, which keeps it to one per cell.
  if (!label) {
    label = engine::LabelTTF::create("", ui::kGothicFont, kTextSize);
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setTag(kLineTag);
    cell->addChild(label);
  }
  if (idx >= lines_.size()) return cell;
  const Line& line = lines_[idx];
  const engine::Size size = tableCellSizeForIndex(table, idx);
  cell->setContentSize(size);
  label->setFontSize(line.title ? kTitleSize : kTextSize);
  label->setString(line.text);
  label->setColor(line.title ? kTitleColor : kTextColor);
  label->setPosition(kMargin, 0);
  return cell;
}
