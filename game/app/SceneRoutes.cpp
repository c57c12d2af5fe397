/*
 * Builds the next screen and hands it to the director; each route ends in replace(), where a null
 * scene is logged and the running screen stays.
 */
#include "app/SceneRoutes.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/transitions.h"
#include "home/HomeScene.h"
#include "intro/StoryLayer.h"

void SceneRoutes::replace(engine::Scene* scene, const char* what) {
  if (!scene) {
    engine::logf(engine::LogLevel::Error, "game", "%s: the scene could not be built", what);
    return;
  }
  engine::Director::instance().replaceScene(scene);
}

void SceneRoutes::splashToStory() { replace(StoryLayer::scene(), "story"); }

void SceneRoutes::splashToHome() { replace(createHomeScene(), "home"); }

void SceneRoutes::storyToHome() { fadeThroughWhite(kStoryToHomeFade, createHomeScene(), "home"); }

void SceneRoutes::deathToStory() { fadeThroughWhite(kDeathToStoryFade, StoryLayer::scene(), "story"); }

void SceneRoutes::fadeThroughWhite(float seconds, engine::Scene* scene, const char* what) {
  // A null scene goes on bare, so replace() logs it and no transition is created around nothing.
  if (!scene) {
    replace(nullptr, what);
    return;
  }
  replace(engine::TransitionFade::create(seconds, scene, engine::Color3B::white()), what);
}
