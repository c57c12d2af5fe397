// SoundManager cues and PlaySoundAction over the engine's audio service in headless mode (the
// service keeps what would be playing), gated by "setting_sound" and the recording host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/action_interval.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "game/support/GameTestEnv.h"
#include "save/UserDefaultManager.h"
#include "sound/PlaySoundAction.h"
#include "sound/SoundManager.h"

namespace {

using engine::Audio;

// Checks which file each cue plays, at what volume, and when it stays silent, by reading back the
// audio service's record of current track, last effect, effect count and volume. One table of cues
// feeds both the fixture, which creates a small file for each, and the tests that loop over them.
// Two gates decide about a cue, the sound setting and the host's permission, while PlaySoundAction
// obeys the host alone. The audio service, settings and director are singletons, so the fixture
// sets up and shuts down what the tests touch.
struct Cue {
  const char* name;
  void (*play)();
  const char* file;
  float volume;  // background volume set first; < 0 for effects
};

// Built at the first call and shared from then on. SetUp creates its files from this table, so a
// new cue added here gets its file too. playSECutin and playSEOK name the same file, so a file
// name does not always identify one cue.
const std::vector<Cue>& cues() {
  static const std::vector<Cue> table = {
      {"playBGMMain", &SoundManager::playBGMMain, "sounds/bgm_main.mp3", 0.1f},
      {"playBGMAdventure", &SoundManager::playBGMAdventure, "sounds/bgm_adventure.mp3", 0.2f},
      {"playBGMFever", &SoundManager::playBGMFever, "sounds/bgm_fever.mp3", 0.4f},
      {"playBGMStory", &SoundManager::playBGMStory, "sounds/bgm_story.mp3", 0.4f},
      {"playSEEat", &SoundManager::playSEEat, "sounds/se_eat.mp3", -1},
      {"playSECancel", &SoundManager::playSECancel, "sounds/se_cancel.mp3", -1},
      {"playSEGo", &SoundManager::playSEGo, "sounds/se_go.mp3", -1},
      {"playSEOK", &SoundManager::playSEOK, "sounds/se_ok.mp3", -1},
      {"playSECutin", &SoundManager::playSECutin, "sounds/se_ok.mp3", -1},
      {"playSEUp", &SoundManager::playSEUp, "sounds/se_up.mp3", -1},
      {"playSEQuit", &SoundManager::playSEQuit, "sounds/se_quit.mp3", -1},
      {"playSETouch", &SoundManager::playSETouch, "sounds/se_touch.mp3", -1},
      {"playSESuccess", &SoundManager::playSESuccess, "sounds/jingle_success.mp3", -1},
      {"playSEFailure", &SoundManager::playSEFailure, "sounds/jingle_failure.mp3", -1},
      {"playSECamera", &SoundManager::playSECamera, "sounds/se_camera.mp3", -1},
      {"playSEFever", &SoundManager::playSEFever, "sounds/se_fever.mp3", -1},
      {"playSEMPUp", &SoundManager::playSEMPUp, "sounds/se_mpget.mp3", -1},
      {"playSEDeathEffect1", &SoundManager::playSEDeathEffect1, "sounds/se_death_message1.mp3", -1},
      {"playSEDeathEffect2", &SoundManager::playSEDeathEffect2, "sounds/se_death_message2.mp3", -1},
      {"playSEEvolution", &SoundManager::playSEEvolution, "sounds/se_evolution.mp3", -1},
  };
  return table;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless service only needs the files to exist; it never decodes them.
    const std::string assets = env_.path("assets/");
    // An ofstream creates a file but not its directory; without this the files below would
    // silently be missing.
    std::filesystem::create_directories(assets + "sounds");
    // Each temporary stream is closed at the end of its statement, so the file is complete before
    // the service looks for it.
    for (const Cue& c : cues()) std::ofstream(assets + c.file) << "ID3";
    // Used by the PlaySoundAction test and not by a cue in the table.
    std::ofstream(assets + "sounds/se_kaminari.mp3") << "ID3";
    engine::FileUtils::instance().setSearchPaths({assets});
    Audio::instance().init(false);
    // A known starting volume, whatever the test before left behind.
    Audio::instance().setMusicVolume(1.0f);
  }
  void TearDown() override {
    Audio::instance().shutdown();
    // Lets go of the scene that the PlaySoundAction test runs.
    engine::Director::instance().reset();
  }
  // Writes the setting directly. UserDefaultManager's soundOn() and soundOff() also start and stop
  // music, which would disturb the tests of the gate.
  static void setSoundSetting(bool on) { engine::Settings::instance().setBool("setting_sound", on); }

  GameTestEnv env_;
};

