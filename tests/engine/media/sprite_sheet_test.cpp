// Sprite sheets: frames, trim offsets and rotated frames from a plist, drawn upright.
#include <filesystem>
#include <fstream>

#include "engine/action_interval.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlack;
using mediatest::kBlue;
using mediatest::kGreen;
using mediatest::kRed;
using mediatest::kWhite;
using mediatest::kYellow;

namespace {

// Fixture for the sheet tests: files go under tmp_, and each test then loads them by name through
// the SpriteFrameCache and TextureCache singletons. The tests count on the frame cache being empty
// at the start, since one expects size 0 after failed loads and another exactly 4 after one good
// sheet.
class SpriteSheet : public mediatest::MediaTest {
 protected:
  // sheet.png (64 x 64): the 20 x 10 quadrant picture upright at (0, 0), the same picture packed
  // turned 90 degrees clockwise (10 x 20) at (30, 0), and a white 10 x 10 square at (0, 30).
  void writeSheet(const std::string& folder = "") {
    // Four bytes a pixel, all zero to begin with, so whatever is not painted below stays fully
    // transparent.
    const int n = 64;
    std::vector<uint8_t> px(n * n * 4, 0);
    auto put = [&](int x, int y, Color4B c) {
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    std::vector<uint8_t> pic = mediatest::quadrants(20, 10);
    // Reads the 20 x 10 picture with y down. The turned copy asks for (py, 9 - pxx): packed pixel
    // (39, 0) has py 0 and pxx 9 and so gets the picture's top-left (0, 0), while packed (30, 0)
    // gets (0, 9), its bottom-left.
    auto picAt = [&](int x, int y) {
      const uint8_t* p = &pic[(y * 20 + x) * 4];
      return Color4B(p[0], p[1], p[2], p[3]);
    };
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) put(x, y, picAt(x, y));
    // Turned clockwise: the picture's top-left corner is the packed rectangle's top-right.
    for (int py = 0; py < 20; ++py)
      for (int pxx = 0; pxx < 10; ++pxx) put(30 + pxx, py, picAt(py, 9 - pxx));
    for (int y = 30; y < 40; ++y)
      for (int x = 0; x < 10; ++x) put(x, y, kWhite);
    writePng(folder + "sheet.png", px, n, n);
    // copy_file creates no directories, so tmp_ / folder has to exist by now. The plist goes in
    // the same folder as the picture because the texture is looked for beside it.
    std::filesystem::copy_file(std::string(TOLPI_TEST_DATA) + "/media/sheet.plist",
                               tmp_ / (folder + "sheet.plist"),
                               std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(SpriteSheet, FramesOffsetsAndRotationAreRead) {
  writeSheet("textures/");
  // The cache is a singleton and its count runs on, so only the difference from here is compared.
  const std::size_t loadsBefore = TextureCache::instance().loadCount();
  SheetResult r = SpriteFrameCache::instance().addSpriteFramesWithFile("textures/sheet.plist");
  ASSERT_TRUE(r.ok()) << r.error;
  // The value of a good result is the number of frames read: upright, turned, trimmed and old.
  EXPECT_EQ(r.value, 4u);
  SpriteFrame* turned = SpriteFrameCache::instance().spriteFrameByName("turned.png");
  ASSERT_TRUE(turned);
  EXPECT_TRUE(turned->isRotated());
  // The rectangle keeps the unturned size, 20 x 10, although the pixels in the sheet take up 10
  // across and 20 down from (30, 0).
  EXPECT_EQ(turned->getRect(), Rect(30, 0, 20, 10));
  EXPECT_EQ(turned->getOriginalSize(), Size(20, 10));
  EXPECT_EQ(turned->getTexture()->getName(), "textures/sheet.png");  // beside the plist
  SpriteFrame* trimmed = SpriteFrameCache::instance().spriteFrameByName("trimmed.png");
  ASSERT_TRUE(trimmed);
  // The offset runs from the centre of the untrimmed box, y up. The 10 x 10 picture centred in 30
  // x 30 would start at (10, 10); adding (5, -3) puts it at (15, 7).
  EXPECT_EQ(trimmed->getOffset(), Vec2(5, -3));
  EXPECT_EQ(trimmed->getOriginalSize(), Size(30, 30));
  SpriteFrame* old = SpriteFrameCache::instance().spriteFrameByName("old.png");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->getRect(), Rect(0, 30, 10, 10));
  EXPECT_EQ(turned->getTexture(), old->getTexture());  // one texture for the sheet
  // The sheet counts as one load for its four frames, and it counts already here, before anything
  // has been drawn.
  EXPECT_EQ(TextureCache::instance().loadCount() - loadsBefore, 1u);
}

TEST_F(SpriteSheet, RotatedAndTrimmedFramesDrawUpright) {
  writeSheet();
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  Scene* scene = Scene::create();
  Sprite* upright = Sprite::createWithSpriteFrameName("upright.png");
  Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
  Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
  ASSERT_TRUE(upright && turned && trimmed);
  // Content size is that of the original picture: turning in the sheet does not swap the sides,
  // and trimming does not shrink the box, so layout is the same as for an unpacked picture.
  EXPECT_EQ(turned->getContentSize(), Size(20, 10));
  EXPECT_EQ(trimmed->getContentSize(), Size(30, 30));
  // Scaled by 4 so each quadrant is 40 x 20 on screen.
  for (auto [s, x] : {std::pair{upright, 100.0f}, std::pair{turned, 300.0f}}) {
    // The position is the sprite's centre, so at x 100 the 80 x 40 picture covers x 60..140 and y
    // 480..520. The quadrant centres are then 20 to each side and 10 above and below, which are
    // the points sampled later.
    s->setScale(4);
    s->setPosition(x, 500);
    scene->addChild(s);
  }
  // With the anchor at the lower left, the box starts at (400, 100) and the white square covers x
  // 415..425, y 107..117.
  trimmed->setAnchorPoint({0, 0});
  trimmed->setPosition(400, 100);
  scene->addChild(trimmed);
  // A rotated frame on a node turned by a quarter: back to the packed orientation on screen.
  Sprite* twice = Sprite::createWithSpriteFrameName("turned.png");
  twice->setScale(4);
  // Positive angles turn clockwise. The 80 x 40 picture becomes 40 x 80 about (500, 800), covering
  // x 480..520 and y 760..840, with quadrant centres at x 490 and 510, y 780 and 820.
  twice->setRotation(90);
  twice->setPosition(500, 800);
  scene->addChild(twice);
  show(scene);
  for (float x : {100.0f, 300.0f}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(colorNear(at(x - 20, 510), kRed));
    EXPECT_TRUE(colorNear(at(x + 20, 510), kGreen));
    EXPECT_TRUE(colorNear(at(x - 20, 490), kBlue));
    EXPECT_TRUE(colorNear(at(x + 20, 490), kYellow));
    // Five above the top edge at 520: a turned frame drawn with its packed shape, 40 x 80, would
    // reach up to 540 and cover this point.
    EXPECT_TRUE(colorNear(at(x, 525), kBlack));
  }
  // Trimmed: white at x 15..25, y 7..17 (y up) of its 30 x 30 box.
  EXPECT_TRUE(colorNear(at(420, 112), kWhite));
  // This and the next two points lie inside the 30 x 30 box but left of, above and below the white
  // square, so a picture stretched over the box or placed without its offset is caught.
  EXPECT_TRUE(colorNear(at(405, 112), kBlack));
  EXPECT_TRUE(colorNear(at(420, 122), kBlack));
  EXPECT_TRUE(colorNear(at(420, 104), kBlack));
  // Turned clockwise on screen: red at the top right, green at the bottom right.
  EXPECT_TRUE(colorNear(at(510, 820), kRed));
  EXPECT_TRUE(colorNear(at(510, 780), kGreen));
  EXPECT_TRUE(colorNear(at(490, 780), kYellow));
  EXPECT_TRUE(colorNear(at(490, 820), kBlue));
}

// Both names end in .png, but only sheet.png was written as a file; turned.png exists as a frame
// alone. The content size tells the two apart: 64 x 64 is the whole file.
TEST_F(SpriteSheet, SpriteCreateLooksForAFileThenAFrame) {
  writeSheet();
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  Sprite* file = Sprite::create("sheet.png");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getContentSize(), Size(64, 64));
  Sprite* frame = Sprite::create("turned.png");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->getSpriteFrame()->getName(), "turned.png");
  EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("sheet.png"), nullptr);  // frames only
  NodeProperties props;
  // A sprite made from a frame describes its image by the frame's name, not by the sheet's file.
  frame->describe(props);
  EXPECT_EQ(props["image"], "turned.png");
}

