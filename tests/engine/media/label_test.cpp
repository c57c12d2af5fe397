// TrueType and bitmap-font labels: measuring, wrapping, shrinking to fit, and rasterising only
// when something that shows changed.
#include "engine/label.h"

#include <filesystem>
#include <fstream>

#include "engine/layer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlack;
using mediatest::kWhite;

namespace {

// Adds helpers that judge a label by its pixels, so that the size it reports can be compared with
// what was drawn.
class Labels : public mediatest::MediaTest {
 protected:
  // Columns and rows of the frame holding any bright pixel, in design units.
  struct Extent {
    // Starts inside out: the first bright pixel replaces all four values, and any() stays false
    // while none was found.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    bool any() const { return maxX >= minX; }
  };
  Extent inkExtent() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    Extent e;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        // The sum of three channels runs from 0 to 765. Below 200 counts as background, which also
        // leaves out faint antialiased edges.
        if (p[0] + p[1] + p[2] < 200) continue;
        // Takes the centre of the pixel, so the extent can be half a pixel narrower on each side
        // than the ink. It does not matter which way rows run in design units.
        Vec2 d = renderer_->pixelsToDesign({x + 0.5f, y + 0.5f});
        e.minX = std::min(e.minX, d.x), e.maxX = std::max(e.maxX, d.x);
        e.minY = std::min(e.minY, d.y), e.maxY = std::max(e.maxY, d.y);
      }
    }
    return e;
  }
  // Shows `label` anchored at its lower-left corner at (x, y).
  void showAt(LabelTTF* label, float x, float y) {
    Scene* scene = Scene::create();
    label->setAnchorPoint({0, 0});
    label->setPosition(x, y);
    scene->addChild(label);
    show(scene);
  }
};

TEST_F(Labels, SizeFollowsTheFontSize) {
  float lastW = 0, lastH = 0;
  float width24 = 0;
  // Ascending order is needed: each size is compared with the one before it.
  for (float size : {12.0f, 24.0f, 36.0f, 48.0f}) {
    SCOPED_TRACE(size);
    LabelTTF* l = LabelTTF::create("Tolpi とるぴ 123", "Pixel", size);
    ASSERT_TRUE(l);
    Size s = l->getContentSize();
    EXPECT_GT(s.width, lastW);
    EXPECT_GT(s.height, lastH);
    EXPECT_GE(s.height, size);
    lastW = s.width;
    lastH = s.height;
    if (size == 24) width24 = s.width;
    if (size == 48) {
      // Twice the font size should give about twice the width; a tenth either way is allowed for
      // rounding.
      EXPECT_NEAR(s.width / width24, 2.0, 0.2);
    }
  }
  // Changing the size of a live label changes its size too.
  LabelTTF* l = LabelTTF::create("はらぺこ", "Pixel", 20);
  float before = l->getContentSize().width;
  l->setFontSize(40);
  EXPECT_NEAR(l->getContentSize().width, before * 2, before * 0.2);
}

TEST_F(Labels, ShrinkingUntilItFitsReallyFits) {
  const std::string text = "ぼうけんポイントがたりません";
  for (float maxWidth : {400.0f, 250.0f, 120.0f}) {
    SCOPED_TRACE(maxWidth);
    Director::instance().reset();  // drains the autorelease pool: make labels after it
    LabelTTF* l = LabelTTF::create(text, "Pixel", 34);
    int n = static_cast<int>(l->getFontSize());
    while (l->getContentSize().width > maxWidth) {
      // Subtracting a half and truncating takes one whole size off: 34 becomes 33.5 and then 33.
      n = static_cast<int>(n - 0.5f);
      l->setFontSize(static_cast<float>(n));
      // Ends the loop at size 4 even if the text is still too wide; the check after the loop would
      // then fail.
      if (n <= 4) break;
    }
    EXPECT_LE(l->getContentSize().width, maxWidth);
    // One size larger would not have fitted: the measure is not just generous.
    LabelTTF* bigger = LabelTTF::create(text, "Pixel", static_cast<float>(n + 1));
    EXPECT_GT(bigger->getContentSize().width, maxWidth);
    showAt(l, 100, 500);
    Extent e = inkExtent();
    ASSERT_TRUE(e.any());
    EXPECT_GE(e.minX, 100 - 0.5f);
    EXPECT_LE(e.maxX, 100 + maxWidth + 0.5f);
  }
}

