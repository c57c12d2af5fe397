// The sudden-death sequence: its layout on the home canvas and on the window, the stage timing,
// the overlays, the sounds, the one call of the delegate, and frames at 0.5, 1.2 and 2.3 s.
#include <vector>

#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "sequences/DeathSuddenlyLayer.h"

namespace {

// Plays the sequence frame by frame and reads the result back from the layer's children, told
// apart by their z order. One helper fixes the death rank, attaches the recorder, picks the
// canvas, notes the frame count and only then starts the layer, so the frame kept by the recorder
// can be turned into an elapsed time. The recorder is a member of the fixture, so it is still
// there for calls that arrive while a test is stepping. A test that plays the sequence twice
// clears it in between.
struct Recorder : DeathSuddenlyDelegate {
  void didFinishDeathSuddenly(DeathSuddenlyLayer* layer) override {
    ++calls;
    last = layer;
    frame = engine::Director::instance().getTotalFrames();
  }
  int calls = 0;
  DeathSuddenlyLayer* last = nullptr;
  uint64_t frame = 0;
};

class DeathSuddenlyTest : public SequenceFixture {
 protected:
  // Checks with EXPECT because a fatal ASSERT needs a function that returns void. The canvas is
  // switched before start(), so the first stage already runs with the chosen layout.
  DeathSuddenlyLayer* startSequence(bool homeCanvas) {
    DeathManager::sharedInstance()->deathLevel = 3;  // the dead creature of rank 3
    DeathSuddenlyLayer* layer = DeathSuddenlyLayer::create();
    EXPECT_NE(layer, nullptr);
    layer->setDelegate(&recorder_);
    if (homeCanvas) layer->changeWinSize();
    // Read before start(), so the difference to the recorded frame covers the whole run.
    startFrame_ = engine::Director::instance().getTotalFrames();
    layer->start();
    owner_->addChild(layer, 30);
    return layer;
  }
  // Keeps the order of getChildren(), which gives the indices their meaning: entries 0 to 3 are
  // the words from left to right, entry 4 is the burst. The pointers own nothing and end with the
  // layer's children.
  static std::vector<engine::Node*> childrenAt(engine::Node* layer, int z) {
    std::vector<engine::Node*> out;
    for (const auto& child : layer->getChildren()) {
      if (child->getZOrder() == z) out.push_back(child.get());
    }
    return out;
  }
  Recorder recorder_;
  uint64_t startFrame_ = 0;
};

// Heights follow from half the canvas: 960 / 2 = 480 gives 530 (+50), 830 (+350), 640 (+160) and
// 630 (+150). With 1136 / 2 = 568 the same offsets give 618, 918, 728 and 718.
struct Layout {
  bool homeCanvas;
  float centreLine;
  float captionY;
  float deadHigh, deadLow;
};

TEST_F(DeathSuddenlyTest, WordsBurstCaptionAndTheDeadCreatureStandWhereTheCanvasPutsThem) {
  for (const Layout& c : {Layout{true, 530, 830, 640, 630}, Layout{false, 618, 918, 728, 718}}) {
    SCOPED_TRACE(c.homeCanvas ? "home canvas 640 x 960" : "window 640 x 1136");
    // Without a fresh recorder the second canvas would end with two calls instead of one.
    recorder_ = Recorder();
    DeathSuddenlyLayer* layer = startSequence(c.homeCanvas);
    EXPECT_FLOAT_EQ(layer->centreLine(), c.centreLine);
    seconds(1.0);
    std::vector<engine::Node*> stamps = childrenAt(layer, DeathSuddenlyLayer::kWordZOrder);
    // Four entries are what the indexing below needs. The exact count waits until 2.5 s, when the
    // burst must stand there too.
    ASSERT_GE(stamps.size(), 4u);
    const float xs[] = {170, 270, 370, 470};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(stamps[i]->getPositionX(), xs[i], 0.01) << "word " << i + 1 << " (shakes are over)";
      EXPECT_NEAR(stamps[i]->getPositionY(), c.centreLine, 0.01);
      EXPECT_FLOAT_EQ(stamps[i]->getScale(), 1);
      EXPECT_EQ(stamps[i]->getOpacity(), 255);
    }
    seconds(1.5);
    stamps = childrenAt(layer, DeathSuddenlyLayer::kWordZOrder);
    ASSERT_EQ(stamps.size(), 5u) << "four words and the burst";
    EXPECT_NEAR(stamps[4]->getPositionX(), 320, 0.01);
    EXPECT_NEAR(stamps[4]->getPositionY(), c.centreLine, 0.01);
    std::vector<engine::Node*> caption = childrenAt(layer, DeathSuddenlyLayer::kCaptionZOrder);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_NEAR(caption[0]->getPositionY(), c.captionY, 0.01);
    EXPECT_EQ(childrenAt(layer, DeathSuddenlyLayer::kOverlayZOrder).size(), 3u);

    // The dead creature sinks from +300 and then bobs between +160 and +150 for good.
    std::vector<engine::Node*> dead = childrenAt(layer, DeathSuddenlyLayer::kDeadTolpiZOrder);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_GT(dead[0]->getPositionY(), c.deadHigh) << "still sinking at 2.5 s";
    seconds(1.5);  // the first sink ends at 3.8 s
    // Both limits start outside the range, so the first frame replaces them. Sampling starts at
    // 4.0 s, because frames of the sink would push the highest value above the bob; 480 frames are
    // 8 s at 60 per second.
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 60 * 8; ++frame) {
      step();
      lowest = std::min(lowest, dead[0]->getPositionY());
      highest = std::max(highest, dead[0]->getPositionY());
    }
    EXPECT_NEAR(highest, c.deadHigh, 0.5);
    EXPECT_NEAR(lowest, c.deadLow, 0.5);
    EXPECT_EQ(childrenAt(layer, DeathSuddenlyLayer::kOverlayZOrder).size(), 3u) << "never more than three";
    EXPECT_EQ(recorder_.calls, 1);
    layer->removeFromParent();
  }
}

