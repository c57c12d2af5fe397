#include "desktop/runner.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <unordered_map>

#include "app/AppEntry.h"
#include "desktop/desktop_host.h"
#include "desktop/folder_lock.h"
#include "desktop/frame_pacer.h"
#include "desktop/letterbox.h"
#include "desktop/message_box.h"
#include "desktop/options.h"
#include "desktop/recorder.h"
#include "desktop/script.h"
#include "desktop/script_answers.h"
#include "desktop/startup_clock.h"
#include "desktop_host_internal.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/saved_file.h"
#include "engine/scroll_view.h"
#include "engine/sdl_host.h"
#include "engine/seams.h"
#include "engine/tree_dump.h"
#include "frame_signature.h"
#include "host/Host.h"
#include "rules/PlayGameServicesMaster.h"
#include "rules/TolpiManager.h"

namespace desktop {
namespace {

// What the achievements view calls the game's achievements, by index.
constexpr const char* kAchievementNames[] = {
    "50回の死",                 // the generation passes 50
    "下げた確率でも食べて死んだ",  // a food death whose lowered chance was in force
    "20万kgを超えて死んだ",       // a death heavier than 200000 kg
    "フィーバー100回",            // more than 100 fevers
    "タップ3000回",               // more than 3000 taps
};

using engine::LogLevel;

constexpr double kStandardGravity = 9.80665;  // m/s^2 per g
constexpr int kMouseTouchId = 0;
constexpr const char* kWindowIcon = "icons/tolpi_128.png";  // in the asset folder
constexpr int kFirstFingerId = 1;
// A recorded window session keeps its clock with the wall clock: once it lags this far behind
// (dropped steps, the background, a message box), it jumps and the jump is recorded.
constexpr int64_t kMaxRecordedClockLagSeconds = 2;
// Rectangles a frame drawn in part may have: each is one more traversal of the scene.
constexpr std::size_t kMaxRegions = 8;
// Changed rectangles listed before giving up on drawing in part (kept allocated).
constexpr std::size_t kRegionReserve = 256;
// Above this share of the output changed, the whole frame is drawn instead (cheaper than
// several overlapping traversals).
constexpr double kFullFrameShare = 0.6;
// Grid of the frame fingerprint on SDL's software renderer, in cells per output pixel: fine
// enough that positions in one cell rasterise alike (copies truncate to whole pixels).
constexpr int kSignatureSubpixels = 16;

/// Advances one second per 60 steps from a fixed start; script clock jumps move it.
class SimulatedClock : public engine::Clock {
 public:
  explicit SimulatedClock(int64_t start) : start_(start) {}
  int64_t now() override { return start_ + jump_ + steps_ / ScriptPlayer::kFramesPerSecond; }
  void step() { ++steps_; }
  void jump(int64_t seconds) { jump_ += seconds; }

 private:
  int64_t start_;
  int64_t jump_ = 0;
  int64_t steps_ = 0;
};

/// The system clock plus the script's jumps (window runs without --start-time).
class ShiftedSystemClock : public engine::Clock {
 public:
  int64_t now() override { return static_cast<int64_t>(std::time(nullptr)) + jump_; }
  void jump(int64_t seconds) { jump_ += seconds; }

 private:
  int64_t jump_ = 0;
};

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeParentFolders(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  return detail::makeFolders(path.substr(0, slash), 0755);
}

void complain(const std::string& message) { std::fprintf(stderr, "tolpi: %s\n", message.c_str()); }

class Runner : public ScriptTarget {
 public:
  explicit Runner(Options options) : opt_(std::move(options)) {}
  ~Runner() override;

  int run(const engine::Application::Factory& factory);

  // ScriptTarget.
  // Every input reaches the game through these, so a recording sees all of it.
  void touchBegan(int id, engine::Vec2 p) override {
    record("down", id, p);
    touches().touchBegan(id, p);
  }
  void touchMoved(int id, engine::Vec2 p) override {
    record("move", id, p);
    touches().touchMoved(id, p);
  }
  void touchEnded(int id, engine::Vec2 p) override {
    record("up", id, p);
    touches().touchEnded(id, p);
  }
  void touchCancelled(int id) override {
    record("cancel " + std::to_string(id));
    touches().touchCancelled(id, {});
  }
  void key(const std::string& name) override;
  void acceleration(const engine::Acceleration& sample) override {
    record("accel " + Recorder::number(sample.x) + " " + Recorder::number(sample.y) + " " +
           Recorder::number(sample.z) + " 0");
    engine::Director::instance().getAccelerometer().dispatch(sample);
  }
  void brightness(int value) override {
    record("brightness " + std::to_string(value));
    ScriptAnswers::instance().setBrightness(value);
  }
  void answer(const std::string& kind, int value) override {
    record("answer " + kind + " " + std::to_string(value));
    ScriptAnswers::instance().push(kind, value);
  }
  void clockJump(int64_t seconds) override;
  void background() override { enterBackground(); }
  void foreground() override { enterForeground(); }
  void screenshot(const std::string& path) override { photos_.push_back({false, path}); }
  void tree(const std::string& path) override { photos_.push_back({true, path}); }

