/*
 * Builds the settings list as a table that asks this layer for its cells and reports touched rows
 * back to it. Input takes two paths: a touched row goes through touchRow, which pushes another
 * screen or hands an address to the host, while a pressed switch calls its own handler, which
 * stores the new state through UserDefaultManager. The Row values tie the parts together, serving
 * as table index, index into the texts and case in touchRow, so a new or moved row has to be
 * changed in all of these.
 */
#include "settings/ConfigLayer.h"

#include <string>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "host/AdNativeBridge.h"
#include "host/AppConfig.h"
#include "host/OpenURLNativeBridge.h"
#include "save/UserDefaultManager.h"
#include "settings/CreditLayer.h"
#include "settings/LicenseLayer.h"
#include "ui/Fonts.h"

namespace {

// The panel behind the rows, centred on the tall design screen, and the creature in the
// bottom-right corner.
constexpr const char* kPanelImage = "status_detail_bg@2x.png";
constexpr float kPanelY = 568;
constexpr const char* kCreatureImage = "bg_tolpi-hd.png";

// Row text: the gothic font at 34, black, its lower-left corner at (40, 30) of the row.
constexpr float kTextSize = 34;
constexpr engine::Vec2 kTextOrigin{40, 30};
// Separator along the row's bottom edge, from x 40 to the right edge; 1 unit of radius, white.
constexpr float kSeparatorLeft = 40;
constexpr float kSeparatorRadius = 1;
constexpr engine::Color4F kSeparatorColor{1, 1, 1, 1};
// The switch's lower-left corner in the row: right of the longest text.
constexpr engine::Vec2 kSwitchOrigin{450, 10};

// State 0 of a switch is "on", state 1 "off".
constexpr unsigned kSwitchOn = 0;
constexpr unsigned kSwitchOff = 1;

// Indexed by Row, so the order must match the enum: entry 3, for example, is the text of
// kRowLicense.
constexpr const char* kRowTexts[ConfigLayer::kRowCount] = {
    "BGM・SE", "PUSH通知", "このアプリを評価する", "ライセンス", "クレジット", "利用規約", "公式Twitter",
};

// An empty address opens nothing and leaves a warning in the log; `what` serves that message
// alone.
void openLink(const std::string& url, const char* what) {
  if (url.empty()) {
    engine::logf(engine::LogLevel::Warn, "settings", "no address for the %s page in %s", what,
                 AppConfig::kFileName);
    return;
  }
  OpenURLNativeBridge::openURL(url);
}

// Gives the state after the press. A sender that is null or not a toggle counts as on, so the
// handlers then store "on".
unsigned switchIndex(engine::Ref* sender) {
  auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
  return toggle ? toggle->getSelectedIndex() : kSwitchOn;
}

}  // namespace

bool ConfigLayer::init() {
  if (!initScreen(kScreenColor, Buttons::Close)) return false;
  const engine::Size win = engine::Director::instance().getWinSize();

  // Panel and creature are added before the table so that the rows are drawn over them. Either
  // picture may be missing; the screen opens without it.
  if (engine::Sprite* panel = engine::Sprite::create(kPanelImage)) {
    panel->setPosition(win.width / 2, kPanelY);
    addChild(panel);
  }
  if (engine::Sprite* creature = engine::Sprite::create(kCreatureImage)) {
    // With the anchor at the lower-right corner, the position (win.width, 0) puts the creature
    // flush in the screen's corner whatever its size.
    creature->setAnchorPoint(engine::Vec2(1, 0));
    creature->setPosition(win.width, 0);
    addChild(creature);
  }

  // The table starts at the bottom of the screen and is shorter than it by the header, so rows
  // scroll below the header and not under it.
  table_ = engine::TableView::create(this, engine::Size(win.width, win.height - getHeaderHeight()));
  if (!table_) return false;
  table_->setDirection(engine::ScrollViewDirection::Vertical);
  table_->setDelegate(this);
  table_->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
  table_->setPosition(0, 0);
  table_->setTouchPriority(kTableTouchPriority);
  addChild(table_);
  return true;
}

void ConfigLayer::onEnter() {
  PushedScreenLayer::onEnter();
  AdNativeBridge::hideBannerAd();
}

