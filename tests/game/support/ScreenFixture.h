#pragma once
// What the screen tests share, in one place:
//   ScreenSteps   frames, touches, shot paths and scene lookups (every screen test uses them);
//   ScreenFixture a running scene with an owner layer over the picture fixtures of tests/data/ui,
//                 headless audio with stand-in sound files: popups and small screens;
//   HomeFixture   the home screen over the home pictures and the rules fixtures, with a headless
//                 software renderer and a real font for the game's font name;
//   AdventureFixture  the bottom menu and the adventure screens over the rules fixtures' master
//                 files in front of the generated assets, with a renderer and saved-game set-ups;
//   SequenceFixture  a running scene with an owner layer over the generated assets, with a
//                 headless software renderer: the sequences shown over the home screen;
//   AppHarness / AppFixture  the game started as the host starts it, over the generated assets.
// Every fixture sets up a fresh data folder (GameTestEnv) with the recording host; steps are
// director frames of 1/60 s; each case runs in its own process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/support/GameTestEnv.h"
#include "home/GameLayer.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

// ---- ScreenSteps -------------------------------------------------------------------------------

struct ScreenSteps {
  /// A fresh director, the headless software renderer of the design size and the silent audio
  /// service; with `pixelFont`, the game's pixel font name mapped to the packaged pixel font.
  static std::unique_ptr<engine::Renderer> startHeadless(bool pixelFont) {
    engine::Director::instance().reset();
    auto renderer = engine::Renderer::createHeadless(640, 1136);
    if (pixelFont) {
      engine::FontRegistry::instance().setAlias(
          "PixelMplus10-Regular.ttf", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf");
    }
    engine::Audio::instance().init(false);
    return renderer;
  }
  /// Ends a case begun with startHeadless: the director, the caches, the font aliases, the audio.
  static void stopHeadless() {
    engine::Director::instance().reset();
    engine::SpriteFrameCache::instance().removeAllSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::FontRegistry::instance().reset();
    engine::Audio::instance().shutdown();
  }

  /// `n` director frames.
  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Director::instance().step();
  }
  static void steps(int n) { step(n); }
  /// The frames of `s` simulated seconds (rounded to a whole frame).
  static void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }

  static engine::TouchDispatcher& touch() { return engine::Director::instance().getTouchDispatcher(); }
  /// A finger down and up at `p` (design units).
  static void tap(engine::Vec2 p) {
    touch().touchBegan(1, p);
    touch().touchEnded(1, p);
  }

  /// Where frames are saved for looking at: <build>/test-shots/.
  static std::string shotPath(const std::string& name) {
    const std::string dir = std::string(TOLPI_BINARY_DIR) + "/test-shots/";
    std::filesystem::create_directories(dir);
    return dir + name;
  }

  /// The centre of `node` in world coordinates (where a finger hits it).
  static engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
  }

  static engine::Scene* running() { return engine::Director::instance().getRunningScene(); }
  /// The first child of `parent` of type T, or null.
  template <class T>
  static T* childOfType(engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->getChildren()) {
      if (auto* typed = dynamic_cast<T*>(child.get())) return typed;
    }
    return nullptr;
  }
};

// ---- ScreenFixture -----------------------------------------------------------------------------

class ScreenFixture : public ::testing::Test, public ScreenSteps {
 protected:
  void SetUp() override {
    const std::string sounds = env_.path("assets/sounds/");
    std::filesystem::create_directories(sounds);
    // Headless audio only checks that a file exists.
    for (const char* name : {"se_cancel.mp3", "se_ok.mp3"}) std::ofstream(sounds + name) << "ID3";
    engine::FileUtils::instance().setSearchPaths({std::string(TOLPI_TEST_DATA) + "/ui", env_.path("assets")});
    engine::Audio::instance().init(false);
    engine::Director::instance().reset();
    scene_ = engine::Scene::create();
    owner_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    scene_->addChild(owner_);
    engine::Director::instance().runWithScene(scene_);
    engine::Director::instance().step();
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::TextureCache::instance().removeAllTextures();
    engine::Audio::instance().shutdown();
  }

  GameTestEnv env_;
  engine::Scene* scene_ = nullptr;
  engine::LayerColor* owner_ = nullptr;
};

// ---- HomeFixture -------------------------------------------------------------------------------

class HomeFixture : public ::testing::Test, public ScreenSteps {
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
  void TearDown() override { stopHeadless(); }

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
  static GameLayer* layerOf(engine::Scene* scene) { return childOfType<GameLayer>(scene); }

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

  GameTestEnv env_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::RefPtr<engine::Scene> scene_;
};

// ---- AdventureFixture --------------------------------------------------------------------------

class AdventureFixture : public ::testing::Test, public ScreenSteps {
 protected:
  AdventureFixture() : env_(std::vector<std::string>{GameTestEnv::fixtureAssets(), TOLPI_ASSETS_DIR}) {}

  void SetUp() override {
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/home_tab_event-hd.png")) {
      GTEST_SKIP() << "the game's pictures are not generated in " << TOLPI_ASSETS_DIR;
    }
    renderer_ = startHeadless(true);
    UserDefaultManager::finishFirstLaunch();
    // Draws that spawn no food and add no bubble unless a case scripts otherwise.
    env_.random().setFallback(7);
  }
  void TearDown() override { stopHeadless(); }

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
    return childOfType<T>(ScreenSteps::running());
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
    renderer_->renderFrame();
    EXPECT_TRUE(renderer_->savePNG(shotPath(name))) << name;
  }

  GameTestEnv env_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::RefPtr<engine::Scene> scene_;
};

// ---- SequenceFixture ---------------------------------------------------------------------------

class SequenceFixture : public ::testing::Test, public ScreenSteps {
 protected:
  SequenceFixture() : env_(std::string(TOLPI_ASSETS_DIR)) {}

  void SetUp() override {
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/img_deadend_1-hd.png")) {
      GTEST_SKIP() << "the game's pictures are not generated in " << TOLPI_ASSETS_DIR;
    }
    renderer_ = startHeadless(false);
    scene_ = engine::Scene::create();
    owner_ = engine::LayerColor::create(engine::Color4B(40, 80, 120, 255));
    scene_->addChild(owner_);
    engine::Director::instance().runWithScene(scene_);
    step();
  }
  void TearDown() override { stopHeadless(); }

  /// Renders the running scene and saves it as <build>/test-shots/<name>.
  void shoot(const std::string& name) {
    renderer_->renderFrame();
    EXPECT_TRUE(renderer_->savePNG(shotPath(name))) << name;
  }

  GameTestEnv env_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::RefPtr<engine::Scene> scene_;
  engine::LayerColor* owner_ = nullptr;
};

// ---- AppHarness / AppFixture -------------------------------------------------------------------

/// True when the asset pipeline has produced the game's pictures.
inline bool gameAssetsBuilt() {
  return std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/story_text-hd.png");
}

class AppHarness : public ScreenSteps {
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

  /// The first child of the running scene of type T (null when the scene is something else).
  template <class T>
  static T* runningLayer() {
    return childOfType<T>(running());
  }
  /// Class name of the running scene's first child, or of the scene itself when it has none.
  static std::string runningName() {
    engine::Scene* scene = running();
    if (!scene) return "";
    if (scene->getChildren().empty()) return scene->getClassName();
    return scene->getChildren().front()->getClassName();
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