TEST_F(Labels, RasterisesOnlyWhenWhatShowsChanged) {
  LabelTTF* l = LabelTTF::create("ごはん", "Pixel", 30);
  // Creating a label rasterises it at once, so the count is 1 before it is shown.
  ASSERT_EQ(l->getRasterCount(), 1u);
  showAt(l, 50, 50);
  // extra is how many rasterisations the change must cause: 0 when the existing image can be
  // reused, 1 when the image itself differs.
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t extra;
  };
  const std::vector<Step> steps = {
      {"same text", [&] { l->setString("ごはん"); }, 0},
      {"colour", [&] { l->setColor(Color3B(255, 0, 0)); }, 0},
      {"opacity", [&] { l->setOpacity(100); }, 0},
      {"position and scale", [&] { l->setPosition(70, 70), l->setScale(2); }, 0},
      {"same size", [&] { l->setFontSize(30); }, 0},
      {"same dimensions", [&] { l->setDimensions(Size()); }, 0},
      {"new text", [&] { l->setString("おやつ"); }, 1},
      {"new size", [&] { l->setFontSize(20); }, 1},
      {"dimensions", [&] { l->setDimensions(Size(200, 0)); }, 1},
      {"alignment", [&] { l->setHorizontalAlignment(TextHAlignment::Right); }, 1},
      {"font", [&] { l->setFontName("Gothic"); }, 1},
  };
  // The steps build on one another, so their order counts: "same size" has to run while the size
  // is still 30, and "same dimensions" while the label has no box.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    uint64_t before = l->getRasterCount();
    uint64_t total = LabelTTF::totalRasterCount();
    s.change();
    // Several frames, so that work put off until drawing is counted, and a label rasterising again
    // on each frame is caught.
    for (int i = 0; i < 3; ++i) {
      Director::instance().step();
      frame();
    }
    EXPECT_EQ(l->getRasterCount(), before + s.extra);
    EXPECT_EQ(LabelTTF::totalRasterCount(), total + s.extra);
  }
}

TEST_F(Labels, LinesBreakAtNewlinesAndWrapInsideTheBox) {
  RefPtr<LabelTTF> one = LabelTTF::create("あ", "Pixel", 24);
  LabelTTF* two = LabelTTF::create("あ\nあ", "Pixel", 24);
  LabelTTF* three = LabelTTF::create("あ\n\nあ", "Pixel", 24);  // an empty line counts
  // Kept as a plain number, so it stays usable after reset() in the loop below drains the pool.
  float lineH = one->getContentSize().height;
  EXPECT_NEAR(two->getContentSize().height, 2 * lineH, 1);
  EXPECT_NEAR(three->getContentSize().height, 3 * lineH, 1);
  EXPECT_NEAR(two->getContentSize().width, one->getContentSize().width, 1);

  // Japanese has no spaces: it wraps between characters; English wraps at spaces.
  struct Case {
    const char* text;
    float width;
    int minLines;
  };
  const std::vector<Case> cases = {
      {"しんだタマゴは、もうかえってこない。つぎのタマゴをそだてよう。", 200, 3},
      {"a few short words that need wrapping here", 150, 3},
      {"Supercalifragilisticexpialidocious", 100, 2},  // a word longer than the box breaks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Director::instance().reset();
    LabelTTF* l = LabelTTF::create(c.text, "Pixel", 24, Size(c.width, 0), TextHAlignment::Left);
    // With a box width given, the label is as wide as the box, however short its lines are.
    EXPECT_EQ(l->getContentSize().width, c.width);
    int lines = static_cast<int>(std::lround(l->getContentSize().height / lineH));
    EXPECT_GE(lines, c.minLines);
    showAt(l, 100, 300);
    Extent e = inkExtent();
    ASSERT_TRUE(e.any());
    EXPECT_LE(e.maxX, 100 + c.width + 0.5f);
    // The ink must span at least all lines but one: with 3 lines, two line heights. Lines that
    // were measured but not drawn would fail here.
    EXPECT_GE(e.maxY - e.minY, (lines - 1) * lineH);
  }
  // A fixed box height cuts what does not fit; the size is the box.
  LabelTTF* boxed = LabelTTF::create("あいうえおかきくけこ", "Pixel", 24, Size(60, 30), TextHAlignment::Left);
  EXPECT_EQ(boxed->getContentSize(), Size(60, 30));
}

