#pragma once
// The ways between the screens that replace the running scene: the splash leads to the story on
// the first launch and to the home screen later; the story fades through white to the home
// screen; the death result fades through white to the story of the next generation.
#include "engine/scene.h"

class SceneRoutes {
 public:
  /// Length of the story's white fade into the home screen, seconds.
  static constexpr float kStoryToHomeFade = 2.0f;
  /// Length of the death result's white fade into the story, seconds.
  static constexpr float kDeathToStoryFade = 1.0f;

  /// Splash, first launch: the story replaces the running scene (no transition).
  static void splashToStory();
  /// Splash, later launches: a new home scene replaces the running scene (no transition).
  static void splashToHome();
  /// Story: a new home scene replaces the running scene through a 2.0 s fade via white.
  static void storyToHome();
  /// Death result: the story replaces the running scene through a 1.0 s fade via white.
  static void deathToStory();

 private:
  static void replace(engine::Scene* scene, const char* what);
  static void fadeThroughWhite(float seconds, engine::Scene* scene, const char* what);
};
