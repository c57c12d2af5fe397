// The cut-ins' typewriter on a running scene: typed by director steps, tapped through by touches
// the owner forwards, with the game's font and arrow picture.
#include "ui/Typewriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "game/support/ScreenFixture.h"
#include "ui/DownArrow.h"

namespace {

using Tap = Typewriter::Tap;

// Forwards every touch that begins to the typewriter, as a cut-in's owner does.
class TapForwarder : public engine::Layer {
 public:
  static TapForwarder* create(Typewriter* typewriter) {
    auto* layer = engine::create<TapForwarder>();
    layer->typewriter = typewriter;
    layer->setTouchMode(engine::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    return layer;
  }
  bool onTouchBegan(engine::Touch*) override {
    taps.push_back(typewriter->proceed());
    return true;
  }
  Typewriter* typewriter = nullptr;
  std::vector<Tap> taps;
};

class TypewriterTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/icon_arrow_down.png"))
      GTEST_SKIP() << "the game's assets are not generated in " << TOLPI_ASSETS_DIR;
    engine::FileUtils::instance().setSearchPaths({TOLPI_ASSETS_DIR});
  }
  void TearDown() override {
    engine::FontRegistry::instance().reset();
    ScreenFixture::TearDown();
  }

  // A typewriter on the owner with a plain arrow node and a counted finished callback.
  Typewriter* start(std::vector<std::string> pages) {
    Typewriter* typewriter = Typewriter::create(std::move(pages));
    EXPECT_NE(typewriter, nullptr);
    arrow_ = engine::Node::create();
    owner_->addChild(arrow_);
    typewriter->setArrow(arrow_);
    typewriter->setFinishedCallback([this] { ++finished_; });
    owner_->addChild(typewriter);
    forwarder_ = TapForwarder::create(typewriter);
    owner_->addChild(forwarder_);
    return typewriter;
  }
  // Characters typed after `k` steps of 1/60 s: one per started 0.02 s.
  static int typedAfter(int k) {
    return static_cast<int>(
        std::floor(k * engine::Director::kFrameInterval / Typewriter::kStepSeconds + 1e-6));
  }
  static void tapOnce() { tap(engine::Vec2(320, 568)); }

  engine::Node* arrow_ = nullptr;
  TapForwarder* forwarder_ = nullptr;
  int finished_ = 0;
};

