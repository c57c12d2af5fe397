// LabelResize on real TrueType labels (the game's pixel font name through the alias table).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/label.h"
#include "game/support/ScreenFixture.h"
#include "ui/Fonts.h"
#include "ui/LabelResize.h"

namespace {

// Measures text in a real font to check how LabelResize shrinks a label to a width and breaks a
// name over two lines. The fixture points the pixel font name at this file before a label is
// created and clears the alias afterwards. Expected widths are measured from labels, not written
// down, so they follow the installed font. The table test of twoLines handles plain strings and
// needs no fixture.
const char* kFontFile = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
const char* kText = "たべものを なぞって あげよう 123pt";

class LabelResizeTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so nothing is measured in a
    // substitute font.
    ASSERT_TRUE(std::filesystem::exists(kFontFile))
        << "fonts-dotgothic16 is installed by scripts/bootstrap.sh";
    engine::FontRegistry::instance().setAlias(ui::kPixelFont, kFontFile);
  }
  // The registry outlives the test, so the alias is dropped here before the rest is torn down.
  void TearDown() override {
    engine::FontRegistry::instance().reset();
    ScreenFixture::TearDown();
  }
  static float widthAt(float size) {
    return engine::LabelTTF::create(kText, ui::kPixelFont, size)->getContentSize().width;
  }
};

TEST_F(LabelResizeTest, ALabelThatFitsKeepsItsSizeAndIsNotRedrawn) {
  for (float size : {34.0f, 34.6f, 4.0f}) {
    SCOPED_TRACE(size);
    engine::LabelTTF* label = engine::LabelTTF::create(kText, ui::kPixelFont, size);
    const float width = label->getContentSize().width;
    ASSERT_GT(width, 0);
    // Read after the width, so drawing done for the measurement is already counted and a later
    // rise means a needless redraw.
    const uint64_t rasters = label->getRasterCount();
    LabelResize::shrinkFontSizeToFitWidth(label, width);  // exactly as wide still fits
    EXPECT_EQ(label->getFontSize(), size);
    EXPECT_EQ(label->getRasterCount(), rasters);
    LabelResize::shrinkFontSizeToFitWidth(label, width + 100);
    EXPECT_EQ(label->getFontSize(), size);
  }
}

TEST_F(LabelResizeTest, ShrinksToTheLargestWholeSizeThatFits) {
  const float w31 = widthAt(31), w32 = widthAt(32);
  ASSERT_GT(w32, w31) << "the font must grow with its size for this case";
  // Halfway between the two widths, so size 31 fits and size 32 does not.
  const float maxWidth = (w31 + w32) / 2;

  // 34.7 has to lose its fraction on the way: taking whole ones off it gives 31.7 and 30.7, not
  // 31.
  for (float start : {34.0f, 34.7f, 32.0f}) {
    SCOPED_TRACE(start);
    engine::LabelTTF* label = engine::LabelTTF::create(kText, ui::kPixelFont, start);
    LabelResize::shrinkFontSizeToFitWidth(label, maxWidth);
    EXPECT_EQ(label->getFontSize(), 31.0f);
    EXPECT_LE(label->getContentSize().width, maxWidth);
    EXPECT_EQ(label->getContentSize().width, w31) << "the label is measured at its new size";
  }
}

TEST_F(LabelResizeTest, NeverFittingStopsAtTheFirstSizeOfFourOrLess) {
  struct Case {
    float start;
    float end;
  };
  // A width of 1 cannot be met. The limit is tested after a reduction, so 5 stops at 4, but 3,
  // already under the limit, still goes down once to 2.
  for (const Case& c : {Case{12, 4}, Case{12.9f, 4}, Case{5, 4}, Case{3, 2}}) {
    SCOPED_TRACE(c.start);
    engine::LabelTTF* label = engine::LabelTTF::create(kText, ui::kPixelFont, c.start);
    LabelResize::shrinkFontSizeToFitWidth(label, 1);
    EXPECT_EQ(label->getFontSize(), c.end);
    EXPECT_GT(label->getContentSize().width, 1) << "it still does not fit, and keeps that size";
  }
}

TEST_F(LabelResizeTest, NullLabelIsIgnored) { LabelResize::shrinkFontSizeToFitWidth(nullptr, 10); }

}  // namespace

TEST(LabelResizeLines, BreaksWhereTheScriptChangesNearestTheMiddle) {
  struct Case {
    const char* in;
    const char* out;
  };
  // 伝説のトルピ changes script after two characters and after three; the middle of its six is three, so
  // the second change wins. Text that already has a line break comes back unchanged.
  const Case cases[] = {
      {"しあわせトルピ", "しあわせ\nトルピ"}, {"伝説のトルピ", "伝説の\nトルピ"},  // kanji, kana, katakana
      {"ちびトルピ", "ちび\nトルピ"},         {"トゲトルピ", "トゲトルピ"},      // one script: not split
      {"ち", "ち"},                            {"", ""},
      {"ちび\nトルピ", "ちび\nトルピ"},       {"MP100ポイント", "MP100\nポイント"},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelResize::twoLines(c.in), c.out) << c.in;
}

TEST_F(LabelResizeTest, ANameTooSmallOnOneLineGoesOnTwoWithinTheBox) {
  engine::LabelTTF* label = engine::LabelTTF::create("しあわせトルピ", ui::kPixelFont, 34);
  LabelResize::fitWidthReadably(label, 80, 56, 20);
  EXPECT_EQ(label->getString(), "しあわせ\nトルピ");
  EXPECT_LE(label->getContentSize().width, 80);
  EXPECT_LE(label->getContentSize().height, 56);
  // Seven full-width characters in 80 units get about 11 each; after the break the longer line has
  // four, at about 20 each.
  EXPECT_GE(label->getFontSize(), 18) << "twice the size one line allows";

  engine::LabelTTF* shortName = engine::LabelTTF::create("ちび", ui::kPixelFont, 34);
  LabelResize::fitWidthReadably(shortName, 80, 56, 20);
  EXPECT_EQ(shortName->getString(), "ちび") << "a name that fits stays on one line";
  EXPECT_EQ(shortName->getFontSize(), 34);

  engine::LabelTTF* oneScript = engine::LabelTTF::create("トゲトルピ", ui::kPixelFont, 34);
  LabelResize::fitWidthReadably(oneScript, 80, 56, 20);
  EXPECT_EQ(oneScript->getString(), "トゲトルピ");
  EXPECT_LE(oneScript->getContentSize().width, 80);
}
