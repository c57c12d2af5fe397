#include "desktop/letterbox.h"

#include <gtest/gtest.h>

#include "desktop/runner.h"
#include "engine/director.h"
#include "engine/renderer.h"

namespace {

constexpr engine::Size kDesign{640, 1136};

TEST(Letterbox, FitMatchesTheShowAllRule) {
  const struct {
    int w, h;
    int vx, vy, vw, vh;
  } cases[] = {
      {640, 1136, 0, 0, 640, 1136},     // exact
      {320, 568, 0, 0, 320, 568},       // half
      {800, 600, 231, 0, 338, 600},     // wide: borders left and right
      {640, 2000, 0, 432, 640, 1136},   // tall: borders top and bottom
      {1280, 1136, 320, 0, 640, 1136},  // twice as wide
  };
  for (const auto& c : cases) {
    auto b = desktop::Letterbox::fit(kDesign, c.w, c.h);
    EXPECT_EQ(b.viewX, c.vx) << c.w << "x" << c.h;
    EXPECT_EQ(b.viewY, c.vy) << c.w << "x" << c.h;
    EXPECT_EQ(b.viewW, c.vw) << c.w << "x" << c.h;
    EXPECT_EQ(b.viewH, c.vh) << c.w << "x" << c.h;
  }
}

TEST(Letterbox, PixelsMapToDesignUnitsWithYUp) {
  const struct {
    int w, h;
    float px, py;
    float x, y;
  } cases[] = {
      {640, 1136, 0, 0, 0, 1136},  // top left pixel is the top of the design
      {640, 1136, 320, 568, 320, 568},
      {640, 1136, 639, 1135, 639, 1},
      {320, 568, 160, 284, 320, 568},  // half scale
      {320, 568, 10, 500, 20, 136},
      {1280, 1136, 320, 1136 - 100, 0, 100},  // left edge of the centred view
      {640, 2000, 100, 432 + 1136 - 1, 100, 1},
  };
  for (const auto& c : cases) {
    auto b = desktop::Letterbox::fit(kDesign, c.w, c.h);
    auto p = b.toDesign({c.px, c.py});
    ASSERT_TRUE(p) << c.px << "," << c.py;
    EXPECT_NEAR(p->x, c.x, 0.01) << c.w << "x" << c.h << " " << c.px << "," << c.py;
    EXPECT_NEAR(p->y, c.y, 0.01) << c.w << "x" << c.h << " " << c.px << "," << c.py;
  }
}

TEST(Letterbox, BordersDropNewTouchesAndClampTouchesAlreadyDown) {
  auto wide = desktop::Letterbox::fit(kDesign, 1280, 1136);  // view x 320..960
  const struct {
    float px, py;
    float cx, cy;  // clamped
  } cases[] = {
      {100, 568, 0, 568},      // left border
      {319.5f, 100, 0, 1036},  // just left of the view
      {1000, 10, 640, 1126},   // right border
      {960, 568, 640, 568},    // first pixel past the view
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(wide.toDesign({c.px, c.py})) << c.px;
    auto p = wide.toDesignClamped({c.px, c.py});
    EXPECT_NEAR(p.x, c.cx, 0.01) << c.px;
    EXPECT_NEAR(p.y, c.cy, 0.01) << c.px;
  }
  auto tall = desktop::Letterbox::fit(kDesign, 640, 2000);  // view y 432..1568
  EXPECT_FALSE(tall.toDesign({300, 10}));
  EXPECT_NEAR(tall.toDesignClamped({300, 10}).y, 1136, 0.01);
  EXPECT_FALSE(tall.toDesign({300, 1990}));
  EXPECT_NEAR(tall.toDesignClamped({300, 1990}).y, 0, 0.01);
}

TEST(Letterbox, WindowPointsScaleToTheDrawable) {
  // A high-DPI window reports half the drawable's pixels.
  auto p = desktop::windowToOutput({100, 50}, 400, 700, 800, 1400);
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 100);
  auto same = desktop::windowToOutput({100, 50}, 400, 700, 400, 700);
  EXPECT_FLOAT_EQ(same.x, 100);
  EXPECT_FLOAT_EQ(same.y, 50);
}

// The input mapping must be the exact inverse of where the renderer draws.
TEST(Letterbox, AgreesWithTheRenderer) {
  const int sizes[][2] = {{640, 1136}, {800, 600}, {333, 1000}, {1280, 720}};
  for (const auto& s : sizes) {
    auto renderer = engine::Renderer::createHeadless(s[0], s[1]);
    ASSERT_TRUE(renderer);
    renderer->setDesignSize(kDesign);
    int vx = 0, vy = 0, vw = 0, vh = 0;
    renderer->getViewport(vx, vy, vw, vh);
    auto b = desktop::Letterbox::fit(kDesign, s[0], s[1]);
    EXPECT_EQ(b.viewX, vx);
    EXPECT_EQ(b.viewY, vy);
    EXPECT_EQ(b.viewW, vw);
    EXPECT_EQ(b.viewH, vh);
    for (engine::Vec2 d : {engine::Vec2(10, 10), engine::Vec2(320, 568), engine::Vec2(600, 1100)}) {
      const engine::Vec2 px = renderer->designToPixels(d);
      auto back = b.toDesign(px);
      ASSERT_TRUE(back);
      EXPECT_NEAR(back->x, d.x, 0.01) << s[0] << "x" << s[1];
      EXPECT_NEAR(back->y, d.y, 0.01) << s[0] << "x" << s[1];
    }
  }
}

TEST(WindowSize, DefaultFitsEightyFivePercentOfTheDisplay) {
  const struct {
    int dw, dh, w, h;
  } cases[] = {
      {1920, 1050, 503, 893},  // a landscape desktop: the height limits
      {1280, 1024, 490, 870},
      {700, 2000, 595, 1056},  // a narrow display: the width limits
      {100, 100, 90, 160},     // never below the minimum
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    desktop::defaultWindowSize(c.dw, c.dh, w, h);
    EXPECT_EQ(w, c.w) << c.dw << "x" << c.dh;
    EXPECT_EQ(h, c.h) << c.dw << "x" << c.dh;
  }
}

}  // namespace