struct TypingCase {
  const char* name;
  std::string page;
  std::vector<std::string> characters;  // what each typing step adds, in order
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class TypewriterTypingTest : public TypewriterTest, public ::testing::WithParamInterface<TypingCase> {};

// Every step adds exactly the next whole character at the rate of one per 0.02 s; the arrow
// shows one step after the last character, and the steps stop.
TEST_P(TypewriterTypingTest, TypesOneWholeCharacterPerStepThenShowsTheArrow) {
  const TypingCase& c = GetParam();
  Typewriter* typewriter = start({c.page, "next"});
  const int n = static_cast<int>(c.characters.size());
  std::string expected;
  int shownCount = 0;
  for (int k = 1; typedAfter(k) <= n + 2; ++k) {
    steps(1);
    const int due = typedAfter(k);
    while (shownCount < std::min(due, n)) expected += c.characters[static_cast<std::size_t>(shownCount++)];
    ASSERT_EQ(typewriter->getShownText(), expected) << "after step " << k;
    ASSERT_EQ(typewriter->getLabel()->getString(), expected) << "after step " << k;
    ASSERT_EQ(typewriter->isTyping(), due <= n) << "after step " << k;
    ASSERT_EQ(arrow_->isVisible(), due > n) << "after step " << k;
  }
  EXPECT_EQ(typewriter->getShownText(), c.page);
  EXPECT_EQ(typewriter->getPage(), 1);
  EXPECT_EQ(finished_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TypewriterTypingTest,
    ::testing::Values(TypingCase{"Ascii", "ok!", {"o", "k", "!"}},
                      TypingCase{"ThreeByteCharacters", "あれ・・・？", {"あ", "れ", "・", "・", "・", "？"}},
                      // 1-, 2-, 3- and 4-byte characters and a line break, which types as one character.
                      TypingCase{"MixedLengths", "aé日\n🐟!", {"a", "é", "日", "\n", "🐟", "!"}},
                      TypingCase{"Empty", "", {}},
                      // A character cut short by the end of the text takes only the bytes that are there.
                      TypingCase{"CutShortAtTheEnd", "ab\xE6\x97", {"a", "b", "\xE6\x97"}}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(TypewriterTest, ATapWhileTypingCompletesThePageAndChangesNothingElse) {
  Typewriter* typewriter = start({"あれ・・・？", "なんか・・・・"});
  steps(4);
  ASSERT_EQ(typewriter->getShownText(), "あれ・");
  ASSERT_FALSE(arrow_->isVisible());

  tapOnce();
  EXPECT_EQ(forwarder_->taps, std::vector<Tap>{Tap::CompletedPage});
  EXPECT_EQ(typewriter->getShownText(), "あれ・・・？");
  EXPECT_EQ(typewriter->getLabel()->getString(), "あれ・・・？");
  EXPECT_TRUE(arrow_->isVisible());
  EXPECT_FALSE(typewriter->isTyping());
  EXPECT_EQ(typewriter->getPage(), 1);

  // The typing does not resume and the page stays.
  steps(60);
  EXPECT_EQ(typewriter->getShownText(), "あれ・・・？");
  EXPECT_EQ(typewriter->getPage(), 1);
  EXPECT_EQ(finished_, 0);
}

TEST_F(TypewriterTest, ATapOnACompletePageStartsTheNextFromAnEmptyText) {
  Typewriter* typewriter = start({"あ", "なんか"});
  steps(12);
  ASSERT_TRUE(arrow_->isVisible());

  tapOnce();
  EXPECT_EQ(forwarder_->taps, std::vector<Tap>{Tap::NextPage});
  EXPECT_EQ(typewriter->getPage(), 2);
  EXPECT_EQ(typewriter->getPageText(), "なんか");
  EXPECT_EQ(typewriter->getShownText(), "");
  EXPECT_EQ(typewriter->getLabel()->getString(), "");
  EXPECT_TRUE(typewriter->isTyping());
  EXPECT_FALSE(arrow_->isVisible());

  steps(2);
  EXPECT_EQ(typewriter->getShownText(), "な");
  steps(2);  // 4 steps: 0.067 s, three characters
  EXPECT_EQ(typewriter->getShownText(), "なんか");
  EXPECT_FALSE(arrow_->isVisible());
  steps(1);  // the fourth 0.02 s ends the page
  EXPECT_TRUE(arrow_->isVisible());
}

// Quick taps, several in one frame: each typing page is first completed, then left; the tap on
// the complete last page ends the pages and the callback runs exactly once.
TEST_F(TypewriterTest, QuickTapsThroughAllPagesFinishExactlyOnce) {
  Typewriter* typewriter = start({"おや・・・？", "とるぴの・・・・", "様子が・・・！！！！！！"});
  steps(2);
  for (int i = 0; i < 4; ++i) tapOnce();
  steps(1);
  for (int i = 0; i < 5; ++i) tapOnce();
  steps(30);
  tapOnce();

  const std::vector<Tap> expected{Tap::CompletedPage, Tap::NextPage, Tap::CompletedPage, Tap::NextPage,
                                  Tap::CompletedPage, Tap::Finished, Tap::AfterEnd,      Tap::AfterEnd,
                                  Tap::AfterEnd,      Tap::AfterEnd};
  EXPECT_EQ(forwarder_->taps, expected);
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(typewriter->isFinished());
  EXPECT_EQ(typewriter->getPage(), 8) << "the page counts on with every tap after the end";
  // The last page stays on show with its arrow, also when asked to type again.
  typewriter->setProcString();
  steps(5);
  EXPECT_EQ(typewriter->getShownText(), "様子が・・・！！！！！！");
  EXPECT_TRUE(arrow_->isVisible());
  EXPECT_FALSE(typewriter->isTyping());
}

TEST_F(TypewriterTest, TheFinishedCallbackMayRemoveTheTypewriter) {
  Typewriter* typewriter = start({"a"});
  typewriter->setFinishedCallback([this, typewriter] {
    ++finished_;
    typewriter->removeFromParentAndCleanup(true);
  });
  steps(1);  // the typewriter is held only by its parent from now on
  tapOnce();
  tapOnce();
  EXPECT_EQ(forwarder_->taps, (std::vector<Tap>{Tap::CompletedPage, Tap::Finished}));
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(owner_->getChildrenCount(), 2u) << "arrow and forwarder stay";
}

TEST_F(TypewriterTest, DoesNotTypeBeforeItRunsOrWhilePaused) {
  engine::RefPtr<Typewriter> typewriter = Typewriter::create({"あいう"});
  ASSERT_NE(typewriter, nullptr);
  steps(10);
  EXPECT_EQ(typewriter->getShownText(), "");
  owner_->addChild(typewriter.get());
  steps(2);
  EXPECT_EQ(typewriter->getShownText(), "あ");
  typewriter->pause();
  steps(10);
  EXPECT_EQ(typewriter->getShownText(), "あ");
  typewriter->resume();
  steps(5);
  EXPECT_EQ(typewriter->getShownText(), "あいう");
}

TEST_F(TypewriterTest, WithoutPagesThereIsNothingToType) { EXPECT_EQ(Typewriter::create({}), nullptr); }

TEST_F(TypewriterTest, AnArrowSetWhileTypingHidesUntilThePageIsComplete) {
  Typewriter* typewriter = Typewriter::create({"ab"});
  owner_->addChild(typewriter);
  engine::Sprite* arrow = DownArrow::create(580, 200, 180);
  ASSERT_NE(arrow, nullptr);
  owner_->addChild(arrow);
  typewriter->setArrow(arrow);
  EXPECT_FALSE(arrow->isVisible());
  typewriter->showAllText();
  EXPECT_TRUE(arrow->isVisible());
  typewriter->setArrow(nullptr);
  EXPECT_EQ(typewriter->getArrow(), nullptr);
}

TEST_F(TypewriterTest, TheArrowSlidesDownAndJumpsBackForEver) {
  engine::Sprite* arrow =
      DownArrow::create(engine::Vec2(580, 0), engine::Vec2(580, 70), engine::Vec2(580, 90));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->getTexture()->getName(), DownArrow::kImage);
  owner_->addChild(arrow);
  EXPECT_EQ(arrow->getPosition(), engine::Vec2(580, 0));
  steps(15);
  EXPECT_NEAR(arrow->getPositionY(), 35, 0.5);
  steps(15);
  EXPECT_NEAR(arrow->getPositionY(), 90, 0.01) << "jumped back at the end of the slide";
  steps(15);
  EXPECT_NEAR(arrow->getPositionY(), 80, 0.5) << "the next slide starts from where it jumped";
  steps(15);
  EXPECT_NEAR(arrow->getPositionY(), 90, 0.01);
  EXPECT_EQ(arrow->getPositionX(), 580);
}

// The text box hangs from its top-left corner and the text starts there, black on white.
TEST_F(TypewriterTest, TheTextHangsFromTheBoxTopLeftCorner) {
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  Typewriter* typewriter = Typewriter::create({"おかしい・・・！！！！！！"});
  typewriter->setPosition(40, 420);
  owner_->addChild(typewriter);
  typewriter->showAllText();
  EXPECT_EQ(typewriter->getBoundingBox(), engine::Rect(40, 20, 600, 400));
  renderer->renderFrame();
  EXPECT_TRUE(renderer->savePNG(shotPath("typewriter.png")));

  // Pixel rows count from the top: the box spans rows 716..1116, its first line near row 716.
  auto darkIn = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (renderer->pixelAt(x, y).r < 128) return true;
    return false;
  };
  EXPECT_TRUE(darkIn(40, 120, 716, 760)) << "the first characters at the top-left corner";
  EXPECT_FALSE(darkIn(0, 640, 600, 714)) << "nothing above the box";
  EXPECT_FALSE(darkIn(0, 38, 716, 1116)) << "nothing left of the box";
  EXPECT_FALSE(darkIn(40, 640, 800, 1116)) << "one line only";
}

}  // namespace
