// The window kind of renderer, on SDL's dummy video driver (no display needed).
#include <SDL.h>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sdl_host.h"
#include "media_fixture.h"

using namespace engine;

namespace {

// Draws a red scene through a renderer bound to a real SDL window, before and after the window is
// widened, and checks the viewport, the pixels and the mapping from window pixels to design units.
// The director must have a running scene before a frame is rendered.
class WindowRenderer : public mediatest::MediaTest {};

TEST_F(WindowRenderer, DrawsLetterboxedIntoAResizedWindowAndMapsInput) {
  renderer_.reset();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 568, SDL_WINDOW_RESIZABLE);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    // The inner block destroys the renderer before the window it draws into.
    std::unique_ptr<Renderer> r = Renderer::createForWindow(nativeWindow(window), false);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isHeadless());
    EXPECT_EQ(Renderer::current(), r.get());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Director::instance().runWithScene(scene);
    Director::instance().step();
    r->renderFrame();
    EXPECT_TRUE(colorNear(r->pixelAt(160, 284), mediatest::kRed));
    // 320 x 568 is half the design size, so pixels count double.
    Vec2 d = r->pixelsToDesign({160, 284});
    EXPECT_NEAR(d.x, 320, 1);
    EXPECT_NEAR(d.y, 568, 1);
    r->present();
    // The window grows wider: the next frame fits the design screen again with side bars.
    SDL_SetWindowSize(window, 640, 568);
    r->renderFrame();
    int w = 0, h = 0;
    r->getOutputSize(w, h);
    EXPECT_EQ(w, 640);
    if (w == 640) {
      int vx, vy, vw, vh;
      r->getViewport(vx, vy, vw, vh);
      // Height limits the scale to 568 / 1136 = 0.5; the picture is 320 wide, leaving (640 - 320)
      // / 2 = 160 each side.
      EXPECT_EQ(vx, 160);
      EXPECT_EQ(vw, 320);
      EXPECT_TRUE(colorNear(r->pixelAt(80, 284), mediatest::kBlack));
      EXPECT_TRUE(colorNear(r->pixelAt(320, 284), mediatest::kRed));
      Vec2 corner = r->pixelsToDesign({160, 568});
      EXPECT_NEAR(corner.x, 0, 1);
      EXPECT_NEAR(corner.y, 0, 1);
    }
    Director::instance().reset();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
