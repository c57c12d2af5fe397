#include "sequences/DeathBonusPopup.h"

#include <string>

#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/sprite.h"
#include "rules/DeathManager.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

namespace {

constexpr const char* kFont = ui::kPixelFont;

// The "+N pt" box: a share of B, its text centred across and set from the box's top.
constexpr float kMPBoxWidthShare = 0.9f;
constexpr float kMPBoxHeightShare = 0.55f;
constexpr float kMPOffsetX = 60;
constexpr float kMPOffsetY = -80;
constexpr float kMPSize = 30;
const engine::Color3B kMPColor(95, 49, 15);
// The rank name, above the MP box.
constexpr float kRankOffsetY = 144;
constexpr float kNameSize = 24;
// The two rows, below the middle of B.
constexpr float kSurviveRowOffsetY = -10;
constexpr float kWeightRowOffsetY = -136;
// Inside a row (from its middle): the arrow, the new value's box, the old value, the cause name.
constexpr float kRowArrowOffsetX = 70;
constexpr float kRowBoxOffsetX = 140;
constexpr float kRowOldValueOffsetX = 20;
constexpr float kRowValuesOffsetY = -20;
constexpr float kRowNameOffsetY = 24;
constexpr float kValueSize = 30;
const engine::Color3B kSurviveColor(0, 73, 164);
const engine::Color3B kWeightColor(224, 129, 21);
// The OK button stands 0.8 of its own height above B's bottom.
constexpr float kOKHeightShare = 0.8f;

engine::LabelTTF* addText(engine::Node* parent, const std::string& text, float size, engine::Color3B color,
                          engine::Vec2 at) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, kFont, size);
  if (!label) return nullptr;
  label->setColor(color);
  label->setPosition(at);
  parent->addChild(label);
  return label;
}

// A row picture at `at` in `parent`, with its arrow, its box and the two values; null when the
// row picture is missing (logged by the sprite).
engine::Sprite* addRow(engine::Node* parent, const char* kind, engine::Vec2 at, int tag,
                       const std::string& before, const std::string& after, engine::Color3B beforeColor) {
  const std::string base = std::string("popover_bonus_");
  engine::Sprite* row = engine::Sprite::create(base + "label_" + kind + "-hd.png");
  if (!row) return nullptr;
  row->setPosition(at);
  parent->addChild(row, 0, tag);
  const engine::Size s = row->getContentSize();
  const float valuesY = s.height / 2 + kRowValuesOffsetY;
  if (auto* arrow = engine::Sprite::create(base + "icon_arrow_" + kind + "-hd.png")) {
    arrow->setPosition(s.width / 2 + kRowArrowOffsetX, valuesY);
    row->addChild(arrow);
  }
  engine::Sprite* box = engine::Sprite::create(base + "bg_" + kind + "-hd.png");
  if (box) {
    box->setPosition(s.width / 2 + kRowBoxOffsetX, valuesY);
    row->addChild(box);
  }
  addText(row, before + "%", kValueSize, beforeColor, engine::Vec2(s.width / 2 + kRowOldValueOffsetX, valuesY));
  if (box) {
    const engine::Size b = box->getContentSize();
    addText(box, after + "%", kValueSize, engine::Color3B::white(), engine::Vec2(b.width / 2, b.height / 2));
  }
  return row;
}

}  // namespace

DeathBonusPopup* DeathBonusPopup::create() { return engine::create<DeathBonusPopup>(); }

DeathBonusPopup::~DeathBonusPopup() = default;

void DeathBonusPopup::showAlertOnLayer(engine::Node* layer) {
  if (container_) {
    engine::logMessage(engine::LogLevel::Warn, "death", "the death-bonus popup is shown once");
    return;
  }
  addToLayerAndDim(layer);
  initViewWithBlock();
}

void DeathBonusPopup::initViewWithBlock() {
  const engine::Size win = getWinSize();
  const DeathManager* record = DeathManager::sharedInstance();
  container_ = createContainer(0);

  engine::Sprite* b = engine::Sprite::create("popover_bonus_bg-hd.png");
  if (!b) {
    // Keep the OK button reachable without the picture: an empty B of the picture's place.
    b = engine::Sprite::create();
  }
  background_ = b;
  b->setPosition(win.width / 2, win.height / 2);
  const engine::Size bs = b->getContentSize();

  if (engine::LabelTTF* mp = engine::LabelTTF::create(
          "+" + std::to_string(record->deathMP) + " pt", kFont, kMPSize,
          engine::Size(bs.width * kMPBoxWidthShare, bs.height * kMPBoxHeightShare), engine::TextHAlignment::Center,
          engine::TextVAlignment::Top)) {
    mp->setColor(kMPColor);
    mp->setPosition(bs.width / 2 + kMPOffsetX, bs.height / 2 + kMPOffsetY);
    b->addChild(mp);
  }
  addText(b, record->deathRankName, kNameSize, engine::Color3B::black(),
          engine::Vec2(bs.width / 2, bs.height / 2 + kRankOffsetY));

  if (record->hasSurviveChange) {
    if (engine::Sprite* row = addRow(b, "survive", engine::Vec2(bs.width / 2, bs.height / 2 + kSurviveRowOffsetY),
                                     kSurviveRowTag, record->beforePer, record->afterPer, kSurviveColor)) {
      const engine::Size s = row->getContentSize();
      addText(row, record->deathName, kNameSize, engine::Color3B::black(),
              engine::Vec2(s.width / 2, s.height / 2 + kRowNameOffsetY));
    }
  }
  if (record->isNewDeath) {
    addRow(b, "weight", engine::Vec2(bs.width / 2, bs.height / 2 + kWeightRowOffsetY), kWeightRowTag,
           std::to_string(record->bonusPer), std::to_string(record->nextBonusPer), kWeightColor);
  }

  auto* ok = engine::MenuItemImage::create("popover_button_ok-hd.png", "popover_button_ok_on-hd.png",
                                           [this](engine::Ref* sender) { clickBtn(sender); });
  menu_ = ok ? engine::Menu::create({ok}) : engine::Menu::create();
  if (ok) {
    ok->setPosition(0, 0);
    menu_->setPosition(bs.width / 2, ok->getContentSize().height * kOKHeightShare);
  }
  b->addChild(menu_);

  container_->addChild(b, 0, kBackgroundTag);
  growInContainer(container_);
}

void DeathBonusPopup::clickBtn(engine::Ref*) {
  if (closing_) return;
  closing_ = true;
  if (menu_) menu_->setEnabled(false);
  SoundManager::playSEOK();
  closeAlert(container_, this);
  // Posted at the start of the close: the result screen moves on while this still shrinks.
  engine::NotificationCenter::instance().post(kClosedNotification);
}
