// Where a headless frame puts things: sample points of sprites under every transform.
#include <cmath>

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

class RenderPixels : public mediatest::MediaTest {};

struct TransformCase {
  const char* name;
  void (*setup)(Sprite*);
  // design points and the colour expected there
  std::vector<std::pair<Vec2, Color4B>> samples;
};

TEST_F(RenderPixels, SpriteTransformsLandWhereTheyShould) {
  // A 40 x 40 quadrant picture at (100, 100), anchored at its centre unless the case changes it:
  // it covers 80..120 on both axes; its top-left quadrant is red.
  const std::vector<TransformCase> cases = {
      {"plain",
       [](Sprite*) {},
       {{{90, 110}, kRed},
        {{110, 110}, kGreen},
        {{90, 90}, kBlue},
        {{110, 90}, kYellow},
        {{75, 100}, kBlack},
        {{125, 100}, kBlack}}},
      {"anchor lower left",
       [](Sprite* s) {
         s->setAnchorPoint({0, 0});
       },
       {{{105, 135}, kRed}, {{135, 105}, kYellow}, {{95, 95}, kBlack}, {{145, 120}, kBlack}}},
      {"anchor top right",
       [](Sprite* s) {
         s->setAnchorPoint({1, 1});
       },
       {{{65, 95}, kRed}, {{95, 65}, kYellow}, {{105, 95}, kBlack}}},
      {"position",
       [](Sprite* s) { s->setPosition(300, 700); },
       {{{290, 710}, kRed}, {{310, 690}, kYellow}, {{90, 110}, kBlack}}},
      {"scale 2",
       [](Sprite* s) { s->setScale(2); },
       {{{65, 135}, kRed}, {{135, 65}, kYellow}, {{135, 135}, kGreen}, {{145, 100}, kBlack}}},
      {"scale x -1 mirrors", [](Sprite* s) { s->setScaleX(-1); }, {{{90, 110}, kGreen}, {{110, 110}, kRed}}},
      {"rotation 90 turns clockwise",
       [](Sprite* s) { s->setRotation(90); },
       {{{110, 110}, kRed}, {{110, 90}, kGreen}, {{90, 90}, kYellow}, {{90, 110}, kBlue}}},
      {"rotation 45 makes a diamond",
       [](Sprite* s) { s->setRotation(45); },
       {{{100, 125}, kRed}, {{125, 100}, kGreen}, {{84, 84}, kBlack}, {{100, 75}, kYellow}}},
      {"flip x",
       [](Sprite* s) { s->setFlipX(true); },
       {{{90, 110}, kGreen}, {{110, 110}, kRed}, {{90, 90}, kYellow}, {{110, 90}, kBlue}}},
      {"flip y",
       [](Sprite* s) { s->setFlipY(true); },
       {{{90, 110}, kBlue}, {{90, 90}, kRed}, {{110, 90}, kGreen}}},
      {"flip both",
       [](Sprite* s) { s->setFlipX(true), s->setFlipY(true); },
       {{{90, 110}, kYellow}, {{110, 90}, kRed}}},
      {"opacity half", [](Sprite* s) { s->setOpacity(128); }, {{{90, 110}, Color4B(128, 0, 0, 255)}}},
      {"colour tint",
       [](Sprite* s) { s->setColor(Color3B(255, 0, 0)); },
       {{{110, 90}, Color4B(255, 0, 0, 255)}, {{110, 110}, kBlack}}},
      {"hidden", [](Sprite* s) { s->setVisible(false); }, {{{90, 110}, kBlack}}},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    Director::instance().reset();
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(texture(mediatest::quadrants(40, 40), 40, 40));
    ASSERT_TRUE(s);
    s->setPosition(100, 100);
    c.setup(s);
    scene->addChild(s);
    show(scene);
    for (const auto& [p, colour] : c.samples) {
      EXPECT_TRUE(colorNear(at(p.x, p.y), colour)) << "at " << p.x << "," << p.y;
    }
  }
}

TEST_F(RenderPixels, ParentTransformsAndOpacityCascade) {
  Scene* scene = Scene::create();
  Node* parent = Node::create();
  parent->setPosition(200, 200);
  parent->setRotation(180);
  parent->setScale(0.5f);
  Sprite* s = Sprite::createWithTexture(texture(mediatest::quadrants(40, 40), 40, 40));
  s->setPosition(40, 0);  // lands at (200 - 20, 200) after the half turn and the half scale
  parent->addChild(s);
  scene->addChild(parent);
  show(scene);
  // 20 x 20 on screen around (180, 200), turned upside down: red at the bottom right.
  EXPECT_TRUE(colorNear(at(185, 195), kRed));
  EXPECT_TRUE(colorNear(at(175, 205), kYellow));
  EXPECT_TRUE(colorNear(at(180, 215), kBlack));

  auto* layer = LayerColor::create(Color4B(0, 0, 0, 0), 640, 1136);
  layer->setCascadeOpacityEnabled(true);
  layer->setOpacity(128);
  Sprite* faded = Sprite::createWithTexture(texture(mediatest::solid(20, 20, kWhite), 20, 20));
  faded->setPosition(400, 400);
  layer->addChild(faded);
  scene->addChild(layer);
  frame();
  EXPECT_TRUE(colorNear(at(400, 400), Color4B(128, 128, 128, 255)));
}