 private:
  struct Photo {
    bool tree;
    std::string path;
  };

  static engine::TouchDispatcher& touches() { return engine::Director::instance().getTouchDispatcher(); }
  void record(const std::string& text) { recorder_.event(steps_, text); }
  void record(const char* verb, int id, engine::Vec2 p) {
    if (recorder_.active()) {
      record(std::string(verb) + " " + std::to_string(id) + " " + Recorder::number(p.x) + " " + Recorder::number(p.y));
    }
  }
  double simulatedNow() const { return static_cast<double>(steps_) / ScriptPlayer::kFramesPerSecond; }

  int prepare();
  bool openWindow();
  void openSensor();
  void installHost();
  int loopHeadless();
  int loopWindow();
  /// One step of the simulation: the audio device's answer, script input, the game's step (host
  /// answers, director), the clock.
  void stepOnce();
  /// Takes the background audio open's answer once it has come; without a device the host
  /// denies sound from then on.
  void pollAudio();
  void afterSteps();
  void render();
  // Fills regions_ with what changed since the last traversal; false: draw the whole frame.
  bool changedRegions();
  /// Writes the queued pictures and trees; draws a frame first unless `drawn`.
  void takePhotos(bool drawn);
  bool writeScreenshot(const std::string& path);
  bool writeTree(const std::string& path);
  int finish();

  void handleEvent(const SDL_Event& e, bool& quit);
  void handleWindowEvent(const SDL_WindowEvent& e);
  void enterBackground();
  void enterForeground();
  /// Full screen on the window's display (the picture scaled and letterboxed) and back.
  void toggleFullscreen();
  /// The window's icon from the asset folder; without it the window keeps the desktop's default.
  void setWindowIcon();
  /// SDL lost the drawing surface's contents: a new renderer when the device was reset, then the
  /// game's renderer entry again (its reload branch).
  void surfaceReset(bool device, bool& quit);
  /// A window point (mouse or finger) in design units, or nullopt in the borders when `clamp` is off.
  std::optional<engine::Vec2> toDesign(float wx, float wy, bool clamp) const;
  int fingerId(SDL_FingerID finger, bool create);

