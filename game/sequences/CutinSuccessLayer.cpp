/*
 * Places a picture on the bottom edge of a stage sprite and hangs a moving arrow over it. The
 * factory refuses a null stage, so init can read the stage's position and size unchecked. Those
 * are read once, in init, so moving the stage later does not move the box.
 */
#include "sequences/CutinSuccessLayer.h"

#include "engine/log.h"
#include "ui/DownArrow.h"
#include "ui/Layout.h"

namespace {
// The arrow 30 in from the canvas's right edge, sliding from 45 to 35 above the picture's bottom.
constexpr float kArrowInset = 30;
constexpr float kArrowTop = 45;
constexpr float kArrowLow = 35;
}  // namespace

CutinSuccessLayer* CutinSuccessLayer::initWithStage(engine::Sprite* stage) {
  if (!stage) {
    engine::logMessage(engine::LogLevel::Warn, "cutin", "no stage for the safe box");
    return nullptr;
  }
  return engine::create<CutinSuccessLayer>(stage);
}

CutinSuccessLayer::CutinSuccessLayer(engine::Sprite* stage) : stage_(stage) {}

CutinSuccessLayer::~CutinSuccessLayer() = default;

bool CutinSuccessLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size stage = stage_->getContentSize();
  const float stageBottom = stage_->getPositionY() - stage.height / 2;
  safe_ = engine::Sprite::create("home_bg_cutin_safe-hd.png");
  // An empty sprite keeps safe_ non-null for the layout below.
  if (!safe_) safe_ = engine::Sprite::create();
  const engine::Size s = safe_->getContentSize();
  // The centre goes half a height above the stage's bottom edge: with that edge at 80, a picture
  // 200 high is centred at 180.
  safe_->setPosition(stage_->getPositionX(), stageBottom + s.height / 2);
  addChild(safe_);
  const float safeBottom = stageBottom;
  if (engine::Sprite* arrow =
          DownArrow::create(ui::kCanvasSize.width - kArrowInset, safeBottom + kArrowTop, safeBottom + kArrowLow)) {
    arrow_ = arrow;
    addChild(arrow);
  }
  return true;
}
