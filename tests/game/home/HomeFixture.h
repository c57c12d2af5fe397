#pragma once
// The home screen in a test: a fresh data folder (GameTestEnv), the rules fixtures' master files
// with the home pictures of tests/data/home in front of them, a headless software renderer (so
// fonts and pictures work as in the game), a real font for the game's font name, and helpers to
// build the home scene, step frames and touch. Each case runs in its own process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/support/GameTestEnv.h"
#include "home/GameLayer.h"
#include "save/UserDefaultManager.h"

class HomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::instance().reset();
    setSearchPaths({});
    renderer_ = engine::Renderer::createHeadless(640, 1136);
    engine::FontRegistry::instance().setAlias(
        "PixelMplus10-Regular.ttf", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf");
    engine::Audio::instance().init(false);
    // Most cases are not the first launch (which pauses the screen for the tutorial).
    UserDefaultManager::finishFirstLaunch();
    // A draw that spawns nothing, adds no bubble and draws no food-death cut-in (997 is prime and
    // 997 mod 1000 is above twice any chance) unless a case scripts otherwise.
    env_.random().setFallback(997);
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::SpriteFrameCache::instance().removeAllSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::FontRegistry::instance().reset();
    engine::Audio::instance().shutdown();
  }

  /// Search paths: `front` first, then the home pictures, the rules fixtures and the ui fixtures.
  void setSearchPaths(const std::vector<std::string>& front) {
    std::vector<std::string> paths = front;
    const std::string data = TOLPI_TEST_DATA;
    for (const char* dir : {"/home", "/master", "/ui"}) paths.push_back(data + dir);
    engine::FileUtils::instance().setSearchPaths(paths);
  }

  /// Builds a home scene, runs it and steps one frame; returns its layer.
  GameLayer* runHome() {
    engine::Scene* scene = GameLayer::scene();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    scene_ = scene;
    engine::Director::instance().runWithScene(scene);
    step();
    return layerOf(scene);
  }
  static GameLayer* layerOf(engine::Scene* scene) {
    for (const auto& child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<GameLayer*>(child.get())) return layer;
    }
    return nullptr;
  }

  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Director::instance().step();
  }
  static void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }

  static engine::TouchDispatcher& touch() { return engine::Director::instance().getTouchDispatcher(); }
  static void tap(engine::Vec2 p) {
    touch().touchBegan(1, p);
    touch().touchEnded(1, p);
  }

  /// Scripts the draws of one addFood: the food draw, its bob delay (0 s), then x and y.
  void scriptFoodAt(uint32_t foodDraw, int x, int y) {
    env_.random().push(foodDraw);
    env_.random().push(0);
    scriptBandPoint(x, y);
  }

  /// The fixture's food frames are 48 x 48; foods are kept that much inside the band's edges.
  static constexpr int kFoodHalf = 24;
  /// Draws that put a food's centre at (x, y) (x in 24..615, y in 364..775).
  void scriptBandPoint(int x, int y) {
    env_.random().push(static_cast<uint32_t>(x - kFoodHalf));
    env_.random().push(static_cast<uint32_t>(y - 340 - kFoodHalf));
  }

  /// Where frames are saved for looking at: <build>/test-shots/.
  static std::string shotPath(const std::string& name) {
    const std::string dir = std::string(TOLPI_BINARY_DIR) + "/test-shots/";
    std::filesystem::create_directories(dir);
    return dir + name;
  }

  GameTestEnv env_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::RefPtr<engine::Scene> scene_;
};