// Builds one switch in its own menu, with `handler` called on each press. Returns null when a
// picture is missing; the row then appears with its text but no switch.
engine::Menu* ConfigLayer::makeSwitch(bool on, void (ConfigLayer::*handler)(engine::Ref*)) {
  engine::MenuItemImage* onItem = engine::MenuItemImage::create("switch_on@2x.png", "switch_on_on@2x.png");
  engine::MenuItemImage* offItem = engine::MenuItemImage::create("switch_off@2x.png", "switch_off_on@2x.png");
  if (!onItem || !offItem) return nullptr;
  // The order of the items defines the states: onItem is index 0 (kSwitchOn) and offItem index 1
  // (kSwitchOff). Swapping them would reverse what both handlers store.
  engine::MenuItemToggle* toggle = engine::MenuItemToggle::createWithCallback(
      [this, handler](engine::Ref* sender) { (this->*handler)(sender); }, {onItem, offItem});
  toggle->setSelectedIndex(on ? kSwitchOn : kSwitchOff);
  toggle->setAnchorPoint(engine::Vec2(0, 0));
  toggle->setPosition(kSwitchOrigin);
  toggle->setTag(kSwitchTag);
  engine::Menu* menu = engine::Menu::create({toggle});
  // Puts the menu's origin on the row's corner, so kSwitchOrigin is measured within the row.
  menu->setPosition(0, 0);
  menu->setTouchPriority(kSwitchTouchPriority);
  return menu;
}

engine::TableViewCell* ConfigLayer::tableCellAtIndex(engine::TableView*, std::size_t idx) {
  // A new cell every time: the switches must show the flags as they are now.
  engine::TableViewCell* cell = engine::TableViewCell::create();
  // An index past the last row gets an empty cell instead of reading beyond kRowTexts.
  if (idx >= kRowCount) return cell;
  cell->setContentSize(kRowSize);

  engine::LabelTTF* text = engine::LabelTTF::create(kRowTexts[idx], ui::kGothicFont, kTextSize);
  text->setColor(engine::Color3B(0, 0, 0));
  text->setAnchorPoint(engine::Vec2(0, 0));
  text->setPosition(kTextOrigin);
  cell->addChild(text);

  engine::DrawNode* separator = engine::DrawNode::create();
  separator->drawSegment(engine::Vec2(kSeparatorLeft, 0), engine::Vec2(kRowSize.width, 0), kSeparatorRadius,
                         kSeparatorColor);
  cell->addChild(separator);

  // Stays null for rows without a switch and when makeSwitch fails.
  engine::Menu* control = nullptr;
  if (idx == kRowSound) control = makeSwitch(UserDefaultManager::isSoundOn(), &ConfigLayer::toggleSound);
  if (idx == kRowPush) control = makeSwitch(UserDefaultManager::isPushOn(), &ConfigLayer::togglePush);
  if (control) cell->addChild(control);
  return cell;
}

void ConfigLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  // The row number comes from the cell; the work is in touchRow, which needs no cell.
  if (cell) touchRow(cell->getIdx());
}

void ConfigLayer::touchRow(std::size_t row) {
  AppConfig& config = AppConfig::get();
  switch (row) {
    case kRowReview:
      openLink(config.storeUrl(), "store");
      break;
    case kRowLicense:
      pushWithMoveIn(LicenseLayer::scene());
      break;
    case kRowCredit:
      pushWithMoveIn(CreditLayer::scene());
      break;
    case kRowTerms:
      openLink(config.termsUrl(), "terms");
      break;
    case kRowTwitter:
      openLink(config.twitterUrl(), "social account");
      break;
    default:  // the switch rows: their switches act on their own
      break;
  }
}

void ConfigLayer::toggleSound(engine::Ref* sender) {
  // The index is already the new one: pressing a switch that showed "on" moves it from 0 to 1, and
  // sound is stored as off.
  if (switchIndex(sender) == kSwitchOff) {
    UserDefaultManager::soundOff();
  } else {
    UserDefaultManager::soundOn();
  }
}

// Works as toggleSound does, for the reminder flag.
void ConfigLayer::togglePush(engine::Ref* sender) {
  if (switchIndex(sender) == kSwitchOff) {
    UserDefaultManager::pushOff();
  } else {
    UserDefaultManager::pushOn();
  }
}
