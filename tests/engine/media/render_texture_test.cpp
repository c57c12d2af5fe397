// Drawing into off-screen pictures and saving them as PNG.
#include "engine/render_texture.h"

#include <filesystem>

#include "engine/layer.h"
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

// Draws nodes or the running scene into an off-screen texture, then checks pixels read back from a
// saved PNG, raw bytes, a texture copy or the screen. Node positions and at() count y upwards,
// while pixelAt() on a texture and readPixels() count rows from the top, so height y in a picture
// h high is about row h - y. The fixture's renderer_ has to exist before a render texture can be
// created.
class RenderTextures : public mediatest::MediaTest {};

TEST_F(RenderTextures, NodePictureIsSavedWithItsSizeAndContent) {
  RefPtr<RenderTexture> rt = RenderTexture::create(64, 32);
  ASSERT_TRUE(rt);
  Sprite* s = Sprite::createWithTexture(texture(mediatest::quadrants(20, 20), 20, 20));
  // Centred here, the 20 x 20 sprite spans 6 to 26 on both axes, so samples at 10 and 22 fall on
  // either side of its middle.
  s->setPosition(16, 16);
  rt->beginWithClear(Color4B(255, 255, 255, 255));
  rt->end();
  // Comes after the clearing pair has ended and must keep the white it left, which the samples
  // outside the sprite check.
  rt->render(s);
  ASSERT_TRUE(rt->saveToFile("rt.png"));  // relative: the writable folder
  std::string path = FileUtils::instance().writablePath() + "rt.png";
  ASSERT_TRUE(std::filesystem::exists(path));
  RefPtr<Texture> back = Texture::createFromFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getPixelsWide(), 64);
  EXPECT_EQ(back->getPixelsHigh(), 32);
  // Rows from the top: picture point (16, 16) y-up is row 15..16 from the top.
  EXPECT_TRUE(colorNear(back->pixelAt(10, 10), kRed));  // top left of the sprite
  EXPECT_TRUE(colorNear(back->pixelAt(22, 10), kGreen));
  EXPECT_TRUE(colorNear(back->pixelAt(10, 22), kBlue));
  EXPECT_TRUE(colorNear(back->pixelAt(22, 22), kYellow));
  EXPECT_TRUE(colorNear(back->pixelAt(50, 16), kWhite));  // the clear colour
  EXPECT_TRUE(colorNear(back->pixelAt(16, 1), kWhite));

  // A sprite made from the saved file (an absolute path) shows the same picture.
  Sprite* fromFile = Sprite::create(path);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->getContentSize(), Size(64, 32));
}

TEST_F(RenderTextures, RenderingANodeLeavesItsPlaceOnScreenAlone) {
  Scene* scene = Scene::create();
  Node* holder = Node::create();
  holder->setPosition(300, 300);
  Sprite* s = Sprite::createWithTexture(texture(mediatest::solid(20, 20, kRed), 20, 20));
  s->setPosition(16, 16);
  holder->addChild(s);
  scene->addChild(holder);
  show(scene);
  EXPECT_TRUE(colorNear(at(316, 316), kRed));
  RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
  // Uses the sprite's own position without its parent's offset: at (316, 316) it would miss the 64
  // x 64 picture.
  rt->render(s);
  std::vector<uint8_t> px;
  ASSERT_TRUE(rt->readPixels(px));
  EXPECT_EQ(px[(48 * 64 + 16) * 4 + 0], 255);  // (16, 16) y up is row 47..48 from the top
  // A fresh frame shows whether render() disturbed the sprite's place in the scene or leaked
  // drawing to the screen.
  frame();
  EXPECT_TRUE(colorNear(at(316, 316), kRed));
  EXPECT_TRUE(colorNear(at(16, 16), kBlack));
}

TEST_F(RenderTextures, RunningSceneIsCapturedAndCanBeShown) {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
  Sprite* s = Sprite::createWithTexture(texture(mediatest::solid(40, 40, kYellow), 40, 40));
  s->setPosition(600, 1100);
  scene->addChild(s);
  show(scene);
  RefPtr<RenderTexture> rt = RenderTexture::create(640, 1136);
  rt->renderScene();
  std::string path = (tmp_ / "scene.png").string();
  ASSERT_TRUE(rt->saveToFile(path));
  RefPtr<Texture> back = Texture::createFromFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getPixelsWide(), 640);
  EXPECT_EQ(back->getPixelsHigh(), 1136);
  // The sprite's centre at y 1100 is row 1136 - 1100 = 36.
  EXPECT_TRUE(colorNear(back->pixelAt(600, 36), kYellow));
  EXPECT_TRUE(colorNear(back->pixelAt(100, 600), kBlue));

  // The picture as a node: drawn at half scale in the lower-left quarter of a new frame.
  Texture* copy = rt->copyToTexture();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(colorNear(copy->pixelAt(600, 36), kYellow));
  Scene* second = Scene::create();
  rt->setAnchorPoint({0, 0});
  // With its corner as anchor, the picture covers 320 x 568, so the yellow centre moves from (600,
  // 1100) to (300, 550) and (400, 700) stays uncovered.
  rt->setScale(0.5f);
  second->addChild(rt);
  Director::instance().replaceScene(second);
  Director::instance().step();
  frame();
  EXPECT_TRUE(colorNear(at(300, 550), kYellow));
  EXPECT_TRUE(colorNear(at(100, 100), kBlue));
  EXPECT_TRUE(colorNear(at(400, 700), kBlack));
}

TEST_F(RenderTextures, FailuresAreReported) {
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
  // The parent folders do not exist, so the save must return false.
  EXPECT_FALSE(rt->saveToFile((tmp_ / "no" / "such" / "dir" / "x.png").string()));
  // Goes last because the checks above need the renderer; rt outlives it here.
  renderer_.reset();
  EXPECT_EQ(RenderTexture::create(8, 8), nullptr);
}

}  // namespace
