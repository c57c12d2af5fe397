#pragma once
// The bottom menu and the adventure screens in a test: a fresh data folder, the rules fixtures'
// master files (a weight-bonus table with 1.25 at two discovered deaths) in front of the game's
// generated asset folder (pictures, fonts, sounds), a headless software renderer, headless audio,
// and helpers to run a scene, step, tap, save frames, and set the saved game up. Each case runs in
// its own process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/support/GameTestEnv.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

class AdventureFixture : public ::testing::Test {
 protected:
  AdventureFixture() : env_(std::vector<std::string>{GameTestEnv::fixtureAssets(), TOLPI_ASSETS_DIR}) {}

  void SetUp() override {
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/home_tab_event-hd.png")) {
      GTEST_SKIP() << "the game's pictures are not generated in " << TOLPI_ASSETS_DIR;
    }
    engine::Director::instance().reset();
    renderer_ = engine::Renderer::createHeadless(640, 1136);
    engine::FontRegistry::instance().setAlias(
        "PixelMplus10-Regular.ttf", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf");
    engine::Audio::instance().init(false);
    UserDefaultManager::finishFirstLaunch();
    // Draws that spawn no food and add no bubble unless a case scripts otherwise.
    env_.random().setFallback(7);
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::SpriteFrameCache::instance().removeAllSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::FontRegistry::instance().reset();
    engine::Audio::instance().shutdown();
  }

  /// Runs `scene` (first scene, or a replacement without transition) and steps one frame.
  void run(engine::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    scene_ = scene;
    auto& director = engine::Director::instance();
    if (director.getRunningScene()) {
      director.replaceScene(scene);
    } else {
      director.runWithScene(scene);
    }
    step();
  }
  /// The first child of the running scene of type T, or null.
  template <class T>
  static T* running() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    }
    return nullptr;
  }
  /// The first node of type T anywhere under `node` (depth first), or null.
  template <class T>
  static T* find(engine::Node* node) {
    if (!node) return nullptr;
    for (const auto& child : node->getChildren()) {
      if (auto* hit = dynamic_cast<T*>(child.get())) return hit;
      if (auto* hit = find<T>(child.get())) return hit;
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
  /// The centre of `node` in world coordinates (where a finger hits it).
  static engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
  }
  /// Taps the middle of `node`, then steps a frame.
  static void tapOn(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(worldCentre(node));
    step();
  }

  /// Rank 2 reached once (the flag of any generation), at `level` with `points` adventure points.
  static void savedGame(bool rank2Reached, int level, int points) {
    GameData::sharedInstance()->setTolpiDataWithID(2, rank2Reached);
    TolpiManager* status = TolpiManager::getInstance();
    status->setLevel(level);
    status->saveLevel();
    status->setEventPoint(points);
    status->saveEventPoint();
  }
  /// The point clock started `ago` seconds before the test clock's now.
  void clockStarted(int64_t ago) {
    engine::Settings::instance().setInt("last_date", env_.clock().now() - ago);
    engine::Settings::instance().flush();
  }

  /// The text of a saved-game file.
  std::string savedFile(const std::string& name) const {
    std::ifstream in(env_.path(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  /// Renders the running scene and saves it as <build>/test-shots/<name>.
  void shoot(const std::string& name) {
    const std::string dir = std::string(TOLPI_BINARY_DIR) + "/test-shots/";
    std::filesystem::create_directories(dir);
    renderer_->renderFrame();
    EXPECT_TRUE(renderer_->savePNG(dir + name)) << name;
  }

  GameTestEnv env_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::RefPtr<engine::Scene> scene_;
};
