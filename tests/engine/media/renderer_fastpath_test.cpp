// The software renderer's copy path for rectangles against its triangle path: the same scene is
// drawn both ways and compared pixel by pixel, and sampled against the colours it must show.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/sdl_host.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlack;
using mediatest::kBlue;
using mediatest::kGreen;
using mediatest::kRed;
using mediatest::kWhite;
using mediatest::kYellow;

namespace {

class RendererFastPath : public mediatest::MediaTest {
 protected:
  struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::size_t copies = 0;
  };

  Frame draw(bool fast) {
    renderer_->setFastPaths(fast);
    renderer_->resetStats();
    frame();
    Frame f;
    f.copies = renderer_->quadCopies();
    EXPECT_TRUE(renderer_->readPixels(f.rgba, f.width, f.height));
    return f;
  }

  /// Pixels that show `background` (within rounding) in one frame and something else in the
  /// other: where the two paths disagree about what a quad covers.
  static std::size_t coverageDiffers(const Frame& a, const Frame& b, Color4B background) {
    auto isBackground = [&](const Frame& f, std::size_t i) {
      return std::abs(f.rgba[i] - background.r) <= 3 && std::abs(f.rgba[i + 1] - background.g) <= 3 &&
             std::abs(f.rgba[i + 2] - background.b) <= 3;
    };
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) n += isBackground(a, i) != isBackground(b, i);
    return n;
  }

  /// Pixels whose colour differs by more than `tolerance` in some channel.
  static std::size_t differing(const Frame& a, const Frame& b, int tolerance = 3) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
      for (int c = 0; c < 4; ++c) {
        if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
          ++n;
          break;
        }
      }
    }
    return n;
  }

  // A 40 x 40 quadrant picture: red top left, green top right, blue bottom left, yellow bottom right.
  Sprite* quadrantSprite(float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture(mediatest::quadrants(40, 40), 40, 40));
    s->setPosition(x, y);
    return s;
  }
};

struct Case {
  const char* name;
  std::function<void(Scene*, Sprite*)> setup;  // the sprite is a quadrant picture at (100, 100)
  bool copied;                                  // the sprite goes through the copy path
  std::vector<std::pair<Vec2, Color4B>> samples;
  bool tintedToBlack = false;  // a quadrant turns black, so background pixels cannot tell coverage
};