TEST_F(SpriteSheet, BadSheetsReportTheFileAndTheProblem) {
  writeSheet();
  // A null content means that the file is never written. The expected text is only a part of the
  // error, so the rest of the wording may change.
  struct Case {
    const char* name;
    const char* content;
    const char* expect;
  };
  // Most cases break one thing in an otherwise readable sheet. In outside.plist 50 + 20 = 70
  // passes the 64 pixel width. turnedoutside.plist would fit unturned (to 50 across, 60 down), but
  // turned it is 10 across and 20 down, and 50 + 20 = 70 passes the height. infiniteoffset.plist
  // has a good rectangle and only a bad offset. notexture.plist has no frames, so the error can
  // come only from its texture.
  const std::vector<Case> cases = {
      {"missing.plist", nullptr, "missing.plist: sheet not found"},
      {"broken.plist", "<plist><dict><key>frames</key>", "broken.plist"},
      {"noframes.plist", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>",
       "no \"frames\""},
      {"badrect.plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
       "<string>{{1,2},{x,4}}</string></dict></dict><key>metadata</key><dict><key>textureFileName</key>"
       "<string>sheet.png</string></dict></dict></plist>",
       "frame \"a.png\": has no readable rectangle"},
      // Numbers that are not finite, or beyond any texture, are refused where they are read.
      {"infiniteoffset.plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
       "<string>{{0,0},{4,4}}</string><key>offset</key><string>{inf,0}</string></dict></dict>"
       "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>",
       "frame \"a.png\": has no readable rectangle"},
      {"hugesize.plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>width</key>"
       "<real>1e30</real><key>height</key><real>4</real></dict></dict><key>metadata</key><dict>"
       "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>",
       "frame \"a.png\": has no readable rectangle"},
      // sheet.png is 64 x 64; a turned frame takes its height across and its width down.
      {"outside.plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
       "<string>{{50,0},{20,10}}</string></dict></dict><key>metadata</key><dict><key>textureFileName</key>"
       "<string>sheet.png</string></dict></dict></plist>",
       "frame \"a.png\": lies outside its 64x64 texture"},
      {"turnedoutside.plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
       "<string>{{30,50},{20,10}}</string><key>rotated</key><true/></dict></dict><key>metadata</key><dict>"
       "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>",
       "frame \"a.png\": lies outside its 64x64 texture"},
      {"negative.plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
       "<string>{{-1,0},{10,10}}</string></dict></dict><key>metadata</key><dict><key>textureFileName</key>"
       "<string>sheet.png</string></dict></dict></plist>",
       "frame \"a.png\": lies outside its 64x64 texture"},
      {"notexture.plist",
       "<plist "
       "version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
       "<string>gone.png</string></dict></dict></plist>",
       "texture gone.png cannot be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the loader opens it.
    if (c.content) std::ofstream(tmp_ / c.name) << c.content;
    SheetResult r = SpriteFrameCache::instance().addSpriteFramesWithFile(c.name);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
  }
  // Checked after the whole loop: no failed sheet may leave a frame behind, whichever step it
  // failed at.
  EXPECT_EQ(SpriteFrameCache::instance().size(), 0u);
}

TEST_F(SpriteSheet, ThePictureIsDecodedWhenASpriteFirstTakesAFrame) {
  writeSheet();
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  Texture* sheet = SpriteFrameCache::instance().spriteFrameByName("upright.png")->getTexture();
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->isLoaded()) << "registering the frames reads the header only";
  // The texture already knows its size, which the frame bounds are checked against, while it holds
  // no pixels yet.
  EXPECT_EQ(sheet->memoryBytes(), 0u);
  EXPECT_EQ(sheet->getContentSize(), Size(64, 64));
  Sprite* upright = Sprite::createWithSpriteFrameName("upright.png");
  ASSERT_TRUE(upright);
  // Making the sprite, not registering the sheet, is what queues the picture for reading.
  EXPECT_EQ(TextureCache::instance().readAheadQueued(), 1u) << "asked for ahead of the first draw";
  upright->setScale(4);
  upright->setPosition(100, 500);
  Scene* scene = Scene::create();
  scene->addChild(upright);
  show(scene);
  EXPECT_TRUE(sheet->isLoaded());
  EXPECT_TRUE(colorNear(at(80, 510), kRed));
  EXPECT_TRUE(colorNear(at(120, 490), kYellow));
}

