// Drawing only the changed parts of a frame over the last one must give exactly the frame drawn
// whole: the window loop relies on it to redraw a few moving pictures instead of the screen.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "../../desktop/src/frame_signature.h"
#include "../engine/media/media_fixture.h"
#include "engine/action_interval.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// A picture with every texel different and alpha varying, so a texel mapped one place off shows.
std::vector<uint8_t> pattern(int w, int h, bool alpha) {
  // Widening before the multiplication keeps the size from overflowing int. Four bytes are stored
  // per texel.
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // The casts keep the low 8 bits, so the values wrap around; one step to the right changes
      // red by 7.
      p[0] = static_cast<uint8_t>(x * 7 + y * 3);
      p[1] = static_cast<uint8_t>(x * 5 ^ y * 11);
      p[2] = static_cast<uint8_t>(x * y);
      // Alpha falls along the diagonal. In a 64 by 64 picture it goes from 255 at the first texel
      // to 255 - 126 * 255 / 128 = 4 at the last, so it does not reach 0.
      p[3] = alpha ? static_cast<uint8_t>(255 - (x + y) * 255 / (w + h)) : 255;
    }
  }
  return px;
}

class PartialFrame : public mediatest::MediaTest {
 protected:
  // The window's usual size: design units are scaled by 0.77, so copies are scaled blits.
  static constexpr int kWidth = 490, kHeight = 870;

  // Builds a scene with one node for each way a frame can change: moving, turning, fading,
  // batched, new text and visibility. Only the label and the blinking sprite are kept as members,
  // because the test changes them by hand while actions drive the others.
  void build() {
    auto* scene = Scene::create();
    auto* bg = Sprite::createWithTexture(texture(pattern(640, 1136, false), 640, 1136, "bg"));
    bg->setPosition(320, 568);
    scene->addChild(bg);
    Texture* piece = texture(pattern(64, 64, true), 64, 64, "piece");
    auto* slow = Sprite::createWithTexture(piece);  // moves a fraction of a pixel per step
    slow->setPosition(100, 300);
    // At 60 steps a second, 13 units in 10 seconds are about 0.02 units a step, far less than a
    // pixel.
    slow->runAction(RepeatForever::create(MoveBy::create(10, Vec2(13, 7))));
    scene->addChild(slow);
    auto* turning = Sprite::createWithTexture(piece);
    turning->setPosition(400, 700);
    turning->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    scene->addChild(turning);
    // Turns so slowly that its corners move less than 1/16 pixel some steps: triangles must
    // rasterise alike within one cell of the fingerprint's grid.
    auto* creeping = Sprite::createWithTexture(piece);
    creeping->setPosition(200, 150);
    // This is 0.1 degree a step. A corner lies about 45 units or 35 pixels from the centre and so
    // moves about 0.06 pixel, just under the 1/16 of the grid.
    creeping->runAction(RepeatForever::create(RotateBy::create(60, 360)));
    scene->addChild(creeping);
    auto* fading = Sprite::createWithTexture(piece);
    fading->setPosition(500, 200);
    fading->setFlipX(true);
    // Fading changes the colours without moving anything, so a record of positions alone would
    // miss it.
    fading->runAction(RepeatForever::create(Sequence::create({FadeTo::create(1, 40), FadeTo::create(1, 255)})));
    scene->addChild(fading);
    auto* batch = SpriteBatchNode::createWithTexture(piece);
    for (int i = 0; i < 6; ++i) {
      auto* s = Sprite::createWithTexture(piece);
      s->setPosition(80.0f + 90 * i, 900);
      s->setFlipY(i % 2 == 1);
      // The even sprites move, with durations of 0.7, 0.9 and 1.1 seconds, while the odd ones stay
      // still and are flipped. One batch therefore holds changed and unchanged pictures together.
      if (i % 2 == 0) s->runAction(RepeatForever::create(MoveBy::create(0.7f + i * 0.1f, Vec2(-9, -31))));
      batch->addChild(s);
    }
    scene->addChild(batch);
    label_ = LabelTTF::create("0", "Pixel", 32);
    label_->setPosition(320, 1000);
    scene->addChild(label_);
    blinking_ = Sprite::createWithTexture(piece);
    blinking_->setPosition(250, 500);
    scene->addChild(blinking_);
    Director::instance().runWithScene(scene);
    Director::instance().step();
  }

  LabelTTF* label_ = nullptr;
  Sprite* blinking_ = nullptr;
};