  Options opt_;
  FolderLock folderLock_;  // the data folder, held for the whole run (destroyed last)
  engine::Application::Factory surfaceEntry_;
  std::unique_ptr<ScriptPlayer> script_;
  Recorder recorder_;
  bool followWallClock_ = false;  // a recorded window session without --start-time
  std::optional<int> reportedBrightness_;
  SimulatedClock* simClock_ = nullptr;
  ShiftedSystemClock* shiftedClock_ = nullptr;
  std::unique_ptr<DesktopHost> host_;
  std::unique_ptr<engine::Renderer> renderer_;
  SDL_Window* window_ = nullptr;
  SDL_Sensor* sensor_ = nullptr;
  bool sdlVideo_ = false;
  int64_t steps_ = 0;
  std::vector<Photo> photos_;
  bool photoFailed_ = false;
  bool background_ = false;
  bool exposed_ = false;  // the window must be drawn again even in the background
  bool mouseDown_ = false;
  bool shakeKeyHeld_ = false;
  int vsyncMisses_ = 0;
  bool eventsSeen_ = false;
  int64_t framesDrawn_ = 0;
  int64_t framesPartial_ = 0;
  detail::FrameSignature signature_;
  std::vector<engine::PixelRect> regions_;  // of the frame being drawn in part; capacity kept
  std::unordered_map<SDL_FingerID, int> fingers_;
};

Runner::~Runner() {
  Host::install(nullptr);
  host_.reset();
  renderer_.reset();
  if (sensor_) SDL_SensorClose(sensor_);
  if (window_) SDL_DestroyWindow(window_);
  setMessageBoxWindow(nullptr);
  // Also waits for a device still opening: SDL must not quit under it.
  engine::Audio::instance().shutdown();
  if (sdlVideo_) SDL_Quit();
}

int Runner::prepare() {
  if (!isFolder(opt_.assetsDir)) {
    complain("the assets folder '" + opt_.assetsDir + "' does not exist (give it with --assets DIR)");
    return kExitFailure;
  }
  engine::logf(LogLevel::Info, "desktop", "assets %s", opt_.assetsDir.c_str());
  auto& files = engine::FileUtils::instance();
  files.setSearchPaths({opt_.assetsDir});
  if (!files.setWritablePath(opt_.dataDir)) {
    complain("cannot create the data folder '" + opt_.dataDir + "' (" + std::strerror(errno) + ")");
    return kExitFailure;
  }
  std::string holder;
  switch (folderLock_.acquire(opt_.dataDir, &holder)) {
    case FolderLock::Outcome::Locked:
      break;
    case FolderLock::Outcome::Busy: {
      const std::string message = "Tolpi is already running on the data folder '" + opt_.dataDir + "' (" +
                                  holder + "); only one copy can play a saved game at a time.";
      complain(message);
      // Started from a menu there is no terminal to read: say it in a box too.
      if (!opt_.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tolpi", message.c_str(), nullptr);
      return kExitFailure;
    }
    case FolderLock::Outcome::Failed:
      // A folder that cannot hold the lock file cannot hold the saved game either; the saves
      // report their own failures, so play goes on.
      engine::logf(LogLevel::Warn, "desktop", "the data folder is not locked: %s", holder.c_str());
      break;
  }
  const bool recording = !opt_.recordPath.empty();
  // A recording needs the seed and start time to replay with; a session without them picks them.
  if (recording && !opt_.seed) opt_.seed = std::random_device{}();
  if (recording && !opt_.startTime) {
    opt_.startTime = static_cast<int64_t>(std::time(nullptr));
    followWallClock_ = !opt_.headless;
  }
  if (opt_.seed) engine::Random::install(std::make_unique<engine::SeededRandom>(*opt_.seed));
  // Headless runs do not wait for real time, so their clock follows simulated time too.
  if (opt_.startTime || opt_.headless) {
    auto clock = std::make_unique<SimulatedClock>(opt_.startTime ? *opt_.startTime
                                                                 : static_cast<int64_t>(std::time(nullptr)));
    simClock_ = clock.get();
    engine::Clock::install(std::move(clock));
  } else {
    auto clock = std::make_unique<ShiftedSystemClock>();
    shiftedClock_ = clock.get();
    engine::Clock::install(std::move(clock));
  }
  if (recording) {
    if (auto opened = recorder_.open(opt_.recordPath, *opt_.seed, *opt_.startTime); !opened.ok()) {
      complain("cannot write the recording: " + opened.error);
      return kExitFailure;
    }
  }
  return kExitOk;
}

void defaultWindowSizeImpl(int displayW, int displayH, int& width, int& height) {
  const engine::Size design = engine::Director::kDesignSize;
  const double scale = std::min(0.85 * displayH / design.height, 0.85 * displayW / design.width);
  width = std::max(90, static_cast<int>(std::lround(design.width * scale)));
  height = std::max(160, static_cast<int>(std::lround(design.height * scale)));
}

bool Runner::openWindow() {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A phone has no mouse: keep SDL from turning touches into mouse events and back.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    complain(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
    return false;
  }
  sdlVideo_ = true;
  logStartupMark("video");
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int w = 0, h = 0;
  defaultWindowSizeImpl(usable.w, usable.h, w, h);
  window_ = SDL_CreateWindow("Tolpi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    complain(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 90, 160);
  logStartupMark("window");
  setWindowIcon();
  logStartupMark("icon");
  renderer_ = engine::Renderer::createForWindow(engine::nativeWindow(window_), true);
  if (!renderer_) {
    complain("cannot make a renderer for the window");
    return false;
  }
  logStartupMark("renderer");
  engine::logf(LogLevel::Info, "desktop", "window %dx%d, renderer %s", w, h, renderer_->driverName().c_str());
  setMessageBoxWindow(window_);
  setMessageBoxHeadless(false);
  openSensor();
  logStartupMark("sensor");
  return true;
}

void Runner::openSensor() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      sensor_ = SDL_SensorOpen(i);
      if (sensor_) {
        engine::logf(LogLevel::Info, "desktop", "accelerometer: %s", SDL_SensorGetName(sensor_));
        return;
      }
    }
  }
  engine::logMessage(LogLevel::Info, "desktop", "no accelerometer; hold S to shake");
}

void Runner::installHost() {
  DesktopHostConfig config;
  config.headless = opt_.headless;
  // Headless runs open no device on purpose; the silent audio service still takes every cue. A
  // device still opening takes them too and plays the current track once it is open.
  const engine::Audio& audio = engine::Audio::instance();
  config.audioAvailable = opt_.headless || audio.hasDevice() || audio.isOpeningDevice();
  if (opt_.headless) {
    // An unattended run touches nothing of the player's desktop: no programs, no pictures folder.
    config.opener = "";
    config.notifier = "";
    config.scheduler = "";
    config.schedulerControl = "";
    config.backlightRoot = "";
    config.picturesDir = engine::FileUtils::instance().writablePath() + "pictures";
  } else {
    config.messageBox = [](const std::string& title, const std::string& text,
                           const std::vector<std::string>& b) {
      return showMessageBox(title, text, b, ClosedAnswer::None);
    };
  }
  // Tests name stand-ins for the notifier and the session scheduler (or "" for none), windowed
  // runs included.
  if (const char* notifier = std::getenv("TOLPI_NOTIFIER")) config.notifier = notifier;
  if (const char* run = std::getenv("TOLPI_SYSTEMD_RUN")) config.scheduler = run;
  if (const char* control = std::getenv("TOLPI_SYSTEMCTL")) config.schedulerControl = control;
  config.answers = [](const std::string& kind) { return ScriptAnswers::instance().take(kind); };
  config.brightness = [] { return ScriptAnswers::instance().brightness(); };
  if (recorder_.active()) {
    config.moment = [this] { return steps_; };
    config.answered = [this](const std::string& kind, int value, int64_t asked) {
      // Dated when the game asked: a replay must hold the answer before the question comes.
      recorder_.event(asked, "answer " + kind + " " + std::to_string(value));
    };
    config.brightnessReported = [this](int value) {
      if (reportedBrightness_ == value) return;
      reportedBrightness_ = value;
      record("brightness " + std::to_string(value));
    };
  }
  config.achievements = [] {
    std::vector<AchievementEntry> all;
    for (std::size_t i = 0; i < std::size(kAchievementNames); ++i) {
      all.push_back({PlayGameServicesMaster::getUnlockid(static_cast<int>(i)), kAchievementNames[i]});
    }
    return all;
  };
  config.generation = [] { return TolpiManager::getInstance()->getGeneration(); };
  host_ = std::make_unique<DesktopHost>(std::move(config));
  Host::install(host_.get());
}

int Runner::run(const engine::Application::Factory& factory) {
  std::vector<ScriptEvent> events;
  if (!opt_.replayPath.empty()) {
    engine::Result<std::string> text = engine::FileUtils::readRegularFile(opt_.replayPath, kMaxScriptBytes);
    if (!text.ok()) {
      complain("cannot read the recording: " + text.error);
      return kExitUsage;
    }
    RecordingResult parsed = parseRecording(text.value, opt_.replayPath);
    if (!parsed.ok()) {
      complain("bad recording: " + parsed.error);
      return kExitUsage;
    }
    opt_.seed = parsed.value.seed;
    opt_.startTime = parsed.value.startTime;
    events = std::move(parsed.value.events);
  } else if (!opt_.scriptPath.empty()) {
    // A regular file of bounded size only: a folder or a device is a usage error, not an empty
    // script or an endless read.
    engine::Result<std::string> text = engine::FileUtils::readRegularFile(opt_.scriptPath, kMaxScriptBytes);
    if (!text.ok()) {
      complain("cannot read the script: " + text.error);
      return kExitUsage;
    }
    ScriptParseResult parsed = parseScript(text.value, opt_.scriptPath);
    if (!parsed.ok()) {
      complain("bad script line: " + parsed.error);
      return kExitUsage;
    }
    events = std::move(parsed.value);
  }
  script_ = std::make_unique<ScriptPlayer>(std::move(events));

  if (int rc = prepare(); rc != kExitOk) return rc;
  if (!factory) {
    complain("the game is not playable yet: no application is registered in this build");
    return kExitFailure;
  }

  if (opt_.headless) {
    setMessageBoxHeadless(true);
    renderer_ = engine::Renderer::createHeadless(static_cast<int>(engine::Director::kDesignSize.width),
                                                 static_cast<int>(engine::Director::kDesignSize.height));
    if (!renderer_) {
      complain("cannot make the off-screen renderer");
      return kExitFailure;
    }
  } else if (!openWindow()) {
    return kExitFailure;
  }
  // The device opens while the game launches and draws; pollAudio() takes the answer. Started
  // once the window (and its sensor) is open: SDL must not start two subsystems at once.
  if (opt_.headless) {
    engine::Audio::instance().init(false);
  } else {
    engine::Audio::instance().openDeviceInBackground();
  }
  installHost();
  logStartupMark("host");

  auto& director = engine::Director::instance();
  director.setDesignSize(engine::Director::kDesignSize);
  renderer_->setDesignSize(engine::Director::kDesignSize);
  surfaceEntry_ = factory;
  engine::Application* app = factory();
  if (!app) {
    complain("the application could not be made");
    return kExitFailure;
  }
  if (!app->applicationDidFinishLaunching()) {
    complain("the application did not finish launching");
    return kExitFailure;
  }
  logStartupMark("launched");
  int rc = opt_.headless ? loopHeadless() : loopWindow();
  int end = finish();
  return rc != kExitOk ? rc : end;
}

void Runner::pollAudio() {
  switch (engine::Audio::instance().pollDevice()) {
    case engine::Audio::DeviceAnswer::Opened:
      logStartupMark("audio device open");
      break;
    case engine::Audio::DeviceAnswer::Failed:
      logStartupMark("no audio device");
      if (host_) host_->setAudioAvailable(false);
      break;
    default:
      break;
  }
}

void Runner::stepOnce() {
  pollAudio();
  if (shakeKeyHeld_) acceleration(shakeSample(steps_, simulatedNow()));
  script_->runFrame(steps_, *this);
  tolpiStepFrame();
  ++steps_;
  if (simClock_) simClock_->step();
}

void Runner::afterSteps() { tolpiFinishFrame(); }

void Runner::render() { renderer_->renderFrame(); }

bool Runner::changedRegions() {
  // TOLPI_PARTIAL_FRAMES=0 draws every frame whole (to compare whole runs).
  static const bool off = [] {
    const char* v = std::getenv("TOLPI_PARTIAL_FRAMES");
    return v && std::strcmp(v, "0") == 0;
  }();
  if (off) return false;
  if (regions_.capacity() < kRegionReserve) regions_.reserve(kRegionReserve);
  int w = 0, h = 0;
  renderer_->getOutputSize(w, h);
  return signature_.changedRegions(engine::PixelRect{0, 0, w, h}, kMaxRegions, kFullFrameShare, regions_);
}

void Runner::takePhotos(bool drawn) {
  if (photos_.empty()) return;
  for (const Photo& p : photos_) {
    if (p.tree) {
      if (!writeTree(p.path)) photoFailed_ = true;
    } else {
      if (!drawn) {
        render();
        drawn = true;
      }
      if (!writeScreenshot(p.path)) photoFailed_ = true;
    }
  }
  photos_.clear();
}

bool Runner::writeScreenshot(const std::string& path) {
  if (!makeParentFolders(path) || !renderer_->savePNG(path)) {
    complain("cannot write the screenshot '" + path + "'");
    return false;
  }
  engine::logf(LogLevel::Info, "desktop", "screenshot %s after step %lld", path.c_str(),
               static_cast<long long>(steps_));
  return true;
}

bool Runner::writeTree(const std::string& path) {
  if (!makeParentFolders(path) || !engine::writeRunningSceneTree(path)) {
    complain("cannot write the tree dump '" + path + "'");
    return false;
  }
  engine::logf(LogLevel::Info, "desktop", "tree %s after step %lld", path.c_str(),
               static_cast<long long>(steps_));
  return true;
}

int Runner::loopHeadless() {
  // Nothing is drawn unless a picture is asked for: the output is only seen through them.
  const int64_t total = opt_.frames.value_or(0);
  if (!opt_.frames) {
    engine::logMessage(LogLevel::Info, "desktop",
                       "headless run without --frames or --seconds: running until the script ends");
  }
  while (opt_.frames ? steps_ < total : (steps_ == 0 || !script_->finished())) {
    stepOnce();
    afterSteps();
    takePhotos(false);
  }
  return kExitOk;
}

int Runner::loopWindow() {
  SDL_DisplayMode mode{};
  int refresh = 60;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0) {
    refresh = mode.refresh_rate;
  }
  const double frameTime = 1.0 / refresh;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const uint64_t start = SDL_GetPerformanceCounter();
  auto seconds = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
  FramePacer pacer;
  double last = 0;
  double nextFrame = 0;     // deadline of the next frame, seconds since start
  double lastDrawn = -1e9;  // when a frame was last really drawn
  double lastFull = -1e9;   // when a whole frame was last drawn
  uint64_t lastSignature = 0;
  bool vsyncWorks = renderer_->isAccelerated();
  bool presented = false;  // the last frame went through a (maybe vsync-blocking) present
  bool quit = false;
  while (!quit) {
    // With a working vsync the present paces the loop; otherwise, and after a skipped frame,
    // the loop sleeps in the event wait until the next frame is due.
    double wait = vsyncWorks && presented && !background_ ? 0 : nextFrame - seconds();
    if (background_) wait = std::max(wait, 0.1);
    SDL_Event e;
    if (wait > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) : SDL_PollEvent(&e)) {
      handleEvent(e, quit);
      while (SDL_PollEvent(&e)) handleEvent(e, quit);
      eventsSeen_ = true;
    }
    if (quit) {
      // Closing the window leaves the game like going to the background does, so the reminders
      // for the player's absence are scheduled.
      enterBackground();
      break;
    }
    const double now = seconds();
    if (!background_ && !(vsyncWorks && presented) && now < nextFrame) continue;  // woken early by an event

