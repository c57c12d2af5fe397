#pragma once
// The death and cut-in sequences in a test: a fresh data folder over the game's generated asset
// folder (pictures, sounds, fonts and the shipped master files), a headless software renderer, an
// owner layer in a running scene, headless audio, and helpers to step, tap, record a death and
// save frames to <build>/test-shots/. Each case runs in its own process.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/support/GameTestEnv.h"
#include "rules/DeathManager.h"

class SequenceFixture : public ::testing::Test {
 protected:
  SequenceFixture() : env_(std::string(TOLPI_ASSETS_DIR)) {}

  void SetUp() override {
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/img_deadend_1-hd.png")) {
      GTEST_SKIP() << "the game's pictures are not generated in " << TOLPI_ASSETS_DIR;
    }
    engine::Director::instance().reset();
    renderer_ = engine::Renderer::createHeadless(640, 1136);
    engine::Audio::instance().init(false);
    scene_ = engine::Scene::create();
    owner_ = engine::LayerColor::create(engine::Color4B(40, 80, 120, 255));
    scene_->addChild(owner_);
    engine::Director::instance().runWithScene(scene_);
    step();
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::SpriteFrameCache::instance().removeAllSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::FontRegistry::instance().reset();
    engine::Audio::instance().shutdown();
  }

  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Director::instance().step();
  }
  static void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
  static void tap(engine::Vec2 p) {
    auto& touch = engine::Director::instance().getTouchDispatcher();
    touch.touchBegan(1, p);
    touch.touchEnded(1, p);
  }
  /// The centre of `node` in world coordinates (where a finger hits it).
  static engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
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
  engine::LayerColor* owner_ = nullptr;
};
