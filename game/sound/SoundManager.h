#pragma once
// Every cue of music and sound effects, by its role. Playback is gated anew for each cue by the
// player's "setting_sound" and by the host's permission (DeviceNativeBridge::canPlayBGM); the
// music cues set the background volume first, so the volume changes even when the gate is shut.
#include <string>

class SoundManager {
 public:
  /// Plays `file` (asset name) as the looping background track when the gate is open.
  static void playBGM(const std::string& file);
  /// Plays `file` once as an effect when the gate is open.
  static void playSE(const std::string& file);
  /// Stops the background track (its data stays loaded). Not gated.
  static void stopBGM();

  /// Music cues: volume 0.1, 0.2, 0.4, 0.4, then the track.
  static void playBGMMain();
  static void playBGMAdventure();
  static void playBGMFever();
  static void playBGMStory();

  /// Effect cues.
  static void playSEEat();
  static void playSECancel();
  static void playSEGo();
  static void playSEOK();
  static void playSECutin();
  static void playSEUp();
  static void playSEQuit();
  static void playSETouch();
  static void playSESuccess();
  static void playSEFailure();
  static void playSECamera();
  static void playSEFever();
  static void playSEMPUp();
  static void playSEDeathEffect1();
  static void playSEDeathEffect2();
  static void playSEEvolution();
};