    const int steps = pacer.advance(now - last);
    last = now;
    for (int i = 0; i < steps; ++i) {
      stepOnce();
      if (opt_.frames && steps_ >= *opt_.frames) break;
    }
    afterSteps();
    if (followWallClock_ && simClock_) {
      const int64_t lag = static_cast<int64_t>(std::time(nullptr)) - simClock_->now();
      if (lag >= kMaxRecordedClockLagSeconds) clockJump(lag);
    }
    const bool done = opt_.frames && steps_ >= *opt_.frames;
    presented = false;
    // In the background only a window uncovered (or resized) again is drawn, with the last picture.
    if (!background_ || done || !photos_.empty() || exposed_) {
      exposed_ = false;
      // Skip frames that would look exactly like the one on screen. Input, window changes,
      // transitions, drawing into render targets, pictures and a once-a-second refresh always draw.
      // On SDL's software renderer a move under 1/16 pixel changes no pixel (copies cover whole
      // pixels, its triangles snap coarser); a GPU's rasteriser is hashed exactly.
      if (!renderer_->isAccelerated()) {
        const engine::Vec2 origin = renderer_->designToPixels(engine::Vec2(0, 0));
        const float width = engine::Director::kDesignSize.width;
        const float scale = (renderer_->designToPixels(engine::Vec2(width, 0)).x - origin.x) / width;
        signature_.setPixelGrid(scale, origin.x, origin.y, kSignatureSubpixels);
      } else {
        signature_.setPixelGrid(1, 0, 0, 0);
      }
      signature_.begin();
      engine::Director::instance().drawScene(signature_);
      const uint64_t signature = signature_.value();
      const bool draw = signature != lastSignature || eventsSeen_ || done || !photos_.empty() ||
                        renderer_->drawCalls() > 0 || engine::Director::instance().isInTransition() ||
                        now - lastDrawn >= 1.0;
      // On a renderer that keeps its frame, a frame whose changes are few is drawn only where
      // its draw calls changed. Everything that may change pixels outside the calls themselves
      // (input and window events, render targets, transitions, pictures) draws the whole frame,
      // and so does a once-a-second refresh.
      const bool partial = draw && renderer_->keepsFrame() && !eventsSeen_ && !done && photos_.empty() &&
                           renderer_->drawCalls() == 0 && !engine::Director::instance().isInTransition() &&
                           now - lastFull < 1.0 && changedRegions();
      if (partial) {
        for (const engine::PixelRect& r : regions_) renderer_->renderRegion(r);
        renderer_->presentRegions(regions_.data(), regions_.size());
        renderer_->resetStats();
        lastSignature = signature;
        lastDrawn = now;
        presented = true;
        ++framesDrawn_;
        ++framesPartial_;
      } else if (draw) {
        const uint64_t drawStart = SDL_GetPerformanceCounter();
        lastFull = now;
        render();
        takePhotos(true);
        renderer_->present();
        if (framesDrawn_ == 0) {
          // The figure the start-up benchmark reads; info level keeps it off a player's terminal.
          engine::logf(LogLevel::Info, "desktop", "first frame presented after %.0f ms", msSinceProcessStart());
        }
        renderer_->resetStats();
        lastSignature = signature;
        lastDrawn = now;
        presented = true;
        ++framesDrawn_;
        // A driver may accept vsync and not wait; then sleep to the next frame ourselves.
        if (vsyncWorks &&
            static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / freq < frameTime * 0.25) {
          if (++vsyncMisses_ > 30) {
            vsyncWorks = false;
            engine::logMessage(LogLevel::Info, "desktop", "vsync does not wait; pacing frames by sleeping");
          }
        } else {
          vsyncMisses_ = 0;
        }
      }
    }
    eventsSeen_ = false;
    takePhotos(false);
    if (done) break;
    nextFrame = std::max(nextFrame + frameTime, now);
  }
  engine::logf(LogLevel::Info, "desktop", "%lld steps, %lld frames drawn (%lld of them in part)",
               static_cast<long long>(steps_), static_cast<long long>(framesDrawn_),
               static_cast<long long>(framesPartial_));
  return kExitOk;
}

