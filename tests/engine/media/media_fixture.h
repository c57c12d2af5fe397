#pragma once
// Shared set-up of the media tests: a headless software renderer, a fresh director, a temporary
// asset folder, and small generated pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace mediatest {

inline const char* kPixelFont = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
inline const char* kGothicFont = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";

constexpr engine::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

/// RGBA bytes of a w x h picture whose quadrants are red (top left), green (top right), blue
/// (bottom left) and yellow (bottom right), so every turn and mirror shows.
inline std::vector<uint8_t> quadrants(int w, int h) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool right = x >= w / 2, bottom = y >= h / 2;
      engine::Color4B c = !bottom ? (right ? kGreen : kRed) : (right ? kYellow : kBlue);
      uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return px;
}

inline std::vector<uint8_t> solid(int w, int h, engine::Color4B c) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4)
    px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
  return px;
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Director::instance().reset();
    tmp_ = std::filesystem::temp_directory_path() /
           ("tolpi-media-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(tmp_);
    std::filesystem::create_directories(tmp_);
    engine::FileUtils::instance().setSearchPaths({tmp_.string() + "/"});
    engine::FileUtils::instance().setWritablePath(tmp_.string() + "/writable");
    makeRenderer(640, 1136);
    engine::FontRegistry::instance().reset();
    engine::FontRegistry::instance().setAlias("Pixel", kPixelFont);
    engine::FontRegistry::instance().setAlias("Gothic", kGothicFont);
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::TextureCache::instance().removeAllTextures();
    engine::SpriteFrameCache::instance().removeAllSpriteFrames();
    renderer_.reset();
    std::filesystem::remove_all(tmp_);
  }

  void makeRenderer(int w, int h) {
    renderer_.reset();
    renderer_ = engine::Renderer::createHeadless(w, h);
    ASSERT_TRUE(renderer_);
  }

  /// Runs `scene` as the first scene, applies it and draws one frame.
  void show(engine::Scene* scene) {
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
    frame();
  }
  void frame() { renderer_->renderFrame(); }

  /// The drawn colour at a design point.
  engine::Color4B at(float x, float y) {
    engine::Vec2 p = renderer_->designToPixels({x, y});
    return renderer_->pixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  engine::Texture* texture(const std::vector<uint8_t>& px, int w, int h, const char* name = "test") {
    return engine::Texture::createFromRGBA(px.data(), w, h, name);
  }

  /// Writes a PNG into the temporary asset folder and returns its asset name.
  std::string writePng(const std::string& name, const std::vector<uint8_t>& px, int w, int h);

  std::filesystem::path tmp_;
  std::unique_ptr<engine::Renderer> renderer_;
};

}  // namespace mediatest

::testing::AssertionResult colorNear(engine::Color4B actual, engine::Color4B expected, int tolerance = 8);