TEST_F(Labels, WrappedLinesAreTheLinesALabelOfThatWidthShows) {
  const std::string text = "a few short words that need wrapping here\nしんだタマゴは、もうかえってこない。\n\nend";
  for (float width : {0.f, 150.f, 200.f}) {
    SCOPED_TRACE(width);
    // wrapLines() works without a label, and its result must match what a label of the same width
    // lays out. Width 0 sets no limit, so just the newlines split the text.
    const std::vector<std::string> lines = LabelTTF::wrapLines(text, "Pixel", 24, width);
    LabelTTF* label = LabelTTF::create(text, "Pixel", 24, Size(width, 0), TextHAlignment::Left);
    ASSERT_GT(LabelTTF::lineHeight("Pixel", 24), 0);
    EXPECT_NEAR(label->getContentSize().height, lines.size() * LabelTTF::lineHeight("Pixel", 24), 0.5f);
    // The three newlines give 4 lines, one of them empty. With a width the long lines break as
    // well, so at least 7 are expected.
    EXPECT_GE(lines.size(), width == 0 ? 4u : 7u);
    EXPECT_EQ(lines.back(), "end");
    if (width <= 0) continue;
    for (const std::string& line : lines) {
      // Each line is measured as a label without a box, which reports its natural width; a boxed
      // one would report the box.
      EXPECT_LE(LabelTTF::create(line, "Pixel", 24)->getContentSize().width, width) << line;
    }
  }
}

