// Where a picture's pixels live: one copy on the software renderer, unused cached pictures
// unloaded after a few seconds and read again with the same pixels, and a renderer that goes
// (a device reset) leaving every texture drawable.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlue;
using mediatest::kGreen;
using mediatest::kRed;
using mediatest::kYellow;

namespace {

constexpr std::size_t kSideBytes = 64 * 64 * 4;  // one 64 x 64 RGBA picture

class TextureMemory : public mediatest::MediaTest {
 protected:
  void TearDown() override {
    TextureCache::instance().setMaxReloadMilliseconds(kMaxReloadMilliseconds);
    mediatest::MediaTest::TearDown();
  }
  // Steps the director and draws a frame every quarter second (each drawn frame may sweep).
  void idle(double seconds) {
    for (double t = 0; t < seconds; t += 0.25) {
      Director::instance().step(0.25);
      frame();
    }
  }
  // A running scene with `sprite` centred in its lower left quarter (design 160, 284).
  Scene* sceneWith(Sprite* sprite) {
    Scene* scene = Scene::create();
    if (sprite) {
      sprite->setPosition(Vec2(160, 284));
      scene->addChild(sprite);
    }
    return scene;
  }
  // The four quadrants of a 64 x 64 picture drawn at (160, 284).
  void expectQuadrantsDrawn() {
    EXPECT_TRUE(colorNear(at(150, 294), kRed));
    EXPECT_TRUE(colorNear(at(170, 294), kGreen));
    EXPECT_TRUE(colorNear(at(150, 274), kBlue));
    EXPECT_TRUE(colorNear(at(170, 274), kYellow));
  }
  void expectQuadrantTexels(Texture* t) {
    EXPECT_TRUE(colorNear(t->pixelAt(5, 5), kRed, 0));
    EXPECT_TRUE(colorNear(t->pixelAt(60, 5), kGreen, 0));
    EXPECT_TRUE(colorNear(t->pixelAt(5, 60), kBlue, 0));
    EXPECT_TRUE(colorNear(t->pixelAt(60, 60), kYellow, 0));
  }
};

TEST_F(TextureMemory, OnTheSoftwareRendererAnUploadedPictureIsOneSurface) {
  const std::string name = writePng("one.png", mediatest::quadrants(64, 64), 64, 64);
  Sprite* sprite = Sprite::create(name);
  ASSERT_TRUE(sprite);
  Texture* t = sprite->getTexture();
  EXPECT_EQ(t->memoryBytes(), kSideBytes) << "decoded, not uploaded yet";
  show(sceneWith(sprite));
  expectQuadrantsDrawn();
  EXPECT_EQ(t->memoryBytes(), kSideBytes) << "the upload replaced the decoded copy";
  PixelBuffer* surface = t->softwareSurface(*renderer_);
  ASSERT_TRUE(surface);
  EXPECT_EQ(t->softwareSurface(*renderer_), surface) << "the same surface every time";
  const auto* s = reinterpret_cast<const SDL_Surface*>(surface);
  EXPECT_EQ(s->w, 64);
  const auto* p = static_cast<const uint8_t*>(s->pixels) + 60 * s->pitch + 60 * 4;
  EXPECT_TRUE(colorNear(Color4B(p[0], p[1], p[2], p[3]), kYellow, 0)) << "the renderer can read it";
  expectQuadrantTexels(t);
  // Generated pictures (labels, captures) are one surface as well.
  Texture* generated = texture(mediatest::quadrants(64, 64), 64, 64);
  ASSERT_TRUE(generated->gpuTexture(*renderer_));
  EXPECT_EQ(generated->memoryBytes(), kSideBytes);
  expectQuadrantTexels(generated);
}

TEST_F(TextureMemory, APictureIsUnloadedSecondsAfterItsLastUserGoesAndReadAgainWithTheSamePixels) {
  const std::string kept = writePng("kept.png", mediatest::solid(64, 64, kGreen), 64, 64);
  const std::string name = writePng("gone.png", mediatest::quadrants(64, 64), 64, 64);
  TextureCache& cache = TextureCache::instance();
  Sprite* holder = Sprite::create(kept);
  Sprite* user = Sprite::create(name);
  Scene* scene = sceneWith(user);
  scene->addChild(holder);
  holder->setPosition(Vec2(480, 852));
  show(scene);
  Texture* t = cache.textureForKey(name);
  ASSERT_TRUE(t);
  EXPECT_EQ(cache.memoryBytes(), 2 * kSideBytes);
  const std::size_t loads = cache.loadCount(), reloads = TextureCache::reloadCount();

  // Still held: kept however long.
  idle(10);
  EXPECT_TRUE(t->isLoaded());
  // Its sprite goes: loaded for a few seconds more (a screen coming back soon finds it), then only
  // the picture still on screen holds memory.
  user->removeFromParent();
  idle(kUnusedSecondsBeforeUnload - 1);
  EXPECT_TRUE(t->isLoaded());
  idle(2);
  EXPECT_FALSE(t->isLoaded());
  EXPECT_EQ(t->memoryBytes(), 0u);
  EXPECT_EQ(cache.memoryBytes(), kSideBytes);
  EXPECT_EQ(cache.loadedCount(), 1u);
  EXPECT_EQ(cache.size(), 2u) << "the entry stays; only its pixels went";
  EXPECT_EQ(t->getContentSize().width, 64) << "its size stays";
  EXPECT_TRUE(cache.textureForKey(kept)->isLoaded());

  // Asked for again: the same texture, queued rather than read in the step that asks, read
  // before the next frame is drawn even though no node draws it yet, with the same pixels.
  Sprite* again = Sprite::create(name);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getTexture(), t);
  EXPECT_FALSE(t->isLoaded());
  EXPECT_EQ(cache.readAheadQueued(), 1u);
  frame();
  EXPECT_TRUE(t->isLoaded());
  EXPECT_EQ(cache.readAheadQueued(), 0u);
  EXPECT_EQ(TextureCache::reloadCount(), reloads + 1);
  EXPECT_EQ(cache.loadCount(), loads) << "not a new picture";
  again->setPosition(Vec2(160, 284));
  scene->addChild(again);
  frame();
  expectQuadrantsDrawn();
  expectQuadrantTexels(t);
}