int Runner::finish() {
  // Every path out of the loops ends here; what changed after the last step is saved first.
  engine::flushSavedFiles();
  int rc = kExitOk;
  if (!renderer_) {
    rc = kExitFailure;  // lost with a device reset; nothing left to draw with
  } else if (!opt_.screenshotPath.empty()) {
    render();
    if (!writeScreenshot(opt_.screenshotPath)) rc = kExitFailure;
  }
  if (!opt_.treePath.empty() && !writeTree(opt_.treePath)) rc = kExitFailure;
  if (photoFailed_) rc = kExitFailure;
  engine::HttpClient::instance().shutdown();
  engine::Audio::instance().shutdown();
  return rc;
}

void Runner::key(const std::string& name) {
  // The shake key is recorded as the sample it sends.
  if (name != "shake") record("key " + name);
  auto& keypad = engine::Director::instance().getKeypad();
  if (name == "back") {
    keypad.dispatchBackKey();
  } else if (name == "menu") {
    keypad.dispatchMenuKey();
  } else if (name == "shake") {
    acceleration(shakeSample(steps_, simulatedNow()));
  } else if (name == "brightness") {
    if (host_) {
      const int value = host_->toggleBrightness();
      engine::logf(LogLevel::Info, "desktop", "brightness key: %d", value);
    }
  }
}

