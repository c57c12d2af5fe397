// The food-death cut-in over the home stage with the game's pictures: its layout, a tap while a
// page types, the pictures by level and page, the flash and the one call of the delegate; the
// safe box against the stage. Frames of each page land in <build>/test-shots/cut_in_*.png.
#include <string>

#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "master/FoodManager.h"
#include "rules/TolpiManager.h"
#include "sequences/CutInLayer.h"
#include "sequences/CutinSuccessLayer.h"

namespace {

// Counts the delegate calls and notes the frame of the latest one, so a case can measure the delay
// in frames.
struct Recorder : CutInLayerDelegate {
  void didFinishCutIn() override {
    ++calls;
    frame = engine::Director::instance().getTotalFrames();
  }
  int calls = 0;
  uint64_t frame = 0;
};

// Gets the picture's file name from the node's own description, which lets the layout checks
// recognise children that the layer has no getter for.
std::string imageOf(const engine::Node* node) {
  engine::NodeProperties props;
  node->describe(props);
  return props["image"];
}

class CutInTest : public SequenceFixture {
 protected:
  void SetUp() override {
    SequenceFixture::SetUp();
    // A skip in the base SetUp returns from that function only. Without this check the code below
    // would go on with owner_ still null.
    if (IsSkipped()) return;
    stage_ = engine::Sprite::create("home_bg_1-hd.png");
    ASSERT_NE(stage_, nullptr);
    stage_->setPosition(320, 530);
    owner_->addChild(stage_);
  }
  // Puts a cut-in for the food above the stage, with the recorder as its delegate. The food is
  // held in food_ for as long as the case runs.
  CutInLayer* showCutIn(int foodId = 3) {
    food_ = FoodManager::getInstance()->getObjectWithId(foodId);
    CutInLayer* layer = CutInLayer::initWithFood(food_);
    EXPECT_NE(layer, nullptr);
    layer->setDelegate(&recorder_);
    owner_->addChild(layer, 30);
    return layer;
  }
  /// Steps until the page has typed out (at most 2 s).
  static void typeOut(CutInLayer* layer) {
    // The limit keeps a page that never finishes from hanging the case.
    for (int i = 0; i < 120 && layer->getTypewriter()->isTyping(); ++i) step();
  }
  // A running total, so cases compare it with an earlier reading and not with a fixed number.
  static std::size_t effects() { return engine::Audio::instance().effectsPlayed(); }

  engine::Sprite* stage_ = nullptr;
  engine::RefPtr<FoodModel> food_;
  Recorder recorder_;
};

TEST_F(CutInTest, ThePanelTheCreatureTheFoodAndTheTextStandWhereTheCanvasPutsThem) {
  CutInLayer* layer = showCutIn(3);
  engine::Node* panel = nullptr;
  engine::Node* foodBox = nullptr;
  engine::Node* food = nullptr;
  for (const auto& child : layer->getChildren()) {
    const std::string image = imageOf(child.get());
    if (image == "home_bg_cutin-hd.png") panel = child.get();
    if (image == "home_bg_cutin_popup-hd.png") foodBox = child.get();
    if (image == "home_img_food_3_1-hd.png") food = child.get();
  }
  ASSERT_TRUE(panel && foodBox && food);
  EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 480));
  // The panel is placed by its centre at y 480, so its edges lie half its height above and below.
  // The food box and the arrow are measured from these edges.
  const float panelTop = 480 + panel->getContentSize().height / 2;
  const float panelBottom = 480 - panel->getContentSize().height / 2;
  EXPECT_EQ(imageOf(layer->getPicture()), "img_cutin_1_1-hd.png");
  EXPECT_EQ(layer->getPicture()->getPosition(), engine::Vec2(320, 620));
  EXPECT_FLOAT_EQ(foodBox->getPositionX() - foodBox->getContentSize().width / 2, 50);
  EXPECT_FLOAT_EQ(foodBox->getPositionY() + foodBox->getContentSize().height / 2, panelTop - 60);
  EXPECT_EQ(food->getPosition(), foodBox->getPosition() - engine::Vec2(5, 0));
  EXPECT_EQ(layer->getTypewriter()->getPosition(), engine::Vec2(40, 420));
  ASSERT_NE(layer->getArrow(), nullptr);
  EXPECT_FALSE(layer->getArrow()->isVisible());
  EXPECT_FLOAT_EQ(layer->getArrow()->getPositionX(), 580);
  EXPECT_FLOAT_EQ(layer->getArrow()->getPositionY(), panelBottom + 90);
  // Children in the order of building: later ones draw on top.
  const auto& children = layer->getChildren();
  EXPECT_EQ(imageOf(children.front().get()), "home_bg_cutin_overlay-hd.png");
  EXPECT_EQ(children.back().get(), layer->getTypewriter());
}

