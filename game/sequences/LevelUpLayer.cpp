#include "sequences/LevelUpLayer.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "sound/SoundManager.h"
#include "ui/DownArrow.h"
#include "ui/Fonts.h"
#include "ui/Layout.h"

namespace {

// The dim behind the panel is centred on the stage's centre, 50 above the canvas centre.
constexpr engine::Vec2 kOverlayCentre{320, 530};
// The picture stands in the panel's upper half.
constexpr engine::Vec2 kPictureCentre{320, 620};
// The arrow bobs at the panel's right, between 90 and 70 above its bottom edge.
constexpr float kArrowX = 580;
constexpr float kArrowTopAbovePanel = 90;
constexpr float kArrowLowAbovePanel = 70;
// The typed text's top-left corner, in the panel's lower half.
constexpr engine::Vec2 kTextTopLeft{40, 420};
// The closing box's arrow: 60 in from the box's right edge, rising from the bottom edge to 70,
// then jumping to 90.
constexpr float kBoxArrowInset = 60;
constexpr float kBoxArrowLow = 70;
constexpr float kBoxArrowBack = 90;
// The closing box's size when its picture is missing: the panel's width, two lines of text.
constexpr engine::Size kFallbackTextBoxSize{600, 320};
// The congratulation's size, as the typed text.
constexpr float kTextBoxFontSize = 36;
// Opacity, 0..255.
constexpr uint8_t kOpaque = 255;

const std::vector<std::string>& pageTexts() {
  static const std::vector<std::string> texts{"おや・・・？", "とるぴの・・・・", "様子が・・・！！！！！！"};
  return texts;
}

}  // namespace

std::string LevelUpLayer::pictureName(int level, int page) {
  return "img_cutin_" + std::to_string(level) + "_" + std::to_string(page) + "-hd.png";
}

LevelUpLayer* LevelUpLayer::initWithStage(engine::Sprite* stage, int level) {
  return engine::create<LevelUpLayer>(stage, level);
}

LevelUpLayer::LevelUpLayer(engine::Sprite* stage, int level) : stage_(stage), level_(level) {}

LevelUpLayer::~LevelUpLayer() = default;

bool LevelUpLayer::init() {
  if (!engine::Layer::init()) return false;
  setContentSize(ui::kCanvasSize);
  showCutIn();
  return typewriter_ != nullptr;
}

void LevelUpLayer::showCutIn() {
  overlay_ = engine::Sprite::create("home_bg_cutin_overlay-hd.png");
  if (overlay_) {
    overlay_->setPosition(kOverlayCentre);
    addChild(overlay_.get());
  }
  panel_ = engine::Sprite::create("home_bg_cutin-hd.png");
  float panelBottom = ui::kCanvasCentre.y;
  if (panel_) {
    panel_->setPosition(ui::kCanvasCentre);
    addChild(panel_.get());
    panelBottom -= panel_->getContentSize().height / 2;
  }
  picture_ = engine::Sprite::create(pictureName(level_, 1));
  if (picture_) {
    picture_->setPosition(kPictureCentre);
    addChild(picture_.get());
  }
  arrow_ = DownArrow::create(kArrowX, panelBottom + kArrowTopAbovePanel, panelBottom + kArrowLowAbovePanel);
  if (arrow_) addChild(arrow_.get());
  typewriter_ = Typewriter::create(pageTexts());
  if (!typewriter_) return;
  typewriter_->setPosition(kTextTopLeft);
  typewriter_->setArrow(arrow_.get());
  typewriter_->setFinishedCallback([this] { showWhiteout(); });
  addChild(typewriter_.get());
}

void LevelUpLayer::proceedCutIn() {
  if (!typewriter_) return;
  const Typewriter::Tap tap = typewriter_->proceed();
  if (tap == Typewriter::Tap::CompletedPage) return;
  SoundManager::playSECutin();
  if (tap != Typewriter::Tap::NextPage || !picture_) return;
  // Pages 2 and 3 show their own picture of the same rank.
  if (engine::Texture* texture =
          engine::TextureCache::instance().addImage(pictureName(level_, typewriter_->getPage()))) {
    picture_->setTexture(texture);
    picture_->setTextureRect(engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                          static_cast<float>(texture->getPixelsHigh())));
  }
}

void LevelUpLayer::showWhiteout() {
  engine::Sprite* whiteout = engine::Sprite::create("whiteout-hd.png");
  if (!whiteout) {
    // Without its picture the flash still takes its time, so the owner's flow is the same.
    whiteout = engine::Sprite::create();
    if (!whiteout) return;
  }
  whiteout->setPosition(ui::kCanvasCentre);
  whiteout->setOpacity(0);
  addChild(whiteout);
  whiteout->runAction(engine::Sequence::create({
      engine::FadeTo::create(kFlashFadeSeconds, kOpaque),
      engine::FadeTo::create(kFlashFadeSeconds, 0),
      engine::CallFuncN::create([this](engine::Node* node) { removeWhiteout(node); }),
  }));
}

void LevelUpLayer::removeWhiteout(engine::Node*) {
  removeCutin();
  flashDone_ = true;
  // The owner may remove this layer from within the call.
  engine::RefPtr<LevelUpLayer> keepAlive(this);
  if (delegate_) delegate_->didFinishLevelupCutin(this);
}

void LevelUpLayer::removeCutin() {
  for (engine::Node* node : std::initializer_list<engine::Node*>{panel_.get(), picture_.get(), arrow_.get(),
                                                                  typewriter_.get()}) {
    if (node) node->removeFromParentAndCleanup(true);
  }
  panel_ = nullptr;
  picture_ = nullptr;
  arrow_ = nullptr;
}

void LevelUpLayer::showTextBox() {
  if (textBox_) return;
  if (overlay_) {
    overlay_->removeFromParentAndCleanup(true);
    overlay_ = nullptr;
  }
  textBox_ = engine::Sprite::create("home_bg_cutin_textbox-hd.png");
  if (!textBox_) {
    // Without its picture the congratulation still shows, on an empty box of the usual size.
    textBox_ = engine::Sprite::create();
    if (!textBox_) return;
    textBox_->setContentSize(kFallbackTextBoxSize);
  }
  const engine::Size box = textBox_->getContentSize();
  const float stageBottom =
      stage_ ? stage_->getPositionY() - stage_->getContentSize().height / 2 : 0;
  const float stageX = stage_ ? stage_->getPositionX() : ui::kCanvasCentre.x;
  textBox_->setPosition(stageX, stageBottom + box.height / 2);
  addChild(textBox_.get());
  const float arrowX = box.width - kBoxArrowInset;
  if (engine::Sprite* arrow = DownArrow::create(engine::Vec2(arrowX, 0), engine::Vec2(arrowX, kBoxArrowLow),
                                                engine::Vec2(arrowX, kBoxArrowBack))) {
    textBox_->addChild(arrow);
  }
  if (engine::LabelTTF* label = engine::LabelTTF::create(kTextBoxText, ui::kPixelFont, kTextBoxFontSize)) {
    label->setColor(engine::Color3B(0, 0, 0));
    label->setPosition(box.width / 2, box.height / 2);
    textBox_->addChild(label);
  }
}