TEST_F(Labels, AlignmentPlacesTheTextInTheBox) {
  struct Case {
    TextHAlignment align;
    float expectLeft, expectRight;  // where the ink should start / end, design units
  };
  RefPtr<LabelTTF> probe = LabelTTF::create("MP", "Pixel", 30);
  // The natural width, measured without a box, is the base for the expected edges. If it were 40,
  // centring in the box from 100 to 500 would give 280 to 320, and right alignment 460 to 500.
  float textW = probe->getContentSize().width;
  const std::vector<Case> cases = {
      {TextHAlignment::Left, 100, 100 + textW},
      {TextHAlignment::Center, 100 + (400 - textW) / 2, 100 + (400 + textW) / 2},
      {TextHAlignment::Right, 500 - textW, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    Director::instance().reset();
    LabelTTF* l = LabelTTF::create("MP", "Pixel", 30, Size(400, 60), c.align);
    showAt(l, 100, 600);
    Extent e = inkExtent();
    ASSERT_TRUE(e.any());
    // Six units of slack, because glyphs can have empty space at their sides and the ink then
    // starts and ends inside the measured width.
    EXPECT_NEAR(e.minX, c.expectLeft, 6);
    EXPECT_NEAR(e.maxX, c.expectRight, 6);
    EXPECT_GE(e.minY, 600);  // top-aligned inside the 60 high box
    // The box reaches from 600 to 660. One line of size 30 set at the bottom would end well below
    // its top, so ink above 640 shows top alignment.
    EXPECT_GT(e.maxY, 640);
  }
}

TEST_F(Labels, TextIsTintedByTheNodeColour) {
  LabelTTF* l = LabelTTF::create("■■■", "Gothic", 40);
  l->setColor(Color3B(255, 0, 0));
  showAt(l, 100, 100);
  Size s = l->getContentSize();
  // A sixth of the width is the middle of the first of the three squares, so the sample hits the
  // fill and not an edge or gap.
  Color4B mid = at(100 + s.width / 6, 100 + s.height / 2);
  EXPECT_GT(mid.r, 200);
  EXPECT_LT(mid.g, 40);
  NodeProperties props;
  l->describe(props);
  EXPECT_EQ(props["text"], "■■■");
}

TEST_F(Labels, UnknownFontFallsBackToTheDefaultAlias) {
  // Set here so that the expected result is known: a name with no entry of its own resolves to the
  // file behind "default".
  FontRegistry::instance().setAlias("default", mediatest::kPixelFont);
  LabelTTF* l = LabelTTF::create("abc", "No Such Font", 20);
  ASSERT_TRUE(l);
  EXPECT_GT(l->getContentSize().width, 0);
  EXPECT_EQ(FontRegistry::instance().resolve("No Such Font"), mediatest::kPixelFont);
}

TEST_F(Labels, AliasTableFileMapsNamesToFiles) {
  std::filesystem::create_directories(tmp_ / "fonts");
  std::filesystem::copy_file(mediatest::kGothicFont, tmp_ / "fonts" / "gothic.ttf");
  // Covers two forms of path: "fonts/gothic.ttf" is found from the asset root, "gothic.ttf" from
  // the folder of the table itself. Both must end at the same file.
  std::ofstream(tmp_ / "fonts" / "aliases.plist")
      << "<plist version=\"1.0\"><dict><key>Hiragino Kaku Gothic ProN</key><string>fonts/gothic.ttf</string>"
         "<key>PixelMplus10-Regular.ttf</key><string>gothic.ttf</string></dict></plist>";
  FontRegistry::instance().reset();
  EXPECT_EQ(FontRegistry::instance().resolve("Hiragino Kaku Gothic ProN"),
            (tmp_ / "fonts" / "gothic.ttf").string());
  EXPECT_EQ(FontRegistry::instance().resolve("PixelMplus10-Regular.ttf"),
            (tmp_ / "fonts" / "gothic.ttf").string());
  EXPECT_TRUE(LabelTTF::create("テスト", "PixelMplus10-Regular.ttf", 20));
}

// ---- bitmap fonts -----------------------------------------------------------------------

class BitmapLabels : public mediatest::MediaTest {
 protected:
  // The base set-up comes first, because writePng() and tmp_ below come from it.
  void SetUp() override {
    MediaTest::SetUp();
    // tiny.png: 'A' is an 8 x 10 white box at (0, 0), 'あ' a 10 x 10 white box at (10, 0).
    std::vector<uint8_t> px(32 * 16 * 4, 0);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (x == 8 || x == 9) continue;
        uint8_t* p = &px[(y * 32 + x) * 4];
        // White and opaque, so the drawn colour is the label's tint alone.
        p[0] = p[1] = p[2] = p[3] = 255;
      }
    }
    writePng("fonts/tiny.png", px, 32, 16);
    std::filesystem::copy_file(std::string(TOLPI_TEST_DATA) + "/media/tiny.fnt", tmp_ / "fonts" / "tiny.fnt");
  }
};

TEST_F(BitmapLabels, LayoutUsesAdvancesKerningAndLineHeight) {
  struct Case {
    const char* text;
    Size size;
  };
  // Width is the sum of the advances: 9 for 'A', 12 for 'あ', 5 for a space. "Aあ" is 9 - 2 + 12 =
  // 19. In "AA\nA" the longest line counts, 18, and two lines of 12 make 24. Empty text has no
  // height either.
  const std::vector<Case> cases = {
      {"A", {9, 12}},           {"AA", {18, 12}},    {"Aあ", {9 - 2 + 12, 12}},  // kerning A -> あ is -2
      {"A A", {9 + 5 + 9, 12}}, {"AA\nA", {18, 24}}, {"", {0, 0}},
      {"A?", {9, 12}},  // unknown characters are skipped
  };
  // One label takes all the cases in turn, so a size left over from the previous text would show.
  LabelBMFont* l = LabelBMFont::create("", "fonts/tiny.fnt");
  ASSERT_TRUE(l);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    l->setString(c.text);
    EXPECT_EQ(l->getContentSize(), c.size);
  }
}