TEST_F(SoundTest, EveryCuePlaysItsFileAndMusicCuesSetTheirVolume) {
  for (const Cue& c : cues()) {
    SCOPED_TRACE(c.name);
    // Clears the track of the cue before, so an effect can be shown to leave currentMusic() empty.
    Audio::instance().stopMusic();
    // No cue in the table uses 0.77, so a music cue that failed to set its volume is caught.
    Audio::instance().setMusicVolume(0.77f);
    const std::size_t effectsBefore = Audio::instance().effectsPlayed();
    c.play();
    // The sign of the volume tells the kinds apart: 0.1 is music, -1 an effect.
    if (c.volume >= 0) {
      EXPECT_EQ(Audio::instance().currentMusic(), c.file);
      EXPECT_TRUE(Audio::instance().isMusicPlaying());
      EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), c.volume);
      EXPECT_EQ(Audio::instance().effectsPlayed(), effectsBefore);
    } else {
      EXPECT_EQ(Audio::instance().lastEffect(), c.file);
      EXPECT_EQ(Audio::instance().effectsPlayed(), effectsBefore + 1);
      EXPECT_EQ(Audio::instance().currentMusic(), "") << "an effect is not a track";
      EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0.77f) << "effects leave the music volume";
    }
  }
}

TEST_F(SoundTest, ClosedGateSilencesEveryCueButStillSetsTheVolume) {
  struct Gate {
    const char* name;
    bool setting;
    bool host;
  };
  // The three ways to be closed; with both gates open, the test above covers the cues.
  for (const Gate& g : {Gate{"sound setting off", false, true}, Gate{"host denies", true, false},
                        Gate{"both closed", false, false}}) {
    SCOPED_TRACE(g.name);
    setSoundSetting(g.setting);
    env_.host().setCanPlayBGM(g.host);
    Audio::instance().stopMusic();
    for (const Cue& c : cues()) {
      SCOPED_TRACE(c.name);
      // Set again for each cue: playBGMFever and playBGMStory both use 0.4, so the second would
      // pass on the volume left by the first.
      Audio::instance().setMusicVolume(0.77f);
      const std::size_t effectsBefore = Audio::instance().effectsPlayed();
      c.play();
      EXPECT_EQ(Audio::instance().currentMusic(), "");
      EXPECT_EQ(Audio::instance().effectsPlayed(), effectsBefore);
      // Even when silenced, playBGMMain leaves 0.1, while playSEEat leaves the 0.77.
      EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), c.volume >= 0 ? c.volume : 0.77f);
    }
    // The general calls beneath the named cues must be silent too.
    SoundManager::playBGM("sounds/bgm_main.mp3");
    SoundManager::playSE("sounds/se_ok.mp3");
    EXPECT_EQ(Audio::instance().currentMusic(), "");
    // Stays empty through all rounds, because no effect has got through since SetUp started the
    // service.
    EXPECT_EQ(Audio::instance().lastEffect(), "");
  }
}

TEST_F(SoundTest, TheHostIsAskedAnewForEveryCue) {
  env_.host().clear();
  SoundManager::playSEOK();
  SoundManager::playSEOK();
  SoundManager::playBGMMain();
  // Two effects and one track, one question each: music and effects ask the host in the same way.
  EXPECT_EQ(env_.host().count("canPlayBGM"), 3);

  // The answer is not remembered: a denial then a permission.
  env_.host().setCanPlayBGM(false);
  SoundManager::playSEEat();
  // The last effect is still the OK sound from above.
  EXPECT_NE(Audio::instance().lastEffect(), "sounds/se_eat.mp3");
  env_.host().setCanPlayBGM(true);
  SoundManager::playSEEat();
  EXPECT_EQ(Audio::instance().lastEffect(), "sounds/se_eat.mp3");

  // Nor is the setting: switched off behind the manager's back, the next cue is silent.
  setSoundSetting(false);
  SoundManager::playSEUp();
  // The silent cue leaves the previous effect on record.
  EXPECT_EQ(Audio::instance().lastEffect(), "sounds/se_eat.mp3");
}

TEST_F(SoundTest, DenialKeepsTheTrackThatPlaysAndNewTracksReplaceIt) {
  SoundManager::playBGMFever();
  ASSERT_EQ(Audio::instance().currentMusic(), "sounds/bgm_fever.mp3");
  EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0.4f);

  env_.host().setCanPlayBGM(false);
  SoundManager::playBGMStory();
  // The volume is not compared here, as it could not tell the two tracks apart: both cues set 0.4.
  EXPECT_EQ(Audio::instance().currentMusic(), "sounds/bgm_fever.mp3");
  EXPECT_TRUE(Audio::instance().isMusicPlaying());

  // Fever's end puts the main music back at its own volume.
  env_.host().setCanPlayBGM(true);
  // No stopBGM() comes first; a new track replaces the running one by itself.
  SoundManager::playBGMMain();
  EXPECT_EQ(Audio::instance().currentMusic(), "sounds/bgm_main.mp3");
  EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0.1f);
}