TEST_F(SpriteSheet, APictureThatCannotBeDecodedIsFoundOnFirstUseAndDrawnAsNothing) {
  writeSheet();
  // A real header (the size the frames are checked against) over a body cut short.
  std::string png;
  {
    // The inner block closes the reading stream before the same file is opened again and
    // truncated.
    std::ifstream in(tmp_ / "sheet.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A PNG signature takes 8 bytes and the IHDR chunk 25, so 40 bytes keep the whole header, with
  // its width and height, and cut the file 7 bytes into the next chunk.
  std::ofstream(tmp_ / "sheet.png", std::ios::binary | std::ios::trunc) << png.substr(0, 40);
  std::vector<std::string> lines;
  // Keeps just the message text of each log line, for counting the decode errors at the end.
  setLogSink([&](LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  Sprite* upright = Sprite::createWithSpriteFrameName("upright.png");
  ASSERT_TRUE(upright) << "the frame is there; its picture is not";
  EXPECT_FALSE(upright->getTexture()->isLoaded());
  upright->setScale(4);
  upright->setPosition(100, 500);
  Scene* scene = Scene::create();
  scene->addChild(upright);
  show(scene);
  // show is followed by further frames so that a decode tried again on each draw would log more
  // than one line.
  for (int i = 0; i < 3; ++i) frame();
  setLogSink(nullptr);
  // This is the centre of the red quadrant, so black means that the sprite drew nothing.
  EXPECT_TRUE(colorNear(at(80, 510), kBlack));
  int decodes = 0;
  // Each comparison adds 0 or 1, so a line counts once however often it holds the text.
  for (const std::string& l : lines) decodes += l.find("cannot decode") != std::string::npos;
  EXPECT_EQ(decodes, 1) << "tried and logged once, not every frame";
}

TEST_F(SpriteSheet, ABadFrameAddsNoneOfTheSheet) {
  writeSheet();
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  // Holding a reference keeps the old frame alive even if the cache were to let go of it, so its
  // address cannot be reused and the pointer comparison below stays meaningful.
  RefPtr<SpriteFrame> before(SpriteFrameCache::instance().spriteFrameByName("upright.png"));
  // "upright.png" reads well and comes before the bad "zz.png"; neither may replace or add.
  std::ofstream(tmp_ / "half.plist")
      << "<plist version=\"1.0\"><dict><key>frames</key><dict>"
         "<key>upright.png</key><dict><key>frame</key><string>{{0,30},{10,10}}</string></dict>"
         "<key>new.png</key><dict><key>frame</key><string>{{0,30},{10,10}}</string></dict>"
         "<key>zz.png</key><dict><key>frame</key><string>{{1,2},{x,4}}</string></dict>"
         "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>"
         "</dict></plist>";
  EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("half.plist").ok());
  EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("upright.png"), before.get());
  // half.plist gives upright.png the rectangle (0, 30, 10, 10), so a frame changed in place would
  // show here even though the pointer is the same.
  EXPECT_EQ(before->getRect(), Rect(0, 0, 20, 10));
  EXPECT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("new.png"));
  EXPECT_EQ(SpriteFrameCache::instance().size(), 4u);
}

TEST_F(SpriteSheet, AnimateShowsFramesInTurnAndTheTextureLoadsOnce) {
  writeSheet();
  const std::size_t loadsBefore = TextureCache::instance().loadCount();
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  // Adding the same sheet twice succeeds and takes the texture from the cache, so the load count
  // rises by one in all.
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist").ok());
  EXPECT_EQ(TextureCache::instance().loadCount() - loadsBefore, 1u);
  SpriteFrameCache& fc = SpriteFrameCache::instance();
  Scene* scene = Scene::create();
  Sprite* s = Sprite::createWithSpriteFrameName("upright.png");
  scene->addChild(s);
  Director::instance().runWithScene(scene);
  // The scene is stepped once before the action is added, so the sprite is already running when
  // the animation starts.
  Director::instance().step();
  Animation* anim =
      Animation::create({fc.spriteFrameByName("trimmed.png"), fc.spriteFrameByName("turned.png")}, 0.1f);
  s->runAction(Animate::create(anim));
  Director::instance().step();
  EXPECT_EQ(s->getDisplayFrame(), fc.spriteFrameByName("trimmed.png"));
  EXPECT_EQ(s->getContentSize(), Size(30, 30));
  // The first frame is due to stay for 0.1 seconds; these steps have to carry the animation past
  // that and into the second.
  for (int i = 0; i < 6; ++i) Director::instance().step();
  EXPECT_EQ(s->getDisplayFrame(), fc.spriteFrameByName("turned.png"));
  // The content size follows the frame shown, from 30 x 30 to 20 x 10, so anything laid out by it
  // moves during an animation.
  EXPECT_EQ(s->getContentSize(), Size(20, 10));
}

TEST_F(SpriteSheet, ReloadAllReadsTheFilesAgain) {
  writePng("pic.png", mediatest::solid(4, 4, kRed), 4, 4);
  const std::size_t loadsBefore = TextureCache::instance().loadCount();
  Texture* t = TextureCache::instance().addImage("pic.png");
  ASSERT_TRUE(t);
  // A second request for the same unchanged file hands back the same object, which is why the
  // sprite below shares t.
  EXPECT_EQ(TextureCache::instance().addImage("pic.png"), t);
  EXPECT_TRUE(colorNear(t->pixelAt(1, 1), kRed));
  Scene* scene = Scene::create();
  Sprite* s = Sprite::create("pic.png");
  s->setPosition(50, 50);
  scene->addChild(s);
  show(scene);
  EXPECT_TRUE(colorNear(at(50, 50), kRed));
  // The drawing surface comes back: a new renderer, and the pictures read again.
  writePng("pic.png", mediatest::solid(4, 4, kGreen), 4, 4);
  makeRenderer(640, 1136);
  // Textures are refreshed in place: t and the sprite keep their pointers, and the next frame
  // shows green without rebuilding the scene.
  TextureCache::instance().reloadAll();
  EXPECT_TRUE(colorNear(t->pixelAt(1, 1), kGreen));
  frame();
  EXPECT_TRUE(colorNear(at(50, 50), kGreen));
  // Reading again through reloadAll does not add to the load count, which still holds just the
  // first addImage.
  EXPECT_EQ(TextureCache::instance().loadCount() - loadsBefore, 1u);
}

}  // namespace

