// The evolution cut-in over the home stage with the game's pictures: its layout, the pages of the
// rank given at creation, a tap while a page types, the flash that clears the panel and the one
// call of the delegate, the sound of every later tap, and the closing box on the stage's bottom
// edge. Frames land in <build>/test-shots/level_up_*.png.
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "rules/TolpiManager.h"
#include "sequences/LevelUpLayer.h"

namespace {

// Leads the cut-in through its pages by calling proceedCutIn() as a tap would, and steps the clock
// between the calls. A tap either completes the page being typed or turns to the next one, and the
// tap that leaves the third page starts the flash. When the flash has ended, the recorder hears of
// it and the closing box can be shown. The fixture's stage has to exist before a layer is created,
// since the layer is built from it.
struct Recorder : LevelUpLayerDelegate {
  void didFinishLevelupCutin(LevelUpLayer* layer) override {
    ++calls;
    last = layer;
  }
  int calls = 0;
  LevelUpLayer* last = nullptr;
};

// Asks the node to describe itself and takes the picture's name from the result, so a test can
// compare file names instead of pixels.
std::string imageOf(const engine::Node* node) {
  engine::NodeProperties props;
  node->describe(props);
  return props["image"];
}

class LevelUpLayerTest : public SequenceFixture {
 protected:
  void SetUp() override {
    SequenceFixture::SetUp();
    // A skip raised in the base SetUp() only leaves that function, so without this check the stage
    // would still be built for a skipped test.
    if (IsSkipped()) return;
    stage_ = engine::Sprite::create("home_bg_2-hd.png");
    ASSERT_NE(stage_, nullptr);
    stage_->setPosition(320, 530);
    owner_->addChild(stage_);
  }
  LevelUpLayer* showCutIn(int level) {
    LevelUpLayer* layer = LevelUpLayer::initWithStage(stage_, level);
    EXPECT_NE(layer, nullptr);
    layer->setDelegate(&recorder_);
    owner_->addChild(layer, 30);
    return layer;
  }
  // Steps until the page is complete, so that the next tap turns it. The limit of 120 frames, two
  // seconds at 60 per second, keeps a typewriter that never finishes from hanging the test.
  static void typeOut(LevelUpLayer* layer) {
    for (int i = 0; i < 120 && layer->getTypewriter()->isTyping(); ++i) step();
  }
  // The counter runs on over the whole process, so tests compare differences and not absolute
  // values.
  static std::size_t effects() { return engine::Audio::instance().effectsPlayed(); }