TEST_F(SoundTest, StopBGMIsNotGated) {
  SoundManager::playBGMMain();
  // The gates close after the music has started, since a closed gate would have kept it from
  // playing. Stopping must still work then, or switching sound off could leave a track running.
  setSoundSetting(false);
  env_.host().setCanPlayBGM(false);
  SoundManager::stopBGM();
  EXPECT_EQ(Audio::instance().currentMusic(), "");
  EXPECT_FALSE(Audio::instance().isMusicPlaying());
}

TEST_F(SoundTest, SwitchingSoundInTheSettingsStartsAndStopsTheMainMusic) {
  SoundManager::playBGMAdventure();
  UserDefaultManager::soundOff();
  EXPECT_FALSE(UserDefaultManager::isSoundOn());
  EXPECT_EQ(Audio::instance().currentMusic(), "");
  // With the setting off, a cue for the track that played before stays silent as well.
  SoundManager::playBGMAdventure();
  EXPECT_EQ(Audio::instance().currentMusic(), "");

  UserDefaultManager::soundOn();
  EXPECT_TRUE(UserDefaultManager::isSoundOn());
  // Switching sound on starts the main music, not the adventure track that was playing when it was
  // switched off.
  EXPECT_EQ(Audio::instance().currentMusic(), "sounds/bgm_main.mp3");
  EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0.1f);
}

TEST_F(SoundTest, AMissingFilePlaysNothing) {
  // Both gates are open here, so the missing file alone keeps the call silent.
  SoundManager::playSE("sounds/nothing_here.mp3");
  SoundManager::playBGM("sounds/nothing_here.mp3");
  EXPECT_EQ(Audio::instance().effectsPlayed(), 0u);
  EXPECT_EQ(Audio::instance().currentMusic(), "");
}

TEST_F(SoundTest, PlaySoundActionIgnoresTheSoundSettingButNotTheHost) {
  engine::Director::instance().reset();
  auto* scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  // Lets the director take up the scene before any steps are counted.
  engine::Director::instance().step();

  struct Case {
    bool setting;
    bool host;
    bool plays;
  };
  // All four combinations of the gates. The expected result equals the host's answer in each, so
  // the setting makes no difference.
  for (const Case& c : {Case{false, true, true}, Case{true, true, true}, Case{true, false, false},
                        Case{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " host " << c.host);
    setSoundSetting(c.setting);
    env_.host().setCanPlayBGM(c.host);
    const std::size_t before = Audio::instance().effectsPlayed();
    // It sounds at its exact point of the sequence: the step in which 0.1 s has passed.
    auto* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), PlaySoundAction::create("sounds/se_kaminari.mp3")}));
    // Five steps stay short of the 0.1 s delay; the sixth reaches it and must play the sound.
    for (int i = 0; i < 5; ++i) engine::Director::instance().step();
    EXPECT_EQ(Audio::instance().effectsPlayed(), before);
    engine::Director::instance().step();
    EXPECT_EQ(Audio::instance().effectsPlayed(), before + (c.plays ? 1 : 0));
    if (c.plays) {
      EXPECT_EQ(Audio::instance().lastEffect(), "sounds/se_kaminari.mp3");
    }
    // Five more steps would reveal an action that fires again after its sequence has ended.
    for (int i = 0; i < 5; ++i) engine::Director::instance().step();
    EXPECT_EQ(Audio::instance().effectsPlayed(), before + (c.plays ? 1 : 0)) << "it plays once";
    // Each case uses a node of its own, removed here so that none of its actions run on into the
    // next case.
    node->removeFromParent();
  }
}

TEST_F(SoundTest, PlaySoundActionCopiesAndReversesToTheSameFile) {
  PlaySoundAction* action = PlaySoundAction::create("sounds/se_kaminari.mp3");
  // Playing a sound has no opposite, so reverse() is held to the same result as clone(): a new
  // action for the same file.
  for (engine::Action* other : {action->clone(), action->reverse()}) {
    auto* copy = dynamic_cast<PlaySoundAction*>(other);
    ASSERT_NE(copy, nullptr);
    // Must be a separate object, not the same action handed back.
    EXPECT_NE(copy, action);
    EXPECT_EQ(copy->getFile(), "sounds/se_kaminari.mp3");
  }
}

}  // namespace
