#include "sequences/CutInLayer.h"

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "rules/TolpiManager.h"
#include "sound/SoundManager.h"
#include "ui/DownArrow.h"
#include "ui/Layout.h"

namespace {

// The overlay covers the stage (centred where the home screen centres it); the panel sits on
// the canvas's middle.
constexpr engine::Vec2 kOverlayCentre{320, 530};
constexpr engine::Vec2 kPanelCentre = ui::kCanvasCentre;
// The creature's picture 140 above the panel's centre.
constexpr float kPictureRaise = 140;
// The arrow 60 in from the canvas's right edge, sliding from 90 to 70 above the panel's bottom.
constexpr float kArrowInset = 60;
constexpr float kArrowTop = 90;
constexpr float kArrowLow = 70;
// The food box: its left edge at x 50, its top 60 below the panel's top; the food 5 left of its
// middle.
constexpr float kFoodBoxLeft = 50;
constexpr float kFoodBoxBelowPanelTop = 60;
constexpr float kFoodLeftOfBoxCentre = 5;
// The text box's top-left corner, 60 below the panel's centre.
constexpr engine::Vec2 kTextTopLeft{40, 420};

}  // namespace

const std::string& CutInLayer::pageText(int page) {
  static const std::string texts[kPageCount] = {"あれ・・・？", "なんか・・・・", "おかしい・・・！！！！！！"};
  return texts[page < 1 ? 0 : page > kPageCount ? kPageCount - 1 : page - 1];
}

CutInLayer* CutInLayer::initWithFood(FoodModel* food) {
  if (!food) {
    engine::logMessage(engine::LogLevel::Warn, "cutin", "no food for the cut-in");
    return nullptr;
  }
  return engine::create<CutInLayer>(food);
}

CutInLayer::CutInLayer(FoodModel* food) : food_(food) {}

CutInLayer::~CutInLayer() = default;

bool CutInLayer::init() {
  if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
  showCutIn();
  return typewriter_ != nullptr;
}

std::string CutInLayer::pictureName(int page) {
  return "img_cutin_" + std::to_string(TolpiManager::getInstance()->currentLevel()) + "_" + std::to_string(page) +
         "-hd.png";
}

void CutInLayer::showCutIn() {
  if (auto* overlay = engine::Sprite::create("home_bg_cutin_overlay-hd.png")) {
    overlay->setPosition(kOverlayCentre);
    addChild(overlay);
  }
  engine::Sprite* panel = engine::Sprite::create("home_bg_cutin-hd.png");
  if (!panel) panel = engine::Sprite::create();  // keep the cut-in playable without its panel
  panel->setPosition(kPanelCentre);
  addChild(panel);
  const engine::Size panelSize = panel->getContentSize();
  const float panelTop = kPanelCentre.y + panelSize.height / 2;
  const float panelBottom = kPanelCentre.y - panelSize.height / 2;

  picture_ = engine::Sprite::create(pictureName(1));
  if (!picture_) picture_ = engine::Sprite::create();
  picture_->setPosition(kPanelCentre.x, kPanelCentre.y + kPictureRaise);
  addChild(picture_);

  const float arrowX = ui::kCanvasSize.width - kArrowInset;
  if (engine::Sprite* arrow = DownArrow::create(arrowX, panelBottom + kArrowTop, panelBottom + kArrowLow)) {
    arrow->setVisible(false);
    arrow_ = arrow;
    addChild(arrow);
  }

  if (auto* box = engine::Sprite::create("home_bg_cutin_popup-hd.png")) {
    const engine::Size s = box->getContentSize();
    box->setPosition(kFoodBoxLeft + s.width / 2, panelTop - kFoodBoxBelowPanelTop - s.height / 2);
    addChild(box);
    const std::string foodPicture = "home_img_food_" + std::to_string(food_->getFoodId()) + "_1-hd.png";
    if (auto* food = engine::Sprite::create(foodPicture)) {
      food->setPosition(box->getPositionX() - kFoodLeftOfBoxCentre, box->getPositionY());
      addChild(food);
    }
  }

  typewriter_ = Typewriter::create({pageText(1), pageText(2), pageText(3)});
  if (!typewriter_) return;
  typewriter_->setPosition(kTextTopLeft);
  typewriter_->setArrow(arrow_);
  typewriter_->setFinishedCallback([this] { startWhiteout(); });
  addChild(typewriter_);
}

void CutInLayer::proceedCutIn() {
  if (!typewriter_) return;
  if (typewriter_->isTyping()) {
    typewriter_->proceed();
    return;
  }
  SoundManager::playSECutin();
  if (typewriter_->proceed() == Typewriter::Tap::NextPage) {
    // The level now, not when the cut-in was built.
    if (engine::Texture* texture = engine::TextureCache::instance().addImage(pictureName(getPage()))) {
      picture_->setTexture(texture);
      picture_->setTextureRect(engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                            static_cast<float>(texture->getPixelsHigh())));
    }
  }
}

void CutInLayer::startWhiteout() {
  if (flashStarted_) return;
  flashStarted_ = true;
  engine::Sprite* flash = engine::Sprite::create("whiteout-hd.png");
  if (!flash) {
    // Without the picture a white layer of the design screen flashes instead.
    auto* layer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    whiteout_ = layer;
  } else {
    whiteout_ = flash;
  }
  whiteout_->setPosition(ui::kDesignCentre);
  whiteout_->setOpacity(0);
  addChild(whiteout_);
  whiteout_->runAction(engine::Sequence::create({
      engine::FadeTo::create(kFlashHalfSeconds, 255),
      engine::FadeTo::create(kFlashHalfSeconds, 0),
      engine::CallFuncN::create([this](engine::Node* node) { removeWhiteout(node); }),
  }));
}

void CutInLayer::removeWhiteout(engine::Node* node) {
  // The delegate usually removes this layer; stay alive until this call returns.
  engine::RefPtr<CutInLayer> keepAlive(this);
  if (node) node->removeFromParentAndCleanup(true);
  whiteout_ = nullptr;
  if (told_) return;
  told_ = true;
  if (delegate_) delegate_->didFinishCutIn();
}