// The cases both comparisons below draw: triangles against copies, and SDL's copies against
// the renderer's own.
std::vector<Case> copyCases() {
  const Color4B grey(100, 100, 100, 255);
  return {
      {"plain", [](Scene*, Sprite*) {}, true, {{{90, 110}, kRed}, {{110, 90}, kYellow}, {{125, 100}, kBlack}}},
      {"flip x",
       [](Scene*, Sprite* s) { s->setFlipX(true); },
       true,
       {{{90, 110}, kGreen}, {{110, 110}, kRed}, {{90, 90}, kYellow}}},
      {"flip y", [](Scene*, Sprite* s) { s->setFlipY(true); }, true, {{{90, 110}, kBlue}, {{110, 90}, kGreen}}},
      {"flip both",
       [](Scene*, Sprite* s) { s->setFlipX(true), s->setFlipY(true); },
       true,
       {{{90, 110}, kYellow}, {{110, 90}, kRed}}},
      {"mirrored by a negative scale",
       [](Scene*, Sprite* s) { s->setScaleX(-1); },
       true,
       {{{90, 110}, kGreen}, {{110, 110}, kRed}}},
      {"scaled up by 1.7 at a fractional position",
       [](Scene*, Sprite* s) { s->setScale(1.7f), s->setPosition(100.3f, 100.6f); },
       true,
       {{{75, 125}, kRed}, {{125, 75}, kYellow}, {{125, 125}, kGreen}, {{137, 100}, kBlack}}},
      {"scaled up by 1.7, edges past the middle of a pixel",
       [](Scene*, Sprite* s) { s->setScale(1.7f), s->setPosition(100.7f, 100.2f); },
       true,
       {{{75, 125}, kRed}, {{125, 75}, kYellow}}},
      {"scaled down by 0.45",
       [](Scene*, Sprite* s) { s->setScale(0.45f), s->setPosition(100.9f, 99.1f); },
       true,
       {{{95, 105}, kRed}, {{105, 95}, kYellow}, {{112, 100}, kBlack}}},
      {"tinted",
       [](Scene*, Sprite* s) { s->setColor(Color3B(255, 128, 0)); },
       true,
       {{{90, 110}, Color4B(255, 0, 0, 255)}, {{110, 110}, Color4B(0, 128, 0, 255)}, {{90, 90}, kBlack}},
       true},
      {"half transparent over grey",
       [grey](Scene* scene, Sprite* s) {
         scene->addChild(LayerColor::create(grey), -1);
         s->setOpacity(128);
       },
       true,
       {{{90, 110}, Color4B(178, 50, 50, 255)}, {{110, 90}, Color4B(178, 178, 50, 255)}, {{300, 300}, grey}}},
      {"tinted, half transparent and flipped over a half-transparent layer",
       [](Scene* scene, Sprite* s) {
         scene->addChild(LayerColor::create(Color4B(0, 0, 255, 128)), -1);
         s->setColor(Color3B(255, 255, 0)), s->setOpacity(128), s->setFlipX(true);
       },
       true,
       {{{110, 110}, Color4B(128, 0, 64, 255)}, {{300, 300}, Color4B(0, 0, 128, 255)}}},
      {"additive",
       [grey](Scene* scene, Sprite* s) {
         scene->addChild(LayerColor::create(grey), -1);
         s->setBlendMode(BlendMode::Additive);
       },
       true,
       {{{90, 110}, Color4B(255, 100, 100, 255)}, {{90, 90}, Color4B(100, 100, 255, 255)}}},
      {"rotated 30 degrees: a turned quad, no copy",
       [](Scene*, Sprite* s) { s->setRotation(30); },
       false,
       {{{100, 118}, kRed}, {{118, 100}, kGreen}, {{80, 80}, kBlack}}},
      {"a quarter turn: a turned quad, no copy",
       [](Scene*, Sprite* s) { s->setRotation(90); },
       false,
       {{{110, 110}, kRed}, {{110, 90}, kGreen}, {{90, 90}, kYellow}}},
      {"partly off the left and bottom edges",
       [](Scene*, Sprite* s) { s->setPosition(7.5f, 4.25f); },
       true,
       {{{10, 20}, kGreen}, {{2, 20}, kRed}, {{12, 1}, kYellow}, {{30, 20}, kBlack}}},
      {"partly off the right and top edges, scaled",
       [](Scene*, Sprite* s) { s->setScale(2), s->setPosition(630, 1130); },
       true,
       {{{620, 1132}, kRed}, {{636, 1125}, kYellow}, {{595, 1120}, kBlue}, {{585, 1120}, kBlack}}},
  };
}

TEST_F(RendererFastPath, CopiesDrawWhatTrianglesDraw) {
  for (const Case& c : copyCases()) {
    SCOPED_TRACE(c.name);
    Director::instance().reset();
    Scene* scene = Scene::create();
    Sprite* s = quadrantSprite(100, 100);
    scene->addChild(s);
    c.setup(scene, s);
    show(scene);
    Frame slow = draw(false);
    EXPECT_EQ(slow.copies, 0u);
    Frame fast = draw(true);
    for (const auto& [p, colour] : c.samples) {
      EXPECT_TRUE(colorNear(at(p.x, p.y), colour)) << "at " << p.x << "," << p.y;
    }
    if (!c.tintedToBlack) {
      EXPECT_EQ(coverageDiffers(slow, fast, at(600, 600)), 0u);
    }
    // A background layer is one more copy.
    const std::size_t layers = scene->getChildrenCount() - 1;
    EXPECT_EQ(fast.copies, layers + (c.copied ? 1 : 0));
    // The triangle rasteriser repeats or skips a texel now and then where the copy maps texels
    // exactly, so a quadrant edge may move by a pixel: a couple of rows and columns at most.
    const float size = 40 * std::max(1.0f, std::fabs(s->getScaleX()));
    EXPECT_LE(differing(slow, fast), static_cast<std::size_t>(2 * (size + size)));
  }
}

