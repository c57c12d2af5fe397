#pragma once
// A running scene with an owner layer, the picture fixtures of tests/data/ui (or the game's
// built assets, when asked), headless audio with stand-in sound files, and the recording host:
// what the popup and screen tests share. Steps are director frames of 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "game/support/GameTestEnv.h"

class ScreenFixture : public ::testing::Test {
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
  static void steps(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().step();
  }
  /// A finger down and up at `p` (design units).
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

  GameTestEnv env_;
  engine::Scene* scene_ = nullptr;
  engine::LayerColor* owner_ = nullptr;
};