TEST_F(TextureMemory, ASheetIsUnloadedWhenOnlyItsCachedFramesHoldItAndASpriteOfAFrameReadsItAgain) {
  const std::string name = writePng("sheet.png", mediatest::quadrants(64, 64), 64, 64);
  Texture* sheet = TextureCache::instance().addImage(name);
  ASSERT_TRUE(sheet);
  SpriteFrameCache& frames = SpriteFrameCache::instance();
  frames.addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 32, 32)), "red");
  frames.addSpriteFrame(SpriteFrame::create(sheet, Rect(32, 32, 32, 32)), "yellow");
  {
    // A frame held elsewhere (an animation, say) counts as a use.
    RefPtr<SpriteFrame> held(frames.spriteFrameByName("red"));
    show(sceneWith(nullptr));
    idle(kUnusedSecondsBeforeUnload + 1);
    EXPECT_TRUE(sheet->isLoaded());
  }
  idle(kUnusedSecondsBeforeUnload + 1);
  EXPECT_FALSE(sheet->isLoaded());
  Sprite* sprite = Sprite::createWithSpriteFrameName("yellow");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(TextureCache::instance().readAheadQueued(), 1u) << "the frame's sheet is asked for";
  Director::instance().getRunningScene()->addChild(sprite);
  sprite->setPosition(Vec2(160, 284));
  frame();
  EXPECT_TRUE(colorNear(at(160, 284), kYellow));
}

TEST_F(TextureMemory, LeavingAScreenLeavesOnlyTheNextScreensPicturesInMemory) {
  const std::string a = writePng("a.png", mediatest::solid(64, 64, kRed), 64, 64);
  const std::string b = writePng("b.png", mediatest::solid(64, 32, kBlue), 64, 32);
  const std::string c = writePng("c.png", mediatest::solid(32, 32, kGreen), 32, 32);
  Scene* first = sceneWith(Sprite::create(a));
  first->addChild(Sprite::create(b));
  show(first);
  TextureCache& cache = TextureCache::instance();
  EXPECT_EQ(cache.memoryBytes(), kSideBytes + kSideBytes / 2);
  Director::instance().replaceScene(sceneWith(Sprite::create(c)));
  Director::instance().step();
  frame();
  EXPECT_EQ(cache.memoryBytes(), kSideBytes + kSideBytes / 2 + kSideBytes / 4) << "both screens for a moment";
  idle(kUnusedSecondsBeforeUnload + 1);
  EXPECT_EQ(cache.memoryBytes(), kSideBytes / 4);
  EXPECT_EQ(cache.loadedCount(), 1u);
  EXPECT_TRUE(colorNear(at(160, 284), kGreen));
}

TEST_F(TextureMemory, PicturesAskedForAreReadAheadWithinTheFrameBudgetOrAtOnceWhenDrawnFirst) {
  TextureCache& cache = TextureCache::instance();
  std::vector<Texture*> pictures;
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) {
    Texture* t = cache.addImage(writePng(name, mediatest::quadrants(64, 64), 64, 64));
    ASSERT_TRUE(t);
    t->unload();
    pictures.push_back(t);
  }
  show(sceneWith(nullptr));
  for (Texture* t : pictures) cache.addImage(t->getName());
  cache.addImage(pictures[0]->getName());  // asked twice, queued once
  EXPECT_EQ(cache.readAheadQueued(), 3u);
  // With no time to spare a frame still reads one, oldest first.
  EXPECT_EQ(cache.readAhead(0), 1u);
  EXPECT_TRUE(pictures[0]->isLoaded());
  EXPECT_FALSE(pictures[1]->isLoaded());
  // The third is drawn before its turn: read at once, and skipped when its turn comes.
  Sprite* drawn = Sprite::createWithTexture(pictures[2]);
  Director::instance().getRunningScene()->addChild(drawn);
  drawn->setPosition(Vec2(160, 284));
  renderer_->beginFrame();
  renderer_->drawNode(Director::instance().getRunningScene());
  renderer_->flush();
  expectQuadrantsDrawn();
  EXPECT_TRUE(pictures[2]->isLoaded());
  EXPECT_EQ(cache.readAhead(0), 1u) << "the second";
  EXPECT_EQ(cache.readAhead(0), 0u) << "the third was read already";
  EXPECT_EQ(cache.readAheadQueued(), 0u);
}

