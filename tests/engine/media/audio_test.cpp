/*
 * Checks the audio service with no device, with a mixer opened during init, and with a device
 * opened on a background thread and taken over by polling. All cases drive the shared
 * Audio::instance(), so a test that runs to its end calls shutdown(). Sounds are written to a
 * temporary folder and asked for by relative name, while a replaced log sink collects lines for
 * counting. In the background cases, music requests made early are remembered and take effect once
 * pollDevice() reports Opened.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "mapped_library.h"

using engine::Audio;

namespace {

struct TempAssets {
  std::string root;
  TempAssets() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/tolpi-audio-XXXXXX";
    root = ::mkdtemp(pattern);
    std::filesystem::create_directories(root + "/sounds");
    engine::FileUtils::instance().setSearchPaths({root});
  }
  ~TempAssets() {
    // The error_code overload reports failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary destroyed at the end of this statement, so the file is closed and
    // readable once write() returns.
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
  }
};

// A short 16-bit mono WAV tone, a format every SDL_mixer build decodes.
std::string wavTone(double seconds) {
  const uint32_t rate = 22050;
  // 0.5 s gives 11025 samples, or 22050 data bytes; 0.2 s gives 4410 samples.
  const uint32_t samples = static_cast<uint32_t>(rate * seconds);
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  };
  out += "RIFF";
  // Size of what follows this field: 36 more header bytes plus two bytes per sample. For 0.5 s
  // that is 36 + 22050 = 22086.
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) {
    // The peak of 8000 stays well inside the 16-bit range. The step through int16_t matters for
    // the negative half of the wave, because converting a negative double straight to an unsigned
    // type is undefined.
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
  }
  return out;
}

// Collects messages tagged "audio" while it lives. The sink holds a pointer to this object, so it
// must not be copied or moved, and the destructor removes the sink before the vector goes.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    engine::setLogSink([this](engine::LogLevel, const std::string& tag, const std::string& m) {
      if (tag == "audio") lines.push_back(m);
    });
  }
  ~LogLines() { engine::setLogSink(nullptr); }
  int count(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
};

}  // namespace

// Without a device the service still keeps account of track, pause state and volume. The sound
// files hold plain text, so a success here also shows that nothing is decoded.
TEST(Audio, HeadlessCallsSucceedAndStateCanBeQueried) {
  TempAssets assets;
  assets.write("sounds/bgm_main.mp3", "not decoded headless");
  assets.write("sounds/bgm_fever.mp3", "x");
  assets.write("sounds/se_eat.mp3", "x");
  Audio& a = Audio::instance();
  EXPECT_FALSE(a.init(false));
  EXPECT_FALSE(a.hasDevice());

  EXPECT_EQ(a.currentMusic(), "");
  EXPECT_FALSE(a.isMusicPlaying());
  a.setMusicVolume(0.1f);
  EXPECT_TRUE(a.playMusic("sounds/bgm_main.mp3"));
  EXPECT_EQ(a.currentMusic(), "sounds/bgm_main.mp3");
  EXPECT_TRUE(a.isMusicPlaying());
  EXPECT_FLOAT_EQ(a.musicVolume(), 0.1f);
  // A pause keeps the track so that it can be resumed; stopMusic() below also clears the name, so
  // the resume after it has no effect.
  a.pauseMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_TRUE(a.isMusicPaused());
  a.resumeMusic();
  EXPECT_TRUE(a.isMusicPlaying());
  EXPECT_TRUE(a.playMusic("sounds/bgm_fever.mp3"));
  EXPECT_EQ(a.currentMusic(), "sounds/bgm_fever.mp3");
  a.stopMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_EQ(a.currentMusic(), "");
  a.resumeMusic();  // nothing to resume
  EXPECT_FALSE(a.isMusicPlaying());

  // Volumes are held to 0..1: -1 becomes 0, 7 becomes 1 and 0.4 passes through. NaN needs care
  // because ordered comparisons with it are false, so a simple clamp could let it through; it has
  // to read back as 0.
  struct VolumeCase {
    float in, out;
  } volumes[] = {{-1.0f, 0.0f}, {0.4f, 0.4f}, {7.0f, 1.0f}, {NAN, 0.0f}};
  for (const auto& v : volumes) {
    a.setMusicVolume(v.in);
    EXPECT_FLOAT_EQ(a.musicVolume(), v.out);
    a.setEffectsVolume(v.in);
    EXPECT_FLOAT_EQ(a.effectsVolume(), v.out);
  }

  EXPECT_TRUE(a.playEffect("sounds/se_eat.mp3"));
  EXPECT_TRUE(a.playEffect("sounds/se_eat.mp3"));
  EXPECT_EQ(a.lastEffect(), "sounds/se_eat.mp3");
  EXPECT_EQ(a.effectsPlayed(), 2u);
  EXPECT_TRUE(a.preloadEffect("sounds/se_eat.mp3"));
  a.shutdown();
}

TEST(Audio, AMissingFilePlaysNothingAndIsLoggedOncePerName) {
  TempAssets assets;
  assets.write("sounds/bgm_main.mp3", "x");
  LogLines log;
  Audio& a = Audio::instance();
  a.init(false);
  ASSERT_TRUE(a.playMusic("sounds/bgm_main.mp3"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(a.playMusic("sounds/bgm_story.mp3"));
    EXPECT_FALSE(a.playEffect("sounds/se_gone.mp3"));
    EXPECT_FALSE(a.preloadEffect("sounds/se_gone.mp3"));
  }
  EXPECT_EQ(a.currentMusic(), "");  // the missing track replaced the old one with silence
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_EQ(a.effectsPlayed(), 0u);
  // Nine failing calls leave two lines. playEffect() and preloadEffect() ask for the same name
  // three times each and still share one line, so they use a common record of names already
  // reported.
  EXPECT_EQ(log.count("missing sound sounds/bgm_story.mp3"), 1);
  EXPECT_EQ(log.count("missing sound sounds/se_gone.mp3"), 1);
  EXPECT_EQ(log.lines.size(), 2u);
  a.shutdown();
}

TEST(Audio, RealMixerOnTheDummyDevice) {
  // SDL's dummy driver is a real device path (mixing thread and all) that needs no hardware.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempAssets assets;
  assets.write("sounds/tone.wav", wavTone(0.5));
  // Begins like a WAV but is not one, so it is found on disk and then fails in the decoder, a
  // different path from a missing file.
  assets.write("sounds/broken.wav", "RIFF nonsense");
  LogLines log;
  Audio& a = Audio::instance();
  if (!a.init(true)) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  EXPECT_TRUE(a.hasDevice());

  a.setMusicVolume(0.2f);
  ASSERT_TRUE(a.playMusic("sounds/tone.wav"));
  EXPECT_TRUE(a.isMusicPlaying());
  EXPECT_EQ(a.currentMusic(), "sounds/tone.wav");
  a.pauseMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  a.resumeMusic();
  EXPECT_TRUE(a.isMusicPlaying());
  a.stopMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  ASSERT_TRUE(a.playMusic("sounds/tone.wav"));  // still loaded after the stop
  EXPECT_TRUE(a.isMusicPlaying());

  EXPECT_TRUE(a.playEffect("sounds/tone.wav"));
  EXPECT_TRUE(a.playEffect("sounds/tone.wav"));
  EXPECT_EQ(a.cachedEffects(), 1u);  // loaded once

  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(a.playEffect("sounds/broken.wav"));
    EXPECT_FALSE(a.playMusic("sounds/broken.wav"));
  }
  EXPECT_EQ(a.cachedEffects(), 1u);
  // Four failed calls, two as effect and two as music, must give one line. The empty check keeps
  // the failure message from indexing an empty vector.
  EXPECT_EQ(log.count("sounds/broken.wav"), 1) << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_FALSE(a.isMusicPlaying());

  a.shutdown();
  EXPECT_FALSE(a.hasDevice());
  EXPECT_EQ(a.cachedEffects(), 0u);
}

namespace {

// Waits for the background opener's answer (it comes in well under a second; the bound only
// keeps a broken opener from hanging the suite).
Audio::DeviceAnswer answerOf(Audio& a) {
  for (int i = 0; i < 10000; ++i) {
    const Audio::DeviceAnswer answer = a.pollDevice();
    if (answer != Audio::DeviceAnswer::Pending) return answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Reached when the bound runs out. The callers expect Opened or Failed, so a Pending result
  // fails their check.
  return Audio::DeviceAnswer::Pending;
}

}  // namespace

TEST(AudioOpenedInTheBackground, WhatWasAskedForBeforeTheDeviceWasReadyIsWhatPlaysOnIt) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempAssets assets;
  assets.write("sounds/tone.wav", wavTone(0.5));
  // pause and stop are what the test does before the device is ready; playing, paused and current
  // are what must hold after it is taken over.
  struct Case {
    const char* what;
    bool pause, stop;
    bool playing, paused;
    const char* current;
  } cases[] = {
      {"a track asked for plays", false, false, true, false, "sounds/tone.wav"},
      {"a paused track stays paused", true, false, false, true, "sounds/tone.wav"},
      {"a stopped track stays silent", false, true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.openDeviceInBackground());
    EXPECT_FALSE(a.openDeviceInBackground()) << "one open at a time";
    EXPECT_TRUE(a.isOpeningDevice());
    a.setMusicVolume(0.3f);
    ASSERT_TRUE(a.playMusic("sounds/tone.wav"));
    if (c.pause) a.pauseMusic();
    if (c.stop) a.stopMusic();
    EXPECT_TRUE(a.playEffect("sounds/tone.wav"));  // counted, not heard
    // However fast the opener is, the device is the main thread's only once a poll takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(a.hasDevice());
    EXPECT_EQ(a.cachedEffects(), 0u);

    const Audio::DeviceAnswer answer = answerOf(a);
    if (answer == Audio::DeviceAnswer::Failed) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    ASSERT_EQ(answer, Audio::DeviceAnswer::Opened);
    EXPECT_TRUE(a.hasDevice());
    EXPECT_FALSE(a.isOpeningDevice());
    EXPECT_EQ(a.pollDevice(), Audio::DeviceAnswer::None) << "answered once";
    EXPECT_EQ(a.isMusicPlaying(), c.playing) << "the mixer's own state";
    EXPECT_EQ(a.isMusicPaused(), c.paused);
    EXPECT_EQ(a.currentMusic(), c.current);
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.3f);
    // A track paused before the device existed must have been loaded on it as well, or there would
    // be nothing to resume.
    if (c.paused) {
      a.resumeMusic();
      EXPECT_TRUE(a.isMusicPlaying());
    }
    EXPECT_TRUE(a.playEffect("sounds/tone.wav"));
    EXPECT_EQ(a.cachedEffects(), 1u) << "effects reach the device once it is open";
    a.shutdown();
    EXPECT_FALSE(a.hasDevice());
  }
}

TEST(AudioOpenedInTheBackground, NoDeviceIsLoggedOnceAndTheServiceGoesOnSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TempAssets assets;
  assets.write("sounds/bgm_main.mp3", "x");
  LogLines log;
  Audio& a = Audio::instance();
  ASSERT_TRUE(a.openDeviceInBackground());
  // Asked for while the open is still pending; the track must survive the failure, as checked
  // below.
  EXPECT_TRUE(a.playMusic("sounds/bgm_main.mp3"));
  EXPECT_EQ(answerOf(a), Audio::DeviceAnswer::Failed);
  EXPECT_FALSE(a.hasDevice());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.pollDevice(), Audio::DeviceAnswer::None);
  EXPECT_EQ(log.count("running silent"), 1) << (log.lines.empty() ? "" : log.lines[0]);
  // Everything still answers as without a device.
  EXPECT_EQ(a.currentMusic(), "sounds/bgm_main.mp3");
  EXPECT_TRUE(a.isMusicPlaying());
  EXPECT_TRUE(a.playMusic("sounds/bgm_main.mp3"));
  a.shutdown();
  EXPECT_EQ(log.count("running silent"), 1);
}

// shutdown() has to settle the opener before it returns, since the next round starts another open
// at once. The answer of the abandoned open is dropped: a later poll gives None, not Opened.
TEST(AudioOpenedInTheBackground, ShutdownWaitsForAnOpenStillGoingOn) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Audio& a = Audio::instance();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(a.openDeviceInBackground());
    a.shutdown();  // at once: the opener is most likely still inside SDL
    EXPECT_FALSE(a.isOpeningDevice());
    EXPECT_FALSE(a.hasDevice());
    EXPECT_EQ(a.pollDevice(), Audio::DeviceAnswer::None);
  }
  // And the device opens again afterwards.
  ASSERT_TRUE(a.openDeviceInBackground());
  const Audio::DeviceAnswer answer = answerOf(a);
  if (answer == Audio::DeviceAnswer::Failed) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  EXPECT_EQ(answer, Audio::DeviceAnswer::Opened);
  a.shutdown();
}

TEST(AudioOpenedInTheBackground, TheMixerIsLoadedByTheOpenerNotByTheProgram) {
  // Each case runs in a process of its own: nothing before this test opened a device.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempAssets assets;
  assets.write("sounds/tone.wav", wavTone(0.2));
  Audio& a = Audio::instance();
  // An ASSERT, because with the mixer already mapped the later checks would prove nothing about
  // who loaded it.
  ASSERT_FALSE(mediatest::libraryMapped("libSDL2_mixer")) << "the program starts without the mixer";
  a.init(false);
  EXPECT_TRUE(a.playMusic("sounds/tone.wav"));
  EXPECT_TRUE(a.playEffect("sounds/tone.wav"));
  EXPECT_FALSE(mediatest::libraryMapped("libSDL2_mixer")) << "a headless service never loads it";
  ASSERT_TRUE(a.openDeviceInBackground());
  const Audio::DeviceAnswer answer = answerOf(a);
  if (answer == Audio::DeviceAnswer::Failed) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  EXPECT_EQ(answer, Audio::DeviceAnswer::Opened);
  EXPECT_TRUE(mediatest::libraryMapped("libSDL2_mixer"));
  // The track was asked for after init(false), before an open began, and still starts on the
  // device opened later.
  EXPECT_TRUE(a.isMusicPlaying());
  a.shutdown();
}
