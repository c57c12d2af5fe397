#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {
namespace {

float clamped(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

int mixerVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// The opaque handles of audio.h are SDL_mixer's own objects.
Mix_Music* music(MusicHandle* m) { return reinterpret_cast<Mix_Music*>(m); }
Mix_Chunk* sound(SoundHandle* s) { return reinterpret_cast<Mix_Chunk*>(s); }
MusicHandle* handle(Mix_Music* m) { return reinterpret_cast<MusicHandle*>(m); }
SoundHandle* handle(Mix_Chunk* s) { return reinterpret_cast<SoundHandle*>(s); }

}  // namespace

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

Audio::~Audio() {
  // Static destruction order is unknown; the device is closed by shutdown() from the host.
}

bool Audio::init(bool withDevice) {
  if (device_) return true;
  lastEffect_.clear();
  effectsPlayed_ = 0;
  if (!withDevice) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logMessage(LogLevel::Warn, "audio", std::string("no audio subsystem, running silent: ") + SDL_GetError());
    return false;
  }
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    logMessage(LogLevel::Warn, "audio", std::string("MP3 decoder unavailable: ") + Mix_GetError());
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    logMessage(LogLevel::Warn, "audio", std::string("no audio device, running silent: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_ = true;
  Mix_VolumeMusic(mixerVolume(musicVolume_));
  Mix_Volume(-1, mixerVolume(effectsVolume_));
  return true;
}

void Audio::shutdown() {
  if (device_) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (loadedMusic_) Mix_FreeMusic(music(loadedMusic_));
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(sound(chunk));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_ = false;
  loadedMusic_ = nullptr;
  loadedMusicName_.clear();
  chunks_.clear();
  musicName_.clear();
  paused_ = false;
  headlessPlaying_ = false;
  lastEffect_.clear();
  effectsPlayed_ = 0;
}

void Audio::warnOnce(const std::string& name, const std::string& why) {
  if (warned_.insert(name).second) logMessage(LogLevel::Warn, "audio", why);
}

std::string Audio::locate(const std::string& name) {
  const std::string path = FileUtils::instance().fullPathForName(name);
  if (path.empty() || !FileUtils::instance().fileExists(path)) {
    warnOnce(name, "missing sound " + name);
    return std::string();
  }
  return path;
}

bool Audio::playMusic(const std::string& name, bool loop) {
  const std::string path = locate(name);
  if (path.empty()) {
    stopMusic();
    return false;
  }
  if (device_) {
    if (!loadedMusic_ || loadedMusicName_ != name) {
      Mix_HaltMusic();
      if (loadedMusic_) Mix_FreeMusic(music(loadedMusic_));
      loadedMusic_ = handle(Mix_LoadMUS(path.c_str()));
      loadedMusicName_ = loadedMusic_ ? name : std::string();
      if (!loadedMusic_) {
        warnOnce(name, "cannot load music " + name + ": " + Mix_GetError());
        musicName_.clear();
        return false;
      }
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (Mix_PlayMusic(music(loadedMusic_), loop ? -1 : 1) != 0) {
      warnOnce(name, "cannot play music " + name + ": " + Mix_GetError());
      musicName_.clear();
      return false;
    }
  }
  musicName_ = name;
  paused_ = false;
  headlessPlaying_ = true;
  // What sounds, for --verbose runs and for checking a headless run's silence from outside.
  if (logLevel() <= LogLevel::Debug) logf(LogLevel::Debug, "audio", "music %s", name.c_str());
  return true;
}

void Audio::stopMusic() {
  if (device_) Mix_HaltMusic();
  musicName_.clear();
  paused_ = false;
  headlessPlaying_ = false;
}

void Audio::pauseMusic() {
  if (musicName_.empty()) return;
  if (device_) Mix_PauseMusic();
  paused_ = true;
}

void Audio::resumeMusic() {
  if (musicName_.empty()) return;
  if (device_) Mix_ResumeMusic();
  paused_ = false;
}

void Audio::setMusicVolume(float volume) {
  musicVolume_ = clamped(volume);
  if (device_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

bool Audio::isMusicPlaying() const {
  if (musicName_.empty() || paused_) return false;
  // A track played without looping ends by itself; only the device knows when.
  return device_ ? Mix_PlayingMusic() != 0 : headlessPlaying_;
}

SoundHandle* Audio::chunkFor(const std::string& name, const std::string& path) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    warnOnce(name, "cannot load effect " + name + ": " + Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(name, handle(chunk));
  return handle(chunk);
}

bool Audio::preloadEffect(const std::string& name) {
  if (device_ && chunks_.count(name)) return true;
  const std::string path = locate(name);
  if (path.empty()) return false;
  return !device_ || chunkFor(name, path) != nullptr;
}

bool Audio::playEffect(const std::string& name) {
  SoundHandle* chunk = nullptr;
  if (device_) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) chunk = it->second;
  }
  if (!chunk) {
    const std::string path = locate(name);
    if (path.empty()) return false;
    if (device_) {
      chunk = chunkFor(name, path);
      if (!chunk) return false;
    }
  }
  // No free channel is not an error worth a log line: the effect is simply dropped.
  if (device_ && Mix_PlayChannel(-1, sound(chunk), 0) < 0) return false;
  lastEffect_ = name;
  ++effectsPlayed_;
  if (logLevel() <= LogLevel::Debug) logf(LogLevel::Debug, "audio", "effect %s", name.c_str());
  return true;
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clamped(volume);
  if (device_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace engine