namespace {

TEST_F(SpriteSheet, RewrittenFileIsReadAgainUnderTheSameName) {
  // The sprites use the full path while writePng takes one relative to the test folder; both name
  // the same file.
  std::string path = (tmp_ / "writable" / "screenshot.png").string();
  writePng("writable/screenshot.png", mediatest::solid(4, 4, kRed), 4, 4);
  const std::size_t loadsBefore = TextureCache::instance().loadCount();
  Sprite* first = Sprite::create(path);
  ASSERT_TRUE(first);
  EXPECT_TRUE(colorNear(first->getTexture()->pixelAt(0, 0), kRed));
  // The sprite itself is not needed; the call is made only for its effect on the load count.
  Sprite::create(path);
  EXPECT_EQ(TextureCache::instance().loadCount() - loadsBefore, 1u);  // unchanged: not read again
  // A new picture under the same name, of another size (the write bumps the file time).
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::seconds(5));
  writePng("writable/screenshot.png", mediatest::solid(6, 2, kGreen), 6, 2);
  // No reloadAll here: asking for the path again is enough to notice the rewritten file, and the
  // new sprite takes its size, 6 x 2, from the new picture.
  Sprite* second = Sprite::create(path);
  ASSERT_TRUE(second);
  EXPECT_TRUE(colorNear(second->getTexture()->pixelAt(0, 0), kGreen));
  EXPECT_EQ(second->getContentSize(), Size(6, 2));
  // Unlike a reloadAll, reading a changed file on request counts as a load of its own.
  EXPECT_EQ(TextureCache::instance().loadCount() - loadsBefore, 2u);
}

}  // namespace