TEST_F(RendererFastPath, OpaqueBackgroundsAndTranslucentPicturesBlendAlike) {
  // An opaque full-screen picture is copied without blending; a half-transparent picture over it
  // still blends; a picture with a transparent hole keeps what is under the hole.
  Texture* bg = texture(mediatest::solid(640, 1136, Color4B(40, 80, 120, 255)), 640, 1136, "bg");
  ASSERT_TRUE(bg->isOpaque());
  std::vector<uint8_t> holed = mediatest::solid(60, 60, kWhite);
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) holed[(y * 60 + x) * 4 + 3] = 0;
  Texture* ring = texture(holed, 60, 60, "ring");
  EXPECT_FALSE(ring->isOpaque());
  Texture* glass = texture(mediatest::solid(60, 60, Color4B(255, 0, 0, 128)), 60, 60, "glass");

  Scene* scene = Scene::create();
  Sprite* back = Sprite::createWithTexture(bg);
  back->setPosition(320, 568);
  scene->addChild(back);
  Sprite* r = Sprite::createWithTexture(ring);
  r->setPosition(200, 200);
  scene->addChild(r);
  Sprite* g = Sprite::createWithTexture(glass);
  g->setPosition(400, 200);
  scene->addChild(g);
  Sprite* faded = Sprite::createWithTexture(bg, Rect(0, 0, 60, 60));
  faded->setOpacity(64);
  faded->setPosition(300, 600);
  scene->addChild(faded);
  show(scene);
  Frame slow = draw(false);
  Frame fast = draw(true);
  EXPECT_EQ(fast.copies, 4u);
  EXPECT_LE(differing(slow, fast), 2u * (20 + 20));  // the edges of the hole, as above
  EXPECT_TRUE(colorNear(at(320, 900), Color4B(40, 80, 120, 255)));
  EXPECT_TRUE(colorNear(at(180, 180), kWhite));
  EXPECT_TRUE(colorNear(at(200, 200), Color4B(40, 80, 120, 255)));  // through the hole
  EXPECT_TRUE(colorNear(at(400, 200), Color4B(148, 40, 60, 255)));
  EXPECT_TRUE(colorNear(at(300, 600), Color4B(40, 80, 120, 255)));  // itself over itself
}

TEST_F(RendererFastPath, LetterboxedOutputKeepsTheBordersBlackAndScalesAlike) {
  for (auto [w, h] : {std::pair{500, 1136}, std::pair{640, 1300}, std::pair{333, 480}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Director::instance().reset();
    makeRenderer(w, h);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(90, 90, 90, 255)));
    Sprite* s = quadrantSprite(100, 100);
    s->setScale(3);
    scene->addChild(s);
    Sprite* edge = quadrantSprite(630, 10);  // reaches past the design screen's right edge
    scene->addChild(edge);
    show(scene);
    Frame slow = draw(false);
    Frame fast = draw(true);
    EXPECT_EQ(fast.copies, 3u);
    EXPECT_EQ(coverageDiffers(slow, fast, Color4B(90, 90, 90, 255)), 0u);
    const float scale = renderer_->designToPixels({1, 0}).x - renderer_->designToPixels({0, 0}).x;
    EXPECT_LE(differing(slow, fast), static_cast<std::size_t>(3 * 2 * (120 + 40) * scale));
    int vx = 0, vy = 0, vw = 0, vh = 0;
    renderer_->getViewport(vx, vy, vw, vh);
    ASSERT_TRUE(vx > 0 || vy > 0);
    // Borders: outside the viewport nothing is drawn, not even the sprite poking past the
    // design screen's right and bottom edges.
    if (vx > 0) {
      EXPECT_TRUE(colorNear(renderer_->pixelAt(vx - 1, h / 2), kBlack));
      EXPECT_TRUE(colorNear(renderer_->pixelAt(vx + vw, vy + vh - 3), kBlack));
    }
    if (vy > 0) {
      EXPECT_TRUE(colorNear(renderer_->pixelAt(w / 2, vy - 1), kBlack));
      EXPECT_TRUE(colorNear(renderer_->pixelAt(static_cast<int>(renderer_->designToPixels({636, 0}).x), vy + vh),
                            kBlack));
    }
    EXPECT_TRUE(colorNear(at(636, 3), kYellow));
    EXPECT_TRUE(colorNear(at(70, 130), kRed));
    EXPECT_TRUE(colorNear(at(130, 70), kYellow));
    EXPECT_TRUE(colorNear(at(300, 700), Color4B(90, 90, 90, 255)));
  }
}