void Runner::clockJump(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "clock %+lld", static_cast<long long>(seconds));
  record(text);
  if (simClock_) simClock_->jump(seconds);
  if (shiftedClock_) shiftedClock_->jump(seconds);
  engine::logf(LogLevel::Info, "desktop", "clock %+lld s", static_cast<long long>(seconds));
}

std::optional<engine::Vec2> Runner::toDesign(float wx, float wy, bool clamp) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  renderer_->getOutputSize(ow, oh);
  const engine::Vec2 px = windowToOutput({wx, wy}, ww, wh, ow, oh);
  const Letterbox box = Letterbox::fit(renderer_->getDesignSize(), ow, oh);
  if (clamp) return box.toDesignClamped(px);
  return box.toDesign(px);
}

int Runner::fingerId(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = kFirstFingerId;
  for (;; ++id) {
    bool used = false;
    for (const auto& [f, i] : fingers_) used = used || i == id;
    if (!used) break;
  }
  fingers_[finger] = id;
  return id;
}

void Runner::handleEvent(const SDL_Event& e, bool& quit) {
  if (quit && !renderer_) return;  // the renderer was lost for good: the run ends
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(e.window);
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      surfaceReset(e.type == SDL_RENDER_DEVICE_RESET, quit);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        if (auto p = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false)) {
          mouseDown_ = true;
          touchBegan(kMouseTouchId, *p);
        }
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
        touchMoved(kMouseTouchId,
                             *toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), true));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = false;
        touchEnded(kMouseTouchId,
                             *toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), true));
      }
      break;
    case SDL_MOUSEWHEEL: {
      // The list under the pointer scrolls; a wheel elsewhere does nothing.
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      const auto p = toDesign(static_cast<float>(mx), static_cast<float>(my), false);
      float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : e.wheel.preciseX;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (engine::ScrollView* view = p ? engine::ScrollView::viewAt(*p) : nullptr) view->scrollByWheel(notches);
      break;
    }
    case SDL_FINGERDOWN: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      if (auto p =
              toDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), false)) {
        touchBegan(fingerId(e.tfinger.fingerId, true), *p);
      }
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = fingerId(e.tfinger.fingerId, false);
      if (id < 0) break;  // began in a border
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const engine::Vec2 p =
          *toDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), true);
      if (e.type == SDL_FINGERMOTION) {
        touchMoved(id, p);
      } else {
        touchEnded(id, p);
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
          key("back");
          break;
        case SDLK_MENU:
        case SDLK_F1:
          key("menu");
          break;
        case SDLK_s:
          shakeKeyHeld_ = true;
          break;
        case SDLK_b:
          key("brightness");
          break;
        case SDLK_F11:
          toggleFullscreen();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (e.key.keysym.mod & KMOD_ALT) toggleFullscreen();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_s) shakeKeyHeld_ = false;
      break;
    case SDL_SENSORUPDATE:
      if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        acceleration(engine::Acceleration{e.sensor.data[0] / kStandardGravity,
                                          e.sensor.data[1] / kStandardGravity,
                                          e.sensor.data[2] / kStandardGravity, simulatedNow()});
      }
      break;
    default:
      break;
  }
}

