/*
 * Draws a scene into a FrameSignature instead of a screen and compares the values that come out. A
 * first drawing of one coloured box gives the reference; each table entry then alters one
 * property, expects a different value, reverts it and expects the reference again. The director is
 * shared state, so the scene is run before drawing and the director is reset at the end.
 */
#include "../../desktop/src/frame_signature.h"

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace {

// The window loop skips a frame only when its signature equals the last drawn one, so every
// visible change must change it and an unchanged tree must not.
TEST(FrameSignature, ChangesExactlyWhenTheDrawingChanges) {
  auto& director = engine::Director::instance();
  auto* scene = engine::Scene::create();
  auto* box = engine::LayerColor::create(engine::Color4B(200, 0, 0, 255), 100, 100);
  scene->addChild(box);
  director.runWithScene(scene);
  director.step();

  desktop::detail::FrameSignature sig;
  auto signature = [&] {
    // Starts the value afresh; without it a second drawing of the same tree would add to the
    // first.
    sig.begin();
    director.drawScene(sig);
    return sig.value();
  };
  const uint64_t first = signature();
  EXPECT_EQ(signature(), first);
  director.step();
  EXPECT_EQ(signature(), first) << "steps that change nothing keep the signature";

  const struct {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
  } changes[] = {
      {"position", [&] { box->setPosition(1, 0); }, [&] { box->setPosition(0, 0); }},
      {"colour", [&] { box->setColor(engine::Color3B(0, 200, 0)); },
       [&] { box->setColor(engine::Color3B(200, 0, 0)); }},
      {"opacity", [&] { box->setOpacity(128); }, [&] { box->setOpacity(255); }},
      {"visibility", [&] { box->setVisible(false); }, [&] { box->setVisible(true); }},
      {"size", [&] { box->setContentSize(engine::Size(100, 101)); },
       [&] { box->setContentSize(engine::Size(100, 100)); }},
      {"scale", [&] { box->setScale(1.5f); }, [&] { box->setScale(1.0f); }},
  };
  for (const auto& c : changes) {
    c.change();
    EXPECT_NE(signature(), first) << c.what;
    // Each change is undone before the next, so every entry is compared with the same reference
    // and a property that sticks is noticed at once.
    c.undo();
    EXPECT_EQ(signature(), first) << c.what;
  }
  director.reset();
}

}  // namespace
