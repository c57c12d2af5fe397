/*
 * Turns raw RGBA bytes into PNG files under the test's temporary folder and compares colours
 * channel by channel for the pixel checks.
 */
#include "media_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace mediatest {

std::string MediaTest::writePng(const std::string& name, const std::vector<uint8_t>& px, int w, int h) {
  std::filesystem::path p = tmp_ / name;
  std::filesystem::create_directories(p.parent_path());
  // The surface borrows the bytes of px without copying them, so px must outlive it; w * 4 is the
  // row length without padding.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  EXPECT_TRUE(s);
  EXPECT_EQ(IMG_SavePNG(s, p.c_str()), 0);
  SDL_FreeSurface(s);
  return name;
}

}  // namespace mediatest

::testing::AssertionResult colorNear(engine::Color4B a, engine::Color4B e, int tol) {
  // The tolerance is inclusive: with 8, a channel of 120 matches 128 and 119 does not.
  if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol &&
      std::abs(a.a - e.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << ") want ("
         << int(e.r) << "," << int(e.g) << "," << int(e.b) << "," << int(e.a) << ")";
}