void Runner::handleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    // Not HIDDEN: X11 reports the new window hidden once while it is being mapped; a window the
    // player hides is minimised too.
    case SDL_WINDOWEVENT_MINIMIZED:
      enterBackground();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      exposed_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A message box takes the focus while it is up; that is not the player leaving.
      if (lastMessageBoxEnd() != 0 && e.timestamp >= lastMessageBoxStart() &&
          e.timestamp <= lastMessageBoxEnd())
        break;
      enterBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) enterForeground();
      break;
    default:
      break;
  }
}

void Runner::enterBackground() {
  if (background_) return;
  background_ = true;
  if (mouseDown_) {
    mouseDown_ = false;
    touchCancelled(kMouseTouchId);
  }
  shakeKeyHeld_ = false;
  record("background");
  engine::logMessage(LogLevel::Info, "desktop", "to the background");
  if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
}

void Runner::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::logf(LogLevel::Warn, "desktop", "cannot switch full screen: %s", SDL_GetError());
    return;
  }
  engine::logf(LogLevel::Info, "desktop", "full screen %s", full ? "off" : "on");
  exposed_ = true;
}

void Runner::setWindowIcon() {
  const std::string path = opt_.assetsDir + "/" + kWindowIcon;
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (!icon) {
    engine::logf(LogLevel::Warn, "desktop", "no window icon: %s", IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void Runner::enterForeground() {
  if (!background_) return;
  background_ = false;
  record("foreground");
  engine::logMessage(LogLevel::Info, "desktop", "to the foreground");
  if (host_) host_->cameToForeground();
  if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
}

void Runner::surfaceReset(bool device, bool& quit) {
  if (device && window_) {
    // Every SDL texture died with the device. A new renderer makes every texture, label and
    // render target upload again on its next use.
    renderer_.reset();
    renderer_ = engine::Renderer::createForWindow(engine::nativeWindow(window_), true);
    if (!renderer_) {
      complain("the render device was reset and no new renderer could be made");
      quit = true;
      return;
    }
    renderer_->setDesignSize(engine::Director::kDesignSize);
  }
  engine::logMessage(LogLevel::Info, "desktop",
                     device ? "render device reset: new renderer" : "render targets reset");
  // The application exists already, so the entry only reloads; it makes nothing new.
  if (surfaceEntry_ && surfaceEntry_()) {
    complain("the application factory made a second application on a surface reset");
  }
}

}  // namespace

void defaultWindowSize(int displayW, int displayH, int& width, int& height) {
  defaultWindowSizeImpl(displayW, displayH, width, height);
}

int runMain(int argc, char** argv, const engine::Application::Factory& factory) {
  msSinceProcessStart();  // reads the process's start while /proc is surely there
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto parsed = parseOptions(args, engine::FileUtils::defaultWritablePath(), defaultAssetsDir());
  if (!parsed.ok()) {
    complain(parsed.error);
    std::fputs(usageText().c_str(), stderr);
    return kExitUsage;
  }
  if (parsed.value.help) {
    std::fputs(usageText().c_str(), stdout);
    return kExitOk;
  }
  // A player's terminal shows warnings and errors only; runs for tests and tools keep the
  // informative lines; --verbose (or TOLPI_LOG) shows everything.
  if (parsed.value.verbose) {
    engine::setLogLevel(LogLevel::Debug);
  } else if (!parsed.value.headless && !std::getenv("TOLPI_LOG")) {
    engine::setLogLevel(LogLevel::Warn);
  }
  logStartupMark("options");
  const engine::Application::Factory& chosen = factory ? factory : engine::Application::registeredFactory();
  Runner runner(std::move(parsed.value));
  return runner.run(chosen);
}

}  // namespace desktop