TEST_F(CutInTest, ATapWhileTypingShowsThePageWholeAndChangesNothingElse) {
  CutInLayer* layer = showCutIn();
  // Three frames are enough to start the page but not to finish it, which the next line makes sure
  // of.
  step(3);
  ASSERT_TRUE(layer->getTypewriter()->isTyping());
  const std::size_t before = effects();
  layer->proceedCutIn();
  EXPECT_EQ(layer->getPage(), 1);
  EXPECT_EQ(layer->getTypewriter()->getShownText(), CutInLayer::pageText(1));
  EXPECT_TRUE(layer->getArrow()->isVisible());
  EXPECT_EQ(effects(), before) << "no sound";
  EXPECT_EQ(imageOf(layer->getPicture()), "img_cutin_1_1-hd.png");

  // The page is whole now, so the same call turns it: the sound plays, the arrow hides and the
  // text starts again from nothing.
  layer->proceedCutIn();
  EXPECT_EQ(layer->getPage(), 2);
  EXPECT_EQ(effects(), before + 1);
  EXPECT_EQ(engine::Audio::instance().lastEffect(), "sounds/se_ok.mp3");
  EXPECT_TRUE(layer->getTypewriter()->isTyping());
  EXPECT_FALSE(layer->getArrow()->isVisible());
  EXPECT_EQ(layer->getTypewriter()->getShownText(), "");
}

TEST_F(CutInTest, LaterPagesShowTheCreatureOfTheLevelAtTheirTap) {
  CutInLayer* layer = showCutIn();
  typeOut(layer);
  // The level changes while the cut-in is open. The picture's name is built from level and page
  // when the page turns, so level 5 on page 2 gives img_cutin_5_2.
  TolpiManager::getInstance()->setLevel(5);
  layer->proceedCutIn();
  EXPECT_EQ(imageOf(layer->getPicture()), "img_cutin_5_2-hd.png");
  typeOut(layer);
  TolpiManager::getInstance()->setLevel(11);
  layer->proceedCutIn();
  EXPECT_EQ(imageOf(layer->getPicture()), "img_cutin_11_3-hd.png");
}

TEST_F(CutInTest, QuickTapsThroughAllPagesTellTheDelegateOnce0Point6SecondsAfterTheLastPage) {
  CutInLayer* layer = showCutIn();
  uint64_t flashTap = 0;
  // Pages 1 to 3 take two taps each, so the sixth tap reaches page 4, where the flash begins. Its
  // frame is noted before the step, and only once.
  for (int i = 0; i < 6; ++i) {  // each page: one tap completes it, the next turns it
    layer->proceedCutIn();
    if (layer->getPage() == 4 && !flashTap) flashTap = engine::Director::instance().getTotalFrames();
    step();
  }
  ASSERT_EQ(layer->getPage(), 4);
  ASSERT_NE(layer->getWhiteout(), nullptr);
  EXPECT_EQ(layer->getWhiteout()->getPosition(), engine::Vec2(320, 568));
  const std::size_t before = effects();
  // These five taps take five frames, well inside the flash, so they would show a tap that
  // restarted it or cut it short.
  for (int i = 0; i < 5; ++i) {
    layer->proceedCutIn();
    step();
  }
  EXPECT_EQ(effects(), before + 5) << "taps during the flash only play the sound";
  seconds(1);
  EXPECT_EQ(recorder_.calls, 1);
  EXPECT_EQ(layer->getWhiteout(), nullptr);
  const int64_t frames = static_cast<int64_t>(recorder_.frame - flashTap);
  // 0.6 seconds at 60 frames a second is 36 frames; up to two more are accepted.
  EXPECT_GE(frames, 36);
  EXPECT_LE(frames, 38);
  // A tap after the end must not start a second flash or call the delegate again.
  layer->proceedCutIn();
  seconds(1);
  EXPECT_EQ(recorder_.calls, 1);
}

TEST_F(CutInTest, FramesOfEachPageTheFlashAndTheSafeBox) {
  CutInLayer* layer = showCutIn(5);
  // Each page is typed out before its picture is saved, so one tap turns it. The third turn starts
  // the flash.
  for (int page = 1; page <= 3; ++page) {
    typeOut(layer);
    shoot("cut_in_page_" + std::to_string(page) + ".png");
    layer->proceedCutIn();
  }
  // 12 frames are 0.2 seconds, a third of the way through the flash.
  step(12);
  shoot("cut_in_flash.png");
  seconds(1);
  layer->removeFromParent();

  CutinSuccessLayer* safe = CutinSuccessLayer::initWithStage(stage_);
  ASSERT_NE(safe, nullptr);
  owner_->addChild(safe, 30);
  const engine::Sprite* box = safe->getSafePicture();
  EXPECT_FLOAT_EQ(box->getPositionX(), 320);
  // The stage is centred at y 530 and reaches 480 down from there, so its bottom edge is at 50.
  EXPECT_FLOAT_EQ(box->getPositionY() - box->getContentSize().height / 2, 530 - 480) << "on the stage's bottom edge";
  EXPECT_FLOAT_EQ(safe->getArrow()->getPositionX(), 610);
  step(5);
  shoot("cut_in_safe.png");
}

}  // namespace
