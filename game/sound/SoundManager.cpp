/*
 * Turns named cues into calls on the engine's audio. Effect cues pass through playSE() and music
 * cues through playMusicCue() to playBGM(), and both ends check soundAllowed() just before
 * playing. A cue refused there is dropped, not queued: switching sound on later starts nothing
 * until the next cue is called.
 */
#include "sound/SoundManager.h"

#include "engine/audio.h"
#include "host/DeviceNativeBridge.h"
#include "save/UserDefaultManager.h"

namespace {

// Read anew for every cue: the player may switch sound in the settings, the host may change its
// mind (a call in progress) at any time.
bool soundAllowed() { return UserDefaultManager::isSoundOn() && DeviceNativeBridge::canPlayBGM(); }

// The volume is set before the track so that it starts at its own loudness. The setting stays
// afterwards: a direct playBGM() following playBGMFever() plays at 0.4.
void playMusicCue(float volume, const char* file) {
  engine::Audio::instance().setMusicVolume(volume);
  SoundManager::playBGM(file);
}

}  // namespace

void SoundManager::playBGM(const std::string& file) {
  // A shut gate only keeps a new track from starting; one already playing goes on until stopBGM().
  if (soundAllowed()) engine::Audio::instance().playMusic(file, true);
}

void SoundManager::playSE(const std::string& file) {
  if (soundAllowed()) engine::Audio::instance().playEffect(file);
}

void SoundManager::stopBGM() { engine::Audio::instance().stopMusic(); }

void SoundManager::playBGMMain() { playMusicCue(0.1f, "sounds/bgm_main.mp3"); }
void SoundManager::playBGMAdventure() { playMusicCue(0.2f, "sounds/bgm_adventure.mp3"); }
void SoundManager::playBGMFever() { playMusicCue(0.4f, "sounds/bgm_fever.mp3"); }
void SoundManager::playBGMStory() { playMusicCue(0.4f, "sounds/bgm_story.mp3"); }

void SoundManager::playSEEat() { playSE("sounds/se_eat.mp3"); }
void SoundManager::playSECancel() { playSE("sounds/se_cancel.mp3"); }
void SoundManager::playSEGo() { playSE("sounds/se_go.mp3"); }
void SoundManager::playSEOK() { playSE("sounds/se_ok.mp3"); }
// Shares its file with playSEOK(), so replacing that asset changes both cues.
void SoundManager::playSECutin() { playSE("sounds/se_ok.mp3"); }
void SoundManager::playSEUp() { playSE("sounds/se_up.mp3"); }
void SoundManager::playSEQuit() { playSE("sounds/se_quit.mp3"); }
void SoundManager::playSETouch() { playSE("sounds/se_touch.mp3"); }
void SoundManager::playSESuccess() { playSE("sounds/jingle_success.mp3"); }
void SoundManager::playSEFailure() { playSE("sounds/jingle_failure.mp3"); }
void SoundManager::playSECamera() { playSE("sounds/se_camera.mp3"); }
void SoundManager::playSEFever() { playSE("sounds/se_fever.mp3"); }
void SoundManager::playSEMPUp() { playSE("sounds/se_mpget.mp3"); }
void SoundManager::playSEDeathEffect1() { playSE("sounds/se_death_message1.mp3"); }
void SoundManager::playSEDeathEffect2() { playSE("sounds/se_death_message2.mp3"); }
void SoundManager::playSEEvolution() { playSE("sounds/se_evolution.mp3"); }