TEST_F(RenderPixels, ZOrderDecidesWhatIsOnTop) {
  Scene* scene = Scene::create();
  auto square = [&](Color4B c, float x) {
    Sprite* s = Sprite::createWithTexture(texture(mediatest::solid(40, 40, c), 40, 40));
    s->setPosition(x, 300);
    return s;
  };
  Sprite* red = square(kRed, 100);
  scene->addChild(red, 2);
  scene->addChild(square(kGreen, 110), 1);  // lower z: under red although added later
  scene->addChild(square(kBlue, 210), 0);
  scene->addChild(square(kYellow, 220), 0);  // same z: the later one is on top
  Sprite* parent = square(kWhite, 400);
  // Children are placed in the parent's space, whose origin is its lower-left corner (380, 280).
  Sprite* under = square(kRed, 10);
  under->setPositionY(20);
  parent->addChild(under, -1);  // negative z: drawn below its parent
  Sprite* over = square(kBlue, 50);
  over->setPositionY(20);
  parent->addChild(over, 1);
  scene->addChild(parent);
  show(scene);
  EXPECT_TRUE(colorNear(at(105, 300), kRed));
  EXPECT_TRUE(colorNear(at(125, 300), kGreen));
  EXPECT_TRUE(colorNear(at(215, 300), kYellow));
  EXPECT_TRUE(colorNear(at(195, 300), kBlue));
  EXPECT_TRUE(colorNear(at(385, 300), kWhite));  // parent over its z -1 child
  EXPECT_TRUE(colorNear(at(415, 300), kBlue));   // z 1 child over the parent
  EXPECT_TRUE(colorNear(at(375, 300), kRed));    // the z -1 child shows where the parent is not

  scene->reorderChild(red, -5);  // red goes under green
  frame();
  EXPECT_TRUE(colorNear(at(105, 300), kGreen));
}

struct LetterboxCase {
  int width, height;
  int viewX, viewY, viewW, viewH;
};

TEST_F(RenderPixels, ShowAllFitLetterboxesWithBlackBorders) {
  const std::vector<LetterboxCase> cases = {
      {640, 1136, 0, 0, 640, 1136},                                    // exact
      {800, 1136, 80, 0, 640, 1136},                                   // wider: bars left and right
      {640, 1336, 0, 100, 640, 1136},                                  // taller: bars top and bottom
      {320, 568, 0, 0, 320, 568},                                      // half size
      {1280, 1136, 320, 0, 640, 1136}, {1000, 568, 340, 0, 320, 568},  // wide and small: scale 0.5
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Director::instance().reset();
    makeRenderer(c.width, c.height);
    int x, y, w, h;
    renderer_->getViewport(x, y, w, h);
    EXPECT_EQ(x, c.viewX);
    EXPECT_EQ(y, c.viewY);
    EXPECT_EQ(w, c.viewW);
    EXPECT_EQ(h, c.viewH);
    Scene* scene = Scene::create();
    // Bigger than the design screen: what falls outside it must not reach the borders.
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 2000, 2000);
    white->setPosition(-500, -500);
    scene->addChild(white);
    Sprite* marker = Sprite::createWithTexture(texture(mediatest::solid(20, 20, kRed), 20, 20));
    marker->setAnchorPoint({0, 0});
    marker->setPosition(0, 0);  // the design screen's lower-left corner
    scene->addChild(marker);
    show(scene);
    float scale = static_cast<float>(c.viewW) / 640;
    // Lower-left design corner: red just inside, at the viewport's bottom-left pixel.
    EXPECT_TRUE(colorNear(renderer_->pixelAt(c.viewX + 2, c.viewY + c.viewH - 3), kRed));
    EXPECT_TRUE(
        colorNear(renderer_->pixelAt(c.viewX + static_cast<int>(30 * scale), c.viewY + c.viewH - 3), kWhite));
    Vec2 centre = renderer_->designToPixels({320, 568});
    EXPECT_NEAR(centre.x, c.width / 2.0f, 1);
    EXPECT_NEAR(centre.y, c.height / 2.0f, 1);
    Vec2 back = renderer_->pixelsToDesign(centre);
    EXPECT_NEAR(back.x, 320, 0.5);
    EXPECT_NEAR(back.y, 568, 0.5);
    if (c.viewX > 0) {
      EXPECT_TRUE(colorNear(renderer_->pixelAt(c.viewX / 2, c.height / 2), kBlack));
      EXPECT_TRUE(colorNear(renderer_->pixelAt(c.width - 1 - c.viewX / 2, c.height / 2), kBlack));
    }
    if (c.viewY > 0) {
      EXPECT_TRUE(colorNear(renderer_->pixelAt(c.width / 2, c.viewY / 2), kBlack));
      EXPECT_TRUE(colorNear(renderer_->pixelAt(c.width / 2, c.height - 1 - c.viewY / 2), kBlack));
    }
  }
}