TEST_F(DeathSuddenlyTest, TheDelegateHearsOnceAt2Point3SecondsAndTheLayerStays) {
  const std::size_t effectsBefore = engine::Audio::instance().effectsPlayed();
  DeathSuddenlyLayer* layer = startSequence(true);
  // 130 frames are about 2.17 s, short of 138; 20 more make 150, past the latest allowed frame,
  // 145.
  step(130);
  EXPECT_EQ(recorder_.calls, 0) << "the caption is still shaking";
  step(20);
  ASSERT_EQ(recorder_.calls, 1);
  EXPECT_EQ(recorder_.last, layer);
  // 2.3 s is 138 frames; each of the seven stages may end one frame after its nominal time.
  const int64_t frames = static_cast<int64_t>(recorder_.frame - startFrame_);
  EXPECT_GE(frames, 138);
  EXPECT_LE(frames, 138 + 7);
  EXPECT_EQ(layer->getStep(), 6);
  // Four words and the burst play the first sound, the caption the second.
  EXPECT_EQ(engine::Audio::instance().effectsPlayed() - effectsBefore, 6u);
  EXPECT_EQ(engine::Audio::instance().lastEffect(), "sounds/se_death_message2.mp3");
  // The bobbing goes on during these ten seconds, yet no second call may come from it.
  seconds(10);
  EXPECT_EQ(recorder_.calls, 1);
  EXPECT_EQ(layer->getParent(), owner_) << "the owner removes it by leaving the scene";
}

TEST_F(DeathSuddenlyTest, StartsOnlyOnceAndRunsWithoutADelegate) {
  DeathSuddenlyLayer* layer = startSequence(true);
  layer->setDelegate(nullptr);
  // The helper has already started the layer. A second run of the stages would show as ten nodes
  // instead of five and six overlays instead of three.
  layer->start();
  seconds(3);
  EXPECT_EQ(childrenAt(layer, DeathSuddenlyLayer::kWordZOrder).size(), 5u);
  EXPECT_EQ(childrenAt(layer, DeathSuddenlyLayer::kOverlayZOrder).size(), 3u);
  EXPECT_EQ(recorder_.calls, 0);
}

// The waits add up to the times in the file names: 0.5, 1.2, 2.3 and 4.5 s, the last one after the
// first sink has ended.
TEST_F(DeathSuddenlyTest, FramesAtHalfASecondOneTwoAndTwoThreeSeconds) {
  startSequence(true);
  seconds(0.5);
  shoot("death_suddenly_0.5s.png");
  seconds(0.7);
  shoot("death_suddenly_1.2s.png");
  seconds(1.1);
  shoot("death_suddenly_2.3s.png");
  seconds(2.2);
  shoot("death_suddenly_4.5s.png");
}

}  // namespace
