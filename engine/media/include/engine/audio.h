#pragma once
// One background track and one-shot effects over SDL_mixer. Without an audio device (headless
// runs, or when none opens) every call still succeeds silently and the state is kept, so tests
// and the host can ask what would be playing. Every track and effect that starts is logged at
// debug level ("tolpi D [audio] music sounds/bgm_main.mp3", "... effect ..."), device or not.
#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "engine/backend_handles.h"

namespace engine {

class Audio {
 public:
  static Audio& instance();

  /// Opens the audio device when `withDevice`; otherwise, or when it cannot be opened (logged),
  /// runs headless. Until init() is called the service is headless. True when a device is open.
  bool init(bool withDevice = true);
  /// Stops everything, frees loaded sounds and closes the device; the service is headless after.
  void shutdown();
  /// True while a real device is open.
  bool hasDevice() const { return device_; }

  /// Plays the asset `name` (found through FileUtils) as the background track, replacing the
  /// current one; `loop` repeats it forever. A missing or unreadable file plays nothing, stops
  /// the current track and is logged once per name. True when the track plays.
  bool playMusic(const std::string& name, bool loop = true);
  /// Stops the background track; its data stays loaded for a later play of the same name.
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  /// Background volume, 0..1 (clamped); kept across tracks.
  void setMusicVolume(float volume);
  float musicVolume() const { return musicVolume_; }
  /// A track is playing and not paused.
  bool isMusicPlaying() const;
  bool isMusicPaused() const { return !musicName_.empty() && paused_; }
  /// Name of the track playing or paused; "" when stopped.
  const std::string& currentMusic() const { return musicName_; }

  /// Plays the asset `name` once as an effect (loaded on first use, then cached). A missing or
  /// unreadable file plays nothing and is logged once per name. True when it plays.
  bool playEffect(const std::string& name);
  /// Loads an effect into the cache ahead of its first play. False when it cannot be loaded.
  bool preloadEffect(const std::string& name);
  /// Volume of every effect, 0..1 (clamped). Default 1.
  void setEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }
  /// The last effect that played, and how many have played since init (tests, the host).
  const std::string& lastEffect() const { return lastEffect_; }
  std::size_t effectsPlayed() const { return effectsPlayed_; }
  /// Effects loaded and cached (with a device; always 0 headless).
  std::size_t cachedEffects() const { return chunks_.size(); }

  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

 private:
  Audio() = default;
  ~Audio();
  std::string locate(const std::string& name);
  SoundHandle* chunkFor(const std::string& name, const std::string& path);
  void warnOnce(const std::string& name, const std::string& why);

  bool device_ = false;
  std::string musicName_;
  bool paused_ = false;
  bool headlessPlaying_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::string loadedMusicName_;
  MusicHandle* loadedMusic_ = nullptr;
  std::map<std::string, SoundHandle*> chunks_;  // by asset name
  std::set<std::string> warned_;
  std::string lastEffect_;
  std::size_t effectsPlayed_ = 0;
};

}  // namespace engine