TEST_F(RenderPixels, TextureRectAndKeepingSizeOnTextureChange) {
  Texture* big = texture(mediatest::quadrants(40, 40), 40, 40, "quad");
  Scene* scene = Scene::create();
  // The top-left 20 x 20 of the picture: all red.
  Sprite* part = Sprite::createWithTexture(big, Rect(0, 0, 20, 20));
  ASSERT_EQ(part->getContentSize(), Size(20, 20));
  part->setPosition(100, 100);
  scene->addChild(part);
  // A rectangle reaching past the texture keeps its size but draws only what exists.
  Sprite* wide =
      Sprite::createWithTexture(texture(mediatest::solid(10, 10, kGreen), 10, 10), Rect(0, 0, 640, 40));
  EXPECT_EQ(wide->getContentSize(), Size(640, 40));
  wide->setAnchorPoint({0, 0});
  wide->setPosition(0, 500);
  scene->addChild(wide);
  show(scene);
  EXPECT_TRUE(colorNear(at(95, 105), kRed));
  EXPECT_TRUE(colorNear(at(105, 95), kRed));
  EXPECT_TRUE(colorNear(at(5, 535), kGreen));
  EXPECT_TRUE(colorNear(at(5, 525), kBlack));
  EXPECT_TRUE(colorNear(at(100, 505), kBlack));

  // A new texture of another size: the sprite keeps its rectangle and size.
  part->setTexture(texture(mediatest::solid(60, 60, kBlue), 60, 60));
  EXPECT_EQ(part->getContentSize(), Size(20, 20));
  frame();
  EXPECT_TRUE(colorNear(at(95, 105), kBlue));
  EXPECT_TRUE(colorNear(at(115, 100), kBlack));
  // Setting the rectangle to the whole new texture shows it whole.
  part->setTextureRect(Rect(0, 0, 60, 60));
  EXPECT_EQ(part->getContentSize(), Size(60, 60));
  frame();
  EXPECT_TRUE(colorNear(at(125, 100), kBlue));
}

TEST_F(RenderPixels, ConsecutiveSpritesOfOneTextureAreOneDrawCall) {
  Texture* t = texture(mediatest::solid(8, 8, kWhite), 8, 8);
  Scene* scene = Scene::create();
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(t);
  EXPECT_EQ(batch->getContentSize(), Size(0, 0));
  for (int i = 0; i < 50; ++i) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(10.0f * i, 10.0f * i);
    batch->addChild(s);
  }
  scene->addChild(batch);
  show(scene);
  renderer_->resetStats();
  frame();
  EXPECT_EQ(renderer_->drawCalls(), 1u);
  // Another texture in the middle splits the batch.
  Sprite* other = Sprite::createWithTexture(texture(mediatest::solid(8, 8, kRed), 8, 8));
  batch->addChild(other, 0);
  Sprite* after = Sprite::createWithTexture(t);
  batch->addChild(after, 1);
  renderer_->resetStats();
  frame();
  EXPECT_EQ(renderer_->drawCalls(), 3u);
}

TEST_F(RenderPixels, SavedScreenshotReadsBack) {
  Scene* scene = Scene::create();
  Sprite* s = Sprite::createWithTexture(texture(mediatest::quadrants(40, 40), 40, 40));
  s->setPosition(320, 568);
  scene->addChild(s);
  show(scene);
  std::string path = (tmp_ / "shot.png").string();
  ASSERT_TRUE(renderer_->savePNG(path));
  Texture* back = Texture::createFromFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getPixelsWide(), 640);
  EXPECT_EQ(back->getPixelsHigh(), 1136);
  EXPECT_TRUE(colorNear(back->pixelAt(310, 1136 - 578), kRed));
  EXPECT_TRUE(colorNear(back->pixelAt(330, 1136 - 558), kYellow));
  EXPECT_TRUE(colorNear(back->pixelAt(10, 10), kBlack));
}

}  // namespace