TEST_F(BitmapLabels, GlyphsAreDrawnWhereTheLayoutPutsThem) {
  LabelBMFont* l = LabelBMFont::create("Aあ", "fonts/tiny.fnt");
  ASSERT_TRUE(l);
  l->setScale(4);
  l->setAnchorPoint({0, 0});
  l->setPosition(100, 100);
  l->setColor(Color3B(0, 255, 0));
  Scene* scene = Scene::create();
  scene->addChild(l);
  show(scene);
  // 'A': x 0..8, y from the top 2..12 of a 12 high line -> y up 0..10; scaled by 4.
  EXPECT_TRUE(colorNear(at(100 + 4 * 4, 100 + 4 * 5), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(colorNear(at(100 + 4 * 4, 100 + 4 * 11), kBlack));  // above A (yoffset 2)
  // 'あ' after A's advance 9, kerning -2 and its own xoffset 1: x 8..18, y up 1..11.
  EXPECT_TRUE(colorNear(at(100 + 4 * 13, 100 + 4 * 10.5f), Color4B(0, 255, 0, 255)));
  // Half a unit above the label's lower edge lies under 'あ', whose box starts at 1, so the
  // background must show.
  EXPECT_TRUE(colorNear(at(100 + 4 * 13, 100 + 4 * 0.5f), kBlack));
  NodeProperties props;
  l->describe(props);
  EXPECT_EQ(props["text"], "Aあ");
}

TEST_F(BitmapLabels, PagesAreFoundThroughARelativeAssetFolder) {
  // `tolpi --assets build/assets`: the search path is relative to the working folder.
  std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.parent_path());
  FileUtils::instance().setSearchPaths({tmp_.filename().string() + "/"});
  LabelBMFont* l = LabelBMFont::create("A", "fonts/tiny.fnt");
  // Restored before the assertions, since a failing ASSERT returns from the test at once. The font
  // and its page therefore have to be located within create().
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->getContentSize(), Size(9, 12));
}