TEST_F(RendererFastPath, ClippedScrollViewCopiesStayInsideTheClip) {
  Scene* scene = Scene::create();
  Node* content = Node::create();
  content->setContentSize(Size(200, 400));
  Sprite* s = quadrantSprite(0, 0);
  s->setAnchorPoint({0, 0});
  s->setScale(2);
  s->setPosition(-20, 180);  // pokes out of the view's left side
  content->addChild(s);
  ScrollView* view = ScrollView::create(Size(200, 200), content);
  view->setPosition(100, 100);
  view->setContentOffset(Vec2(0, -200), false);
  scene->addChild(view);
  show(scene);
  Frame slow = draw(false);
  Frame fast = draw(true);
  EXPECT_EQ(fast.copies, 1u);
  EXPECT_EQ(coverageDiffers(slow, fast, kBlack), 0u);
  EXPECT_LE(differing(slow, fast), 2u * (80 + 80));
  EXPECT_TRUE(colorNear(at(95, 130), kBlack));   // left of the view: clipped away
  EXPECT_TRUE(colorNear(at(105, 130), kRed));    // red quadrant, inside the view
  EXPECT_TRUE(colorNear(at(130, 90), kBlack));   // below the view
  EXPECT_TRUE(colorNear(at(110, 105), kBlue));
}

TEST_F(RendererFastPath, MixedBatchesKeepTheirDrawingOrder) {
  // One texture: an upright sprite, a turned one over it, an upright one over that. The batch
  // holds copies and triangles; each must land over the one before.
  Texture* t = texture(mediatest::quadrants(40, 40), 40, 40);
  Texture* white = texture(mediatest::solid(40, 40, kWhite), 40, 40, "white");
  Scene* scene = Scene::create();
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(t);
  auto add = [&](Texture* tex, float x, float rotation, Color3B colour) {
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(x, 300);
    s->setRotation(rotation);
    s->setColor(colour);
    batch->addChild(s);
  };
  add(t, 100, 0, Color3B(255, 255, 255));
  add(t, 120, 45, Color3B(0, 0, 0));
  add(t, 140, 0, Color3B(255, 255, 255));
  add(white, 400, 0, Color3B(0, 255, 0));  // another texture: its own batch
  scene->addChild(batch);
  show(scene);
  Frame slow = draw(false);
  renderer_->resetStats();
  Frame fast = draw(true);
  EXPECT_EQ(renderer_->drawCalls(), 2u);  // one batch per texture, however it is sent
  EXPECT_EQ(fast.copies, 3u);
  EXPECT_EQ(coverageDiffers(slow, fast, kBlack), 0u);
  EXPECT_LE(differing(slow, fast), 3u * 2u * (40 + 40));
  EXPECT_TRUE(colorNear(at(85, 315), kRed));     // first sprite, left of the turned one
  EXPECT_TRUE(colorNear(at(112, 300), kBlack));  // the black turned one over it
  EXPECT_TRUE(colorNear(at(128, 310), kRed));    // the last one over the turned one
  EXPECT_TRUE(colorNear(at(400, 300), kGreen));
}

// A w x h picture of the quadrant colours whose alpha rises from 0 at the left edge to 255 at the
// right and is halved in the bottom rows: every blend weight shows.
std::vector<uint8_t> alphaRamp(int w, int h) {
  std::vector<uint8_t> px = mediatest::quadrants(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = x * 255 / (w - 1);
      px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(y >= h * 3 / 4 ? a / 2 : a);
    }
  }
  return px;
}

