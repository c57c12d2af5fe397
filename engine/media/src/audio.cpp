#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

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

// ALSA's signature for its error reporter (alsa/error.h).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

__attribute__((format(printf, 5, 6))) void alsaToLog(const char* file, int line, const char* function, int err,
                                                     const char* fmt, ...) {
  if (logLevel() > LogLevel::Debug) return;
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  logf(LogLevel::Debug, "audio", "ALSA %s:%d:(%s) %s%s%s", file ? file : "", line, function ? function : "", text,
       err < 0 ? ": " : "", err < 0 ? std::strerror(-err) : "");
}

// Without a sound card ALSA writes eight lines to standard error on every open, from whichever
// thread opens; they belong in the debug log, not on the player's terminal. ALSA comes in with
// SDL, so its reporter is looked up rather than linked.
void quietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Setter = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<Setter>(::dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))) set(alsaToLog);
  });
}

// SDL_mixer and the decoders under it (FLAC, Vorbis, Opus, MOD, MIDI with its synthesiser and
// sound fonts, ~25 libraries) are loaded by the opener, on its thread, not with the program: the
// first picture does not wait for them and a headless run never maps them. The calls, by name:
#define TOLPI_MIXER_CALLS(X) \
  X(Mix_Init)                \
  X(Mix_Quit)                \
  X(Mix_OpenAudio)           \
  X(Mix_CloseAudio)          \
  X(Mix_VolumeMusic)         \
  X(Mix_Volume)              \
  X(Mix_LoadMUS)             \
  X(Mix_FreeMusic)           \
  X(Mix_PlayMusic)           \
  X(Mix_PlayingMusic)        \
  X(Mix_PauseMusic)          \
  X(Mix_ResumeMusic)         \
  X(Mix_HaltMusic)           \
  X(Mix_LoadWAV)             \
  X(Mix_FreeChunk)           \
  X(Mix_PlayChannel)         \
  X(Mix_HaltChannel)

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct Mixer {
#define TOLPI_MIXER_POINTER(name) decltype(&::name) name = nullptr;
  TOLPI_MIXER_CALLS(TOLPI_MIXER_POINTER)
#undef TOLPI_MIXER_POINTER
  std::string failure;  // why it is not there; "" once loaded
};

// Loaded once, by whichever thread opens the device first; the main thread uses it only once a
// device is open, which it learns after the load.
Mixer& mixerLibrary() {
  static Mixer m;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      m.failure = std::string("cannot load ") + kMixerLibrary + ": " + ::dlerror();
      return;
    }
#define TOLPI_MIXER_LOOKUP(name)                                                         \
  if (!(m.name = reinterpret_cast<decltype(m.name)>(::dlsym(lib, #name))) && m.failure.empty()) \
    m.failure = std::string(kMixerLibrary) + " lacks " #name;
    TOLPI_MIXER_CALLS(TOLPI_MIXER_LOOKUP)
#undef TOLPI_MIXER_LOOKUP
  });
  return m;
}

const Mixer& mixer() { return mixerLibrary(); }

}  // namespace

/// What an open of the device came to; made on the opener's thread, read on the main thread.
struct Audio::OpenResult {
  bool open = false;
  std::string failure;  // the log line when not open
  std::string warning;  // a line to log even when open (no MP3 decoder)
};

/// The background open: its thread and the one-slot queue it answers through.
struct Audio::Opener {
  std::thread thread;
  std::mutex mutex;
  bool answered = false;  // guarded by mutex
  OpenResult result;      // guarded by mutex
};

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

Audio::~Audio() {
  // Static destruction order is unknown; the device is closed by shutdown() from the host. An
  // opener still running at exit is waited for, so it never outlives the process's libraries.
  if (opener_ && opener_->thread.joinable()) opener_->thread.join();
}