TEST_F(BitmapLabels, BadFilesNameTheLine) {
  struct Case {
    const char* text;
    const char* expect;
  };
  // 4294967297 is 2^32 + 1, so cut down to 32 bits it would pass as an advance of 1. 2147483647 is
  // the largest 32-bit int: adding it to a positive pen position would overflow.
  const std::vector<Case> cases = {
      {"page id=0 file=\"a.png\"\n", "line 1: no common line"},
      {"common lineHeight=12\n", "no page line"},
      {"common lineHeight=12\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=w height=1 xoffset=0 "
       "yoffset=0 "
       "xadvance=1\n",
       "line 3: bad char line"},
      {"common lineHeight=0\n", "line 1: lineHeight must be positive"},
      {"common lineHeight=12\npage id=0 file=\"a.png\nchars\n", "line 2: malformed"},
      {"common lineHeight=12\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
       "yoffset=0 "
       "xadvance=1 page=3\n",
       "char 65 names a missing page"},
      // Numbers a pen could not add up without overflow, and ones that used to wrap silently.
      {"common lineHeight=12\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
       "yoffset=0 xadvance=2147483647\n",
       "line 3: bad char line"},
      {"common lineHeight=12\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
       "yoffset=0 xadvance=4294967297\n",
       "line 3: bad char line"},
      {"common lineHeight=12\npage id=0 file=\"a.png\"\nkerning first=65 second=65 amount=-2147483648\n",
       "line 3: bad kerning line"},
      {"common lineHeight=99999999\n", "line 1: bad common line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BMFontResult r = parseBMFont(c.text, "x.fnt");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("x.fnt"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
  }
  // A font that cannot be loaded gives no label at all, not an empty one.
  EXPECT_EQ(LabelBMFont::create("A", "fonts/missing.fnt"), nullptr);
}

TEST_F(BitmapLabels, AGlyphOutsideItsPageRejectsTheFont) {
  // tiny.png is 32 x 16.
  const std::vector<std::string> glyphs = {"x=30 y=0 width=8 height=10", "x=0 y=10 width=8 height=10",
                                           "x=-1 y=0 width=8 height=10", "x=16380 y=0 width=8 height=1"};
  // The sink below writes into this local by reference, so it has to be removed before the vector
  // goes out of scope.
  std::vector<std::string> warnings;
  setLogSink([&](LogLevel, const std::string& tag, const std::string& m) {
    if (tag == "bmfont") warnings.push_back(m);
  });
  // Each rectangle leaves the page in its own way: 30 + 8 = 38 is past the width of 32, 10 + 10 =
  // 20 past the height of 16, then a negative start and one far beyond the page.
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(glyphs[i]);
    const std::string name = "fonts/bad" + std::to_string(i) + ".fnt";
    std::ofstream(tmp_ / name) << "common lineHeight=12\npage id=0 file=\"tiny.png\"\nchar id=65 " << glyphs[i]
                               << " xoffset=0 yoffset=0 xadvance=9\n";
    warnings.clear();
    EXPECT_EQ(LabelBMFont::create("A", name), nullptr);
    // An ASSERT, because the next check reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(name + ": char 65 lies outside its 32x16 page"), std::string::npos) << warnings[0];
  }
  setLogSink(nullptr);
  EXPECT_TRUE(LabelBMFont::create("A", "fonts/tiny.fnt"));  // glyphs inside the page still load
}

}  // namespace

namespace {

TEST_F(Labels, AnOutlineIsADarkEdgeThatTheTintLeavesDark) {
  LabelTTF* plain = LabelTTF::create("■", "Gothic", 40);
  LabelTTF* edged = LabelTTF::create("■", "Gothic", 40);
  edged->setOutline(4);
  // `plain` is in no scene: the step of show() releases it, so keep its size.
  const Size plainSize = plain->getContentSize();
  // The outline is added on both sides: 4 + 4 = 8 in each direction.
  EXPECT_EQ(edged->getContentSize().width, plainSize.width + 8);
  EXPECT_EQ(edged->getContentSize().height, plainSize.height + 8);
  edged->setColor(Color3B(255, 126, 1));
  // On white, so the dark edge shows against the background.
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
  edged->setAnchorPoint({0, 0});
  edged->setPosition(100, 100);
  scene->addChild(edged);
  show(scene);
  const Size s = edged->getContentSize();
  const Color4B middle = at(100 + s.width / 2, 100 + s.height / 2);
  EXPECT_GT(middle.r, 200);
  EXPECT_NEAR(middle.g, 126, 30) << "the fill takes the tint";
  // Scan across the square's left side: the edge is darker than both the fill and the white.
  int darkest = 255 * 3;
  // Half-unit steps from the box's left edge to its middle take several samples inside the 4-unit
  // outline. The smallest sum is kept: white gives 765 and the tinted fill about 255 + 126 + 1 =
  // 382, so a value below 120 has to come from the dark edge.
  for (float x = 100; x < 100 + s.width / 2; x += 0.5f) {
    const Color4B c = at(x, 100 + s.height / 2);
    darkest = std::min(darkest, c.r + c.g + c.b);
  }
  EXPECT_LT(darkest, 120) << "a dark edge, not tinted orange";
  edged->setOutline(4);
  EXPECT_EQ(edged->getOutline(), 4);
  // A negative width counts as no outline, and taking the outline off brings the label back to its
  // plain size.
  edged->setOutline(-2);
  EXPECT_EQ(edged->getOutline(), 0);
  EXPECT_EQ(edged->getContentSize().width, plainSize.width);
}

}  // namespace