// SDL's own copies and the renderer's copies into the output's pixels draw the same frame: the
// same pixels covered, colours within SDL's rounding (its blitters divide by 255 and by 256 in
// places, so a channel may differ by 2) and, where SDL scales a copy that reaches past the
// output, its texel choice at the cut edge (one row or column).
TEST_F(RendererFastPath, DirectCopiesDrawWhatSdlCopiesDraw) {
  constexpr int kRounding = 2;
  // Held: every case starts from a reset director, which drains the autorelease pool.
  RefPtr<Texture> ramp = texture(alphaRamp(40, 40), 40, 40, "ramp");
  ASSERT_FALSE(ramp->isOpaque());
  std::vector<Case> cases = copyCases();
  const Color4B grey(100, 100, 100, 255);
  auto onGrey = [grey](Scene* scene) { scene->addChild(LayerColor::create(grey), -1); };
  cases.push_back({"real alpha", [&](Scene* scene, Sprite* s) { onGrey(scene), s->setTexture(ramp.get()); }, true, {}});
  cases.push_back({"real alpha, tinted, faded, flipped and scaled by 2.3",
                   [&](Scene* scene, Sprite* s) {
                     onGrey(scene), s->setTexture(ramp.get()), s->setColor(Color3B(200, 255, 90)), s->setOpacity(170),
                         s->setFlipX(true), s->setFlipY(true), s->setScale(2.3f);
                   },
                   true,
                   {}});
  cases.push_back({"real alpha, additive, scaled down by 0.6",
                   [&](Scene* scene, Sprite* s) {
                     onGrey(scene), s->setTexture(ramp.get()), s->setBlendMode(BlendMode::Additive), s->setScale(0.6f);
                   },
                   true,
                   {}});
  cases.push_back({"half-transparent layers over each other",
                   [](Scene* scene, Sprite* s) {
                     scene->addChild(LayerColor::create(Color4B(30, 200, 90, 255)), -2);
                     scene->addChild(LayerColor::create(Color4B(250, 10, 160, 77)), -1);
                     s->setOpacity(1);
                   },
                   true,
                   {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Director::instance().reset();
    Scene* scene = Scene::create();
    Sprite* s = quadrantSprite(100, 100);
    scene->addChild(s);
    c.setup(scene, s);
    show(scene);
    renderer_->setDirectCopies(false);
    Frame sdl = draw(true);
    renderer_->setDirectCopies(true);
    Frame direct = draw(true);
    EXPECT_EQ(sdl.copies, direct.copies);
    EXPECT_EQ(coverageDiffers(sdl, direct, at(600, 600)), 0u);
    // A 1:1 picture inside the output must agree to the rounding everywhere.
    const Rect box = s->getBoundingBox();
    const bool inside = box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= 640 && box.getMaxY() <= 1136;
    const float size = 40 * std::max(1.0f, std::fabs(s->getScaleX()));
    const bool exact = inside && std::fabs(s->getScaleX()) == 1 && std::fabs(s->getScaleY()) == 1;
    EXPECT_LE(differing(sdl, direct, kRounding), static_cast<std::size_t>(exact ? 0 : size + size));
  }
  renderer_->setDirectCopies(true);
}

// Turned quads of a picture drawn by the renderer itself land on exactly the pixels SDL's
// triangles cover and take exactly their texels; colours agree within SDL's blend rounding.
TEST_F(RendererFastPath, TurnedQuadsDrawWhatSdlTrianglesDraw) {
  Texture* ramp = texture(alphaRamp(40, 40), 40, 40, "ramp");
  Texture* opaque = texture(mediatest::quadrants(40, 40), 40, 40, "opaque");
  struct Turn {
    float rotation, scale, x, y;
    bool ramped, additive, flipped;
    Color3B tint;
    uint8_t opacity;
  };
  const std::vector<Turn> turns = {
      {30, 1, 100, 100, false, false, false, Color3B(255, 255, 255), 255},
      {45, 0.95f, 200.4f, 300.7f, false, false, false, Color3B(255, 255, 255), 255},
      {10, 2.3f, 320.25f, 568.5f, true, false, true, Color3B(255, 255, 255), 255},
      {133, 0.6f, 77.9f, 901.1f, true, false, false, Color3B(90, 200, 255), 140},
      {200, 1.7f, 500.5f, 150.5f, true, true, false, Color3B(255, 235, 100), 255},
      {271, 1.3f, 5.5f, 600, false, true, false, Color3B(255, 255, 255), 200},      // off the left edge
      {359, 3, 630, 1130, true, false, true, Color3B(255, 255, 255), 255},           // off the top right
      {1, 0.3f, 400, 700, false, false, false, Color3B(255, 255, 255), 255},
  };
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(60, 90, 30, 255)));
  for (const Turn& t : turns) {
    Sprite* s = Sprite::createWithTexture(t.ramped ? ramp : opaque);
    s->setRotation(t.rotation), s->setScale(t.scale), s->setPosition(t.x, t.y);
    s->setFlipX(t.flipped), s->setColor(t.tint), s->setOpacity(t.opacity);
    if (t.additive) s->setBlendMode(BlendMode::Additive);
    scene->addChild(s);
  }
  // Part of a larger picture, as frames of an atlas are: the texels stay within the frame.
  std::vector<uint8_t> sheet = mediatest::quadrants(64, 48);
  for (std::size_t i = 0; i < sheet.size(); i += 4) sheet[i + 2] = static_cast<uint8_t>(i / 4 % 64 * 4);
  Texture* atlas = texture(sheet, 64, 48, "atlas");
  for (float rotation : {20.0f, -7.0f}) {
    Sprite* s = Sprite::createWithTexture(atlas, Rect(10, 6, 30, 20));
    s->setRotation(rotation), s->setScale(1.3f), s->setPosition(300 + 5 * rotation, 1000);
    s->setFlipY(rotation < 0);
    scene->addChild(s);
  }
  show(scene);
  renderer_->setDirectCopies(false);
  Frame sdl = draw(true);
  EXPECT_EQ(renderer_->turnedQuads(), 0u);
  renderer_->setDirectCopies(true);
  Frame direct = draw(true);
  EXPECT_EQ(renderer_->turnedQuads(), turns.size() + 2);
  EXPECT_EQ(coverageDiffers(sdl, direct, Color4B(60, 90, 30, 255)), 0u);
  EXPECT_EQ(differing(sdl, direct, 2), 0u);
  // The same letterboxed (scaled to 500 wide, with bars above and below).
  makeRenderer(500, 1136);
  show(scene);
  renderer_->setDirectCopies(false);
  sdl = draw(true);
  renderer_->setDirectCopies(true);
  direct = draw(true);
  EXPECT_EQ(differing(sdl, direct, 2), 0u);
}

