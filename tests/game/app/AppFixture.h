#pragma once
// The game started as the host starts it, in a test: a fresh data folder (GameTestEnv) over the
// game's generated assets, a headless software renderer, headless audio, the recording host; the
// renderer entry and the launch hook; frames stepped by hand. Each case runs in its own process
// (cases that need several launches run each in a forked child, see ChildProcess.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppEntry.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "game/support/GameTestEnv.h"

/// True when the asset pipeline has produced the game's pictures.
inline bool gameAssetsBuilt() {
  return std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/story_text-hd.png");
}

class AppHarness {
 public:
  AppHarness() : env_(TOLPI_ASSETS_DIR) {
    engine::Director::instance().reset();
    renderer_ = engine::Renderer::createHeadless(640, 1136);
    engine::Audio::instance().init(false);
  }
  ~AppHarness() {
    engine::Director::instance().reset();
    engine::Audio::instance().shutdown();
  }
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  /// The renderer entry on the first surface, then the launch hook (as the run loop calls it).
  engine::Application* launch() {
    engine::Application* app = tolpiSurfaceCreated(640, 1136);
    EXPECT_NE(app, nullptr);
    if (app) {
      EXPECT_TRUE(app->applicationDidFinishLaunching());
    }
    return app;
  }

  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Director::instance().step();
  }
  static void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
  static engine::Scene* running() { return engine::Director::instance().getRunningScene(); }

  /// The first child of the running scene of type T (null when the scene is something else).
  template <class T>
  static T* runningLayer() {
    engine::Scene* scene = running();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    }
    return nullptr;
  }
  /// Class name of the running scene's first child, or of the scene itself when it has none.
  static std::string runningName() {
    engine::Scene* scene = running();
    if (!scene) return "";
    if (scene->getChildren().empty()) return scene->getClassName();
    return scene->getChildren().front()->getClassName();
  }

  static void tap(engine::Vec2 p) {
    auto& touch = engine::Director::instance().getTouchDispatcher();
    touch.touchBegan(1, p);
    touch.touchEnded(1, p);
  }

  /// Where frames are saved for looking at: <build>/test-shots/.
  static std::string shotPath(const std::string& name) {
    const std::string dir = std::string(TOLPI_BINARY_DIR) + "/test-shots/";
    std::filesystem::create_directories(dir);
    return dir + name;
  }

  GameTestEnv& env() { return env_; }
  RecordingHost& host() { return env_.host(); }
  engine::Renderer& renderer() { return *renderer_; }

 private:
  GameTestEnv env_;
  std::unique_ptr<engine::Renderer> renderer_;
};

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gameAssetsBuilt()) GTEST_SKIP() << "the game's assets are not generated in " << TOLPI_ASSETS_DIR;
    app_ = std::make_unique<AppHarness>();
  }
  void TearDown() override { app_.reset(); }

  std::unique_ptr<AppHarness> app_;
};