Audio::OpenResult Audio::openDevice() {
  quietAlsa();
  OpenResult r;
  if (!mixerLibrary().failure.empty()) {
    r.failure = "no audio mixer, running silent: " + mixerLibrary().failure;
    return r;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    r.failure = std::string("no audio subsystem, running silent: ") + SDL_GetError();
    return r;
  }
  if ((mixer().Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) r.warning = std::string("MP3 decoder unavailable: ") + SDL_GetError();
  if (mixer().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    r.failure = std::string("no audio device, running silent: ") + SDL_GetError();
    mixer().Mix_Quit();
    // Waits for SDL's device-watching thread (up to its 0.1 s nap): the reason this runs apart.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return r;
  }
  r.open = true;
  return r;
}

bool Audio::adopt(const OpenResult& result) {
  if (!result.warning.empty()) logMessage(LogLevel::Warn, "audio", result.warning);
  if (!result.open) {
    logMessage(LogLevel::Warn, "audio", result.failure);
    return false;
  }
  device_ = true;
  mixer().Mix_VolumeMusic(mixerVolume(musicVolume_));
  mixer().Mix_Volume(-1, mixerVolume(effectsVolume_));
  return true;
}

bool Audio::init(bool withDevice) {
  if (device_) return true;
  if (opener_) return false;  // answered by pollDevice()
  lastEffect_.clear();
  effectsPlayed_ = 0;
  if (!withDevice) return false;
  return adopt(openDevice());
}

bool Audio::openDeviceInBackground() {
  if (device_ || opener_) return false;
  auto opener = std::make_unique<Opener>();
  Opener* slot = opener.get();
  try {
    slot->thread = std::thread([slot] {
      OpenResult result = openDevice();
      {
        std::lock_guard<std::mutex> lock(slot->mutex);
        slot->result = std::move(result);
        slot->answered = true;
      }
      // SDL keeps per-thread data (its error text) for threads it did not make; free it here.
      SDL_TLSCleanup();
    });
  } catch (const std::system_error& e) {
    logf(LogLevel::Debug, "audio", "no thread to open the device with (%s): opening it now", e.what());
    adopt(openDevice());
    return true;
  }
  opener_ = std::move(opener);
  return true;
}

Audio::DeviceAnswer Audio::pollDevice() {
  if (!opener_) return DeviceAnswer::None;
  {
    std::lock_guard<std::mutex> lock(opener_->mutex);
    if (!opener_->answered) return DeviceAnswer::Pending;
  }
  opener_->thread.join();  // it has answered: only its return is left
  const OpenResult result = std::move(opener_->result);
  opener_.reset();
  if (!adopt(result)) return DeviceAnswer::Failed;
  if (!musicName_.empty()) {
    const std::string name = musicName_;
    const bool paused = paused_;
    const std::string path = locate(name);
    if (path.empty() || !startMusicOnDevice(name, path)) {
      musicName_.clear();
      paused_ = false;
      headlessPlaying_ = false;
    } else if (paused) {
      mixer().Mix_PauseMusic();
    }
  }
  return DeviceAnswer::Opened;
}

void Audio::shutdown() {
  if (opener_) {
    opener_->thread.join();
    OpenResult result = std::move(opener_->result);
    opener_.reset();
    // Opened after all: closed below like any device. A failure is not worth a line any more.
    if (result.open) device_ = true;
  }
  if (device_) {
    mixer().Mix_HaltMusic();
    mixer().Mix_HaltChannel(-1);
    if (loadedMusic_) mixer().Mix_FreeMusic(music(loadedMusic_));
    for (auto& [name, chunk] : chunks_) mixer().Mix_FreeChunk(sound(chunk));
    mixer().Mix_CloseAudio();
    mixer().Mix_Quit();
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

bool Audio::startMusicOnDevice(const std::string& name, const std::string& path) {
  if (!loadedMusic_ || loadedMusicName_ != name) {
    mixer().Mix_HaltMusic();
    if (loadedMusic_) mixer().Mix_FreeMusic(music(loadedMusic_));
    loadedMusic_ = handle(mixer().Mix_LoadMUS(path.c_str()));
    loadedMusicName_ = loadedMusic_ ? name : std::string();
    if (!loadedMusic_) {
      warnOnce(name, "cannot load music " + name + ": " + SDL_GetError());
      return false;
    }
  }
  mixer().Mix_VolumeMusic(mixerVolume(musicVolume_));
  if (mixer().Mix_PlayMusic(music(loadedMusic_), musicLoops_ ? -1 : 1) != 0) {
    warnOnce(name, "cannot play music " + name + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool Audio::playMusic(const std::string& name, bool loop) {
  const std::string path = locate(name);
  if (path.empty()) {
    stopMusic();
    return false;
  }
  musicLoops_ = loop;
  if (device_ && !startMusicOnDevice(name, path)) {
    musicName_.clear();
    return false;
  }
  musicName_ = name;
  paused_ = false;
  headlessPlaying_ = true;
  // What sounds, for --verbose runs and for checking a headless run's silence from outside.
  if (logLevel() <= LogLevel::Debug) logf(LogLevel::Debug, "audio", "music %s", name.c_str());
  return true;
}

void Audio::stopMusic() {
  if (device_) mixer().Mix_HaltMusic();
  musicName_.clear();
  paused_ = false;
  headlessPlaying_ = false;
}

void Audio::pauseMusic() {
  if (musicName_.empty()) return;
  if (device_) mixer().Mix_PauseMusic();
  paused_ = true;
}

void Audio::resumeMusic() {
  if (musicName_.empty()) return;
  if (device_) mixer().Mix_ResumeMusic();
  paused_ = false;
}

void Audio::setMusicVolume(float volume) {
  musicVolume_ = clamped(volume);
  if (device_) mixer().Mix_VolumeMusic(mixerVolume(musicVolume_));
}

bool Audio::isMusicPlaying() const {
  if (musicName_.empty() || paused_) return false;
  // A track played without looping ends by itself; only the device knows when.
  return device_ ? mixer().Mix_PlayingMusic() != 0 : headlessPlaying_;
}

SoundHandle* Audio::chunkFor(const std::string& name, const std::string& path) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = mixer().Mix_LoadWAV(path.c_str());
  if (!chunk) {
    warnOnce(name, "cannot load effect " + name + ": " + SDL_GetError());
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
  if (device_ && mixer().Mix_PlayChannel(-1, sound(chunk), 0) < 0) return false;
  lastEffect_ = name;
  ++effectsPlayed_;
  if (logLevel() <= LogLevel::Debug) logf(LogLevel::Debug, "audio", "effect %s", name.c_str());
  return true;
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clamped(volume);
  if (device_) mixer().Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace engine