TEST_F(RendererFastPath, DirectCopiesIntoAWindowSurfaceAndLeaveRenderTargetsToSdl) {
  // Under the dummy video driver a window gets SDL's software renderer on a window surface whose
  // bytes are B, G, R; a render target drawn and then shown goes through SDL either way.
  renderer_.reset();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 568, 0);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    std::unique_ptr<Renderer> r = Renderer::createForWindow(nativeWindow(window), false);
    ASSERT_TRUE(r);
    if (r->driverName() != "software") GTEST_SKIP() << "window renderer is " << r->driverName();
    Texture* ramp = texture(alphaRamp(40, 40), 40, 40, "ramp");
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 60, 200, 255)));
    Sprite* a = Sprite::createWithTexture(ramp);
    a->setPosition(200, 300), a->setScale(3), a->setFlipX(true), a->setColor(Color3B(255, 120, 40));
    scene->addChild(a);
    Sprite* turned = Sprite::createWithTexture(ramp);
    turned->setPosition(400, 300), turned->setScale(2), turned->setRotation(35);
    scene->addChild(turned);
    RenderTexture* target = RenderTexture::create(64, 64);
    ASSERT_TRUE(target);
    Sprite* inside = quadrantSprite(32, 32);
    inside->setOpacity(200);
    target->beginWithClear(Color4B(0, 0, 0, 0));
    inside->visit(*r, AffineTransform::identity(), true);
    target->end();
    target->setPosition(450, 700);
    target->setScale(2);
    scene->addChild(target);
    Director::instance().runWithScene(scene);
    Director::instance().step();
    auto drawWith = [&](bool direct) {
      r->setDirectCopies(direct);
      r->renderFrame();
      Frame f;
      EXPECT_TRUE(r->readPixels(f.rgba, f.width, f.height));
      return f;
    };
    Frame sdl = drawWith(false);
    Frame direct = drawWith(true);
    ASSERT_EQ(sdl.rgba.size(), direct.rgba.size());
    EXPECT_EQ(coverageDiffers(sdl, direct, Color4B(20, 60, 200, 255)), 0u);
    EXPECT_LE(differing(sdl, direct, 2), 0u);
    // The tinted ramp is drawn mirrored: opaque at its left edge, clear at its right.
    const Vec2 left = r->designToPixels({200 - 55, 300 + 30}), right = r->designToPixels({200 + 59, 300 + 30});
    const Color4B l = r->pixelAt(static_cast<int>(left.x), static_cast<int>(left.y));
    EXPECT_TRUE(colorNear(l, Color4B(0, 120, 0, 255), 12)) << int(l.r) << "," << int(l.g) << "," << int(l.b);
    EXPECT_TRUE(colorNear(r->pixelAt(static_cast<int>(right.x), static_cast<int>(right.y)), Color4B(20, 60, 200, 255)));
    Director::instance().reset();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