  engine::Sprite* stage_ = nullptr;
  Recorder recorder_;
};

TEST_F(LevelUpLayerTest, ThreePagesOfTheRankLeftThenTheFlashClearsThePanelAndTellsTheDelegateOnce) {
  // The creature has already been raised to rank 3; the pictures are of the rank given.
  TolpiManager::getInstance()->setLevel(3);
  LevelUpLayer* layer = showCutIn(2);
  ASSERT_NE(layer->getPanel(), nullptr);
  EXPECT_EQ(layer->getPanel()->getPosition(), engine::Vec2(320, 480));
  EXPECT_EQ(layer->getOverlay()->getPosition(), engine::Vec2(320, 530));
  EXPECT_EQ(layer->getPicture()->getPosition(), engine::Vec2(320, 620));
  EXPECT_EQ(imageOf(layer->getPicture()), "img_cutin_2_1-hd.png");
  EXPECT_EQ(layer->getTypewriter()->getPosition(), engine::Vec2(40, 420));
  ASSERT_NE(layer->getTypewriter()->getArrow(), nullptr);
  // The panel is placed by its centre, so half its height below 480 is its bottom edge. The arrow
  // may stand 70 to 90 above that edge.
  const float panelBottom = 480 - layer->getPanel()->getContentSize().height / 2;
  EXPECT_EQ(layer->getTypewriter()->getArrow()->getPositionX(), 580);
  EXPECT_LE(layer->getTypewriter()->getArrow()->getPositionY(), panelBottom + 90);
  EXPECT_GE(layer->getTypewriter()->getArrow()->getPositionY(), panelBottom + 70);

  const std::string pages[] = {"おや・・・？", "とるぴの・・・・", "様子が・・・！！！！！！"};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(layer->getPage(), page);
    EXPECT_EQ(imageOf(layer->getPicture()), LevelUpLayer::pictureName(2, page));
    // Two frames get the typing under way but leave it unfinished, which the next tap needs in
    // order to complete the page rather than turn it.
    step(2);
    ASSERT_TRUE(layer->getTypewriter()->isTyping());
    const std::size_t sounds = effects();
    layer->proceedCutIn();  // while typing: the whole page at once, nothing else
    EXPECT_EQ(layer->getTypewriter()->getShownText(), pages[page - 1]);
    EXPECT_EQ(layer->getPage(), page);
    EXPECT_EQ(effects(), sounds);
    shoot("level_up_page_" + std::to_string(page) + ".png");
    // The text is complete now, so this tap turns the page and makes the one sound counted here.
    // After the third round the page number is 4.
    layer->proceedCutIn();
    EXPECT_EQ(effects(), sounds + 1) << "the cut-in sound";
    EXPECT_EQ(recorder_.calls, 0);
  }
  // The flash: 0.3 s in, 0.3 s out; taps meanwhile only sound.
  EXPECT_EQ(layer->getPage(), 4);
  seconds(0.3);
  shoot("level_up_flash.png");
  const std::size_t sounds = effects();
  // The page number still counts these taps, from 4 to 6, but they must neither restart nor
  // shorten the flash.
  layer->proceedCutIn();
  layer->proceedCutIn();
  EXPECT_EQ(effects(), sounds + 2);
  EXPECT_EQ(layer->getPage(), 6);
  EXPECT_EQ(recorder_.calls, 0);
  // Together with the 0.3 s above this makes 0.65 s, just past the flash's 0.6 s.
  seconds(0.35);
  EXPECT_EQ(recorder_.calls, 1);
  EXPECT_EQ(recorder_.last, layer);
  EXPECT_TRUE(layer->isFlashDone());
  EXPECT_EQ(layer->getPanel(), nullptr);
  EXPECT_EQ(layer->getPicture(), nullptr);
  // The typewriter can still be reached through the layer but is out of the tree, while the
  // getters of the panel and the picture return null.
  EXPECT_EQ(layer->getTypewriter()->getParent(), nullptr);
  ASSERT_NE(layer->getOverlay(), nullptr) << "only the dim stays until the text box";
  // Counts by opacity, so a child that has faded out to 0 may remain without failing the check.
  std::size_t visibleChildren = 0;
  for (const auto& child : layer->getChildren()) visibleChildren += child->getOpacity() > 0 ? 1 : 0;
  EXPECT_EQ(visibleChildren, 1u);
  layer->proceedCutIn();
  seconds(2);
  EXPECT_EQ(recorder_.calls, 1);
}

TEST_F(LevelUpLayerTest, TheClosingBoxStandsOnTheStagesBottomEdgeWithTheCongratulation) {
  LevelUpLayer* layer = showCutIn(1);
  // Three taps on completed pages start the flash; the limit of six only bounds the loop. The 0.7
  // s after it outlast the 0.6 s flash, and the box is asked for only then.
  for (int tap = 0; tap < 6 && !layer->isFlashDone(); ++tap) {
    typeOut(layer);
    layer->proceedCutIn();
  }
  seconds(0.7);
  ASSERT_TRUE(layer->isFlashDone());
  layer->showTextBox();
  layer->showTextBox();  // a second call changes nothing
  engine::Sprite* box = layer->getTextBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(layer->getOverlay(), nullptr);
  EXPECT_EQ(imageOf(box), "home_bg_cutin_textbox-hd.png");
  EXPECT_FLOAT_EQ(box->getPositionX(), 320);
  // The stage is centred at 530 and its bottom edge is at 50, 480 lower. The box is placed by its
  // centre as well, so half its height is taken off before comparing.
  EXPECT_FLOAT_EQ(box->getPositionY() - box->getContentSize().height / 2, 50) << "the stage's bottom edge";
  bool congratulation = false;
  for (const auto& child : box->getChildren()) {
    if (auto* label = dynamic_cast<engine::LabelTTF*>(child.get())) {
      congratulation = label->getString() == "おめでとう！\nレベルアップ！！";
      // The label's position is in the box's own space, where half the content size is the middle.
      EXPECT_EQ(label->getPosition(),
                engine::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2));
    }
  }
  EXPECT_TRUE(congratulation);
  int boxes = 0;
  for (const auto& child : layer->getChildren()) boxes += child.get() == box ? 1 : 0;
  EXPECT_EQ(boxes, 1);
  seconds(0.3);
  shoot("level_up_text_box.png");
}

}  // namespace