TEST_F(PartialFrame, changed_regions_drawn_over_the_last_frame_equal_the_whole_frame) {
  makeRenderer(kWidth, kHeight);
  build();
  // Regions are drawn over the pixels of the last frame, so the comparison needs a renderer that
  // keeps them.
  ASSERT_TRUE(renderer_->keepsFrame());
  desktop::detail::FrameSignature sig;
  std::vector<PixelRect> regions;
  regions.reserve(256);
  // The signature must use the renderer's own mapping to pixels, or its rectangles would miss the
  // places drawn. The scale comes out as 490 / 640, about 0.766 pixels a unit.
  const Vec2 origin = renderer_->designToPixels(Vec2(0, 0));
  const float scale = (renderer_->designToPixels(Vec2(640, 0)).x - origin.x) / 640;
  std::vector<uint8_t> part, whole;
  int w = 0, h = 0, partial = 0;
  renderer_->renderFrame();
  for (int step = 0; step < 240; ++step) {
    Director::instance().step();
    if (step % 20 == 0) label_->setString(std::to_string(step));  // a new texture now and then
    blinking_->setVisible(step % 30 < 15);                        // calls come and go
    sig.setPixelGrid(scale, origin.x, origin.y, 16);
    sig.begin();
    // The scene is drawn into the signature here, which notes the calls and puts nothing on the
    // screen.
    Director::instance().drawScene(sig);
    if (!sig.changedRegions(PixelRect{0, 0, kWidth, kHeight}, 8, 0.6, regions)) continue;
    ++partial;
    for (const PixelRect& r : regions) renderer_->renderRegion(r);
    ASSERT_TRUE(renderer_->readPixels(part, w, h));
    // The whole frame is the reference for this step and also replaces the partly drawn pixels, so
    // a difference is reported at the step that caused it.
    renderer_->renderFrame();
    ASSERT_TRUE(renderer_->readPixels(whole, w, h));
    int differing = 0, firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < whole.size(); i += 4) {
      if (std::memcmp(&part[i], &whole[i], 4) != 0) {
        // Only the first difference is located. The byte offset divided by 4 is the pixel number:
        // at width 490, number 491 is column 1 in row 1.
        if (differing++ == 0) firstX = static_cast<int>(i / 4) % w, firstY = static_cast<int>(i / 4) / w;
      }
    }
    ASSERT_EQ(differing, 0) << "step " << step << ": " << regions.size() << " regions, first difference at "
                            << firstX << "," << firstY;
  }
  // Without this count the test would pass even if every step were skipped and nothing compared.
  EXPECT_GT(partial, 200) << "most steps change only a few pictures";
}

// Whole frames are drawn when the difference cannot be told or is not worth drawing in part.
TEST(FrameRegions, whole_frames_when_the_difference_is_unknown_or_large) {
  auto& director = Director::instance();
  // The director is shared by the whole process, so it is reset here and again at the end to keep
  // scenes from leaking between tests.
  director.reset();
  auto* scene = Scene::create();
  auto* box = LayerColor::create(Color4B(200, 0, 0, 255), 100, 100);
  auto* wide = LayerColor::create(Color4B(0, 0, 200, 255), 640, 1136);
  wide->setVisible(false);
  scene->addChild(box);
  scene->addChild(wide);
  director.runWithScene(scene);
  director.step();
  desktop::detail::FrameSignature sig;
  std::vector<PixelRect> regions;
  const PixelRect screen{0, 0, 640, 1136};
  auto traverse = [&](float scale, int subpixels) {
    // Pixel rows count downwards while design units count upwards, so design y 0 lies at the
    // bottom, at 1136 * scale.
    sig.setPixelGrid(scale, 0, 1136 * scale, subpixels);
    sig.begin();
    director.drawScene(sig);
  };
  traverse(1, 16);
  EXPECT_FALSE(sig.changedRegions(screen, 8, 0.6, regions)) << "no traversal to compare with";
  traverse(1, 16);
  ASSERT_TRUE(sig.changedRegions(screen, 8, 0.6, regions));
  EXPECT_TRUE(regions.empty()) << "nothing changed";

  box->setPosition(10, 0);
  traverse(1, 16);
  ASSERT_TRUE(sig.changedRegions(screen, 8, 0.6, regions));
  ASSERT_EQ(regions.size(), 1u) << "the old and the new place overlap: one rectangle";
  const PixelRect& r = regions[0];
  // The box covered x 0 to 100 and now covers 10 to 110, so the rectangle must span 0 to 110. Its
  // 100 units from the bottom are the pixel rows 1036 to 1136.
  EXPECT_TRUE(r.x <= 0 && r.x + r.w >= 110 && r.y <= 1036 && r.y + r.h >= 1136) << r.x << "," << r.y << " " << r.w << "x" << r.h;
  // The union is 110 * 100 = 11000 pixels; the limit of 16900 leaves room for some margin around
  // it.
  EXPECT_LT(r.area(), 130 * 130) << "only about the box";

  const struct {
    const char* what;
    std::function<void()> change;
    float scale;
    int subpixels;
  } whole[] = {
      {"most of the screen changed", [&] { wide->setVisible(true); }, 1, 16},
      {"the grid changed (a resized window)", [] {}, 0.5f, 16},
      {"positions hashed exactly keep no record", [] {}, 1, 0},
  };
  for (const auto& c : whole) {
    // Each case first records a traversal on the normal grid, so that only its own change
    // separates the two that are compared.
    traverse(1, 16);
    c.change();
    traverse(c.scale, c.subpixels);
    EXPECT_FALSE(sig.changedRegions(screen, 8, 0.6, regions)) << c.what;
    // Hidden again so that the layer is not part of the next case.
    wide->setVisible(false);
  }
  director.reset();
}

}  // namespace
