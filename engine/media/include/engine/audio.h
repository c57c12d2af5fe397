#pragma once
// One background track and one-shot effects over SDL_mixer. Without an audio device (headless
// runs, or when none opens) every call still succeeds silently and the state is kept, so tests
// and the host can ask what would be playing. Every track and effect that starts is logged at
// debug level ("tolpi D [audio] music sounds/bgm_main.mp3", "... effect ..."), device or not.
//
// A window opens the device in the background (openDeviceInBackground): opening can take a
// tenth of a second, most of it when there is no sound card, and the first picture should not
// wait for it. The opener runs on a thread of its own and touches only SDL's audio and the mixer;
// its answer is handed over on the main thread by pollDevice(), once per step, so every other
// call of this class stays on the main thread and sees either no device or an open one.
#include <cstddef>
#include <map>
#include <memory>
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

  /// What pollDevice() saw.
  enum class DeviceAnswer {
    None,     ///< no open in progress (headless, already open, or already answered)
    Pending,  ///< the opener has not answered yet
    Opened,   ///< the device opened; taken on this call
    Failed,   ///< no device (logged once); taken on this call
  };
  /// Starts opening the audio device on a thread of its own and returns at once (without a
  /// thread it opens here and now). Until pollDevice() takes the answer the service runs as
  /// without a device: every call is kept, nothing is heard. While the device opens the caller
  /// must start or stop no SDL subsystem (SDL counts them without a lock). False when a device
  /// is open or opening already.
  bool openDeviceInBackground();
  /// Main thread, once per step: takes the opener's answer when it has come. Opened: the track
  /// asked for meanwhile, if one is current, starts from its beginning on the device, paused if
  /// it was paused, at the volumes set; effects asked for meanwhile are not heard. Failed: logged
  /// once, the service stays without a device.
  DeviceAnswer pollDevice();
  /// True from openDeviceInBackground() until pollDevice() has taken the answer.
  bool isOpeningDevice() const { return opener_ != nullptr; }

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
  struct Opener;
  struct OpenResult;
  static OpenResult openDevice();
  /// Takes an opener's result on the main thread; true when the device is open.
  bool adopt(const OpenResult& result);
  bool startMusicOnDevice(const std::string& name, const std::string& path);
  std::string locate(const std::string& name);
  SoundHandle* chunkFor(const std::string& name, const std::string& path);
  void warnOnce(const std::string& name, const std::string& why);

  bool device_ = false;
  std::unique_ptr<Opener> opener_;  // while the device opens in the background
  std::string musicName_;
  bool musicLoops_ = true;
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
