// Every file a sound cue names exists among the game's generated assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "game/support/GameTestEnv.h"
#include "sound/PlaySoundAction.h"
#include "sound/SoundManager.h"

namespace {

// Runs the cues against the generated assets themselves, so a cue naming a file that was not
// generated fails here. A music cue is judged by whether a track plays, an effect by the count of
// effects played.
TEST(SoundAssetsTest, EveryCueFindsItsFile) {
  const std::string assets = TOLPI_ASSETS_DIR;
  if (!std::filesystem::exists(assets + "/sounds")) GTEST_SKIP() << "sounds are not generated in " << assets;
  GameTestEnv env(assets);
  engine::Audio::instance().init(false);

  void (*const music[])() = {&SoundManager::playBGMMain, &SoundManager::playBGMAdventure,
                             &SoundManager::playBGMFever, &SoundManager::playBGMStory};
  for (auto cue : music) {
    // Without the stop, the track of the cue before would still be playing and hide a missing
    // file.
    engine::Audio::instance().stopMusic();
    cue();
    EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());
  }
  void (*const effects[])() = {
      &SoundManager::playSEEat,      &SoundManager::playSECancel,       &SoundManager::playSEGo,
      &SoundManager::playSEOK,       &SoundManager::playSECutin,        &SoundManager::playSEUp,
      &SoundManager::playSEQuit,     &SoundManager::playSETouch,        &SoundManager::playSESuccess,
      &SoundManager::playSEFailure,  &SoundManager::playSECamera,       &SoundManager::playSEFever,
      &SoundManager::playSEMPUp,     &SoundManager::playSEDeathEffect1, &SoundManager::playSEDeathEffect2,
      &SoundManager::playSEEvolution};
  std::size_t played = engine::Audio::instance().effectsPlayed();
  for (auto cue : effects) {
    cue();
    // The expected count rises even when a cue fails, so later cues then fail as well: the first
    // failure is the one to look at.
    EXPECT_EQ(engine::Audio::instance().effectsPlayed(), ++played) << engine::Audio::instance().lastEffect();
  }
  // Neither table above leads to this file, so it is checked by loading it.
  EXPECT_TRUE(engine::Audio::instance().preloadEffect("sounds/se_kaminari.mp3"));
  engine::Audio::instance().shutdown();
}

}  // namespace