TEST_F(TextureMemory, APictureSlowerToReadThanTheBudgetStaysLoaded) {
  const std::string name = writePng("slow.png", mediatest::quadrants(64, 64), 64, 64);
  Texture* t = TextureCache::instance().addImage(name);
  ASSERT_TRUE(t);
  EXPECT_GT(t->decodeMilliseconds(), 0.0);
  TextureCache::instance().setMaxReloadMilliseconds(0);  // every decode is over this budget
  show(sceneWith(nullptr));
  idle(kUnusedSecondsBeforeUnload + 2);
  EXPECT_TRUE(t->isLoaded());
  TextureCache::instance().setMaxReloadMilliseconds(kMaxReloadMilliseconds);
  idle(kUnusedSecondsBeforeUnload + 2);
  EXPECT_FALSE(t->isLoaded());
}

TEST_F(TextureMemory, GeneratedAndEditedPicturesAreNeverUnloaded) {
  Texture* generated = texture(mediatest::quadrants(64, 64), 64, 64, "generated");
  TextureCache::instance().addTexture("generated", generated);
  const std::string name = writePng("edited.png", mediatest::quadrants(64, 64), 64, 64);
  Texture* edited = TextureCache::instance().addImage(name);
  ASSERT_TRUE(edited);
  const std::vector<uint8_t> blue = mediatest::solid(64, 64, kBlue);
  edited->updatePixels(blue.data());
  EXPECT_FALSE(generated->canUnload());
  EXPECT_FALSE(edited->canUnload());
  EXPECT_EQ(edited->unload(), 0u);
  show(sceneWith(nullptr));
  idle(kUnusedSecondsBeforeUnload + 2);
  EXPECT_TRUE(generated->isLoaded());
  EXPECT_TRUE(colorNear(edited->pixelAt(5, 5), kBlue, 0)) << "the edit, not the file";
}

TEST_F(TextureMemory, ANewRendererAfterAnUnloadDrawsEveryPictureAgain) {
  const std::string fromFile = writePng("file.png", mediatest::quadrants(64, 64), 64, 64);
  Sprite* fileSprite = Sprite::create(fromFile);
  Sprite* generatedSprite = Sprite::createWithTexture(texture(mediatest::quadrants(64, 64), 64, 64));
  Scene* scene = sceneWith(fileSprite);
  scene->addChild(generatedSprite);
  generatedSprite->setPosition(Vec2(480, 852));
  show(scene);
  Texture* unloaded = fileSprite->getTexture();
  Texture* generated = generatedSprite->getTexture();
  // The file's picture was unloaded (as if it had gone unused), the generated one lives only in
  // the software upload; then the device is reset.
  EXPECT_EQ(unloaded->unload(), kSideBytes);
  makeRenderer(640, 1136);
  TextureCache::instance().reloadAll();
  EXPECT_FALSE(unloaded->isLoaded()) << "an unloaded picture stays so through a reset";
  EXPECT_EQ(generated->memoryBytes(), kSideBytes) << "copied out of the upload that went";
  frame();
  expectQuadrantsDrawn();
  EXPECT_TRUE(colorNear(at(470, 862), kRed));
  EXPECT_TRUE(colorNear(at(490, 842), kYellow));
  // And again without reloadAll: a renderer that goes leaves nothing dangling.
  makeRenderer(320, 568);
  frame();
  EXPECT_TRUE(colorNear(at(150, 294), kRed));
  EXPECT_TRUE(colorNear(at(490, 842), kYellow));
  expectQuadrantTexels(generated);
}

TEST_F(TextureMemory, AFileThatCannotBeReadAgainDrawsNothingAndIsNotTriedEveryFrame) {
  const std::string name = writePng("vanishing.png", mediatest::quadrants(64, 64), 64, 64);
  Texture* t = TextureCache::instance().addImage(name);
  ASSERT_TRUE(t);
  t->unload();
  std::filesystem::remove(tmp_ / name);
  std::size_t warnings = 0;
  setLogSink([&](LogLevel level, const std::string& tag, const std::string&) {
    if (tag == "texture" && level >= LogLevel::Warn) ++warnings;
  });
  EXPECT_FALSE(t->ensureLoaded());
  EXPECT_EQ(warnings, 1u) << "the failed read says so";
  show(sceneWith(Sprite::createWithTexture(t)));
  frame();
  setLogSink(nullptr);
  EXPECT_EQ(warnings, 1u) << "and is not tried again on every frame";
  EXPECT_FALSE(t->isLoaded());
  EXPECT_TRUE(colorNear(at(160, 284), mediatest::kBlack));
}

}  // namespace
