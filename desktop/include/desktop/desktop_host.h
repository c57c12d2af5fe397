#pragma once
// The game's Host on a desktop: message boxes, the desktop's opener and notifier, the backlight,
// the player's pictures folder, reminders as timers of the user's session scheduler, and game
// services, the reminder record and analytics kept in files of the data folder. Every collaborator
// that touches the screen or the script is injected, so the same class serves the window, headless
// runs and tests.
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/Host.h"

namespace desktop {

/// Shows a modal message box and returns the 0-based index of the pressed button, or -1 when the
/// box was closed without one (Escape, the window's close button) or could not be shown.
using MessageBoxFn = std::function<int(const std::string& title, const std::string& text,
                                       const std::vector<std::string>& buttons)>;
/// Scripted answer for the next request of `kind` ("alert", "share", "save", "signin"), or nullopt.
/// Alerts take a button index, shares a share result, saves a save response, sign-ins a status.
using AnswerSourceFn = std::function<std::optional<int>(const std::string& kind)>;
/// Scripted brightness (0..255) to report from now on, or nullopt when the script set none.
using BrightnessSourceFn = std::function<std::optional<int>()>;

/// One achievement of the game, as the achievements view lists it.
struct AchievementEntry {
  std::string id;    ///< the game service's identifier
  std::string name;  ///< what the player reads
};

/// Everything DesktopHost needs from its surroundings.
struct DesktopHostConfig {
  /// Folder of the host's own files; "" means the engine's writable folder.
  std::string dataDir;
  /// The player's pictures folder (shares go to its subfolder "Tolpi"); "" means defaultPicturesDir().
  std::string picturesDir;
  /// Program that opens a link, found on PATH, run with the URL as its only argument; "" opens nothing.
  std::string opener = "xdg-open";
  /// Program that shows a desktop notification, run as `notifier -- SUMMARY BODY`; "" only logs.
  std::string notifier = "notify-send";
  /// Programs of the user's session scheduler, found on PATH: `scheduler --user` starts the
  /// transient timer of a reminder, `schedulerControl --user stop` ends them. Either "" keeps
  /// reminders inside the game (shown only while it runs).
  std::string scheduler = "systemd-run";
  std::string schedulerControl = "systemctl";
  /// Folder of backlight devices ("" reads none).
  std::string backlightRoot = "/sys/class/backlight";
  /// Community page opened by openLobi(); "" means the setting "links/community" (else the web page).
  std::string communityUrl;
#ifdef TOLPI_VERSION_CODE
  /// The build's version number.
  int versionCode = TOLPI_VERSION_CODE;
#else
  int versionCode = 0;
#endif
  /// False when the audio device could not be opened (canPlayBGM answers it); true while it is
  /// still opening. setAudioAvailable changes it later.
  bool audioAvailable = true;
  /// No window: message boxes are never shown and unanswered requests take their defaults.
  bool headless = false;
  /// The window's message box; unused in headless mode. Empty acts as if headless.
  MessageBoxFn messageBox;
  /// Scripted answers; consulted first in both modes, so a scripted answer never blocks.
  AnswerSourceFn answers;
  /// Scripted brightness; consulted first in both modes.
  BrightnessSourceFn brightness;
  /// For recordings: the moment a request is made (the runner's step), handed back to
  /// `answered` with the answer the player or the machine gave it (scripted answers are not
  /// reported), and every brightness reported to the game. Either may be empty.
  std::function<int64_t()> moment;
  std::function<void(const std::string& kind, int value, int64_t askedAt)> answered;
  std::function<void(int value)> brightnessReported;
  /// Every achievement of the game, in the order the achievements view lists them (asked when the
  /// view opens, so the game's configuration is loaded by then); ids unlocked that are not in it
  /// are listed after them under their id. Empty lists only the unlocked ones.
  std::function<std::vector<AchievementEntry>()> achievements;
  /// The creature's generation now, kept with a new best score; empty keeps none.
  std::function<int()> generation;
};

/// The desktop implementation of Host. Main thread only. Asynchronous answers are queued and posted
/// by the next update(), so they always arrive on a later frame than the request.
class DesktopHost : public Host {
 public:
  /// Bright and dark values of the brightness the player toggles without a backlight device.
  static constexpr int kBright = 200;
  static constexpr int kDark = 10;
  /// Index answered for a message box closed without a button: every two-button alert of the game
  /// has its cancel-like choice first ("キャンセル", "今はしない"), and one-button alerts have only 0.
  static constexpr int kClosedAnswer = 0;

  /// File names inside the data folder.
  static constexpr const char* kRemindersFile = "reminders.json";
  static constexpr const char* kGameServicesFile = "game_services.json";
  static constexpr const char* kAnalyticsFile = "analytics.jsonl";

  /// Loads the reminder and game-service files (an unreadable one is set aside and started afresh).
  /// The player is back, so every reminder of the last session is dropped, due or not (never
  /// shown), and the session scheduler is asked (from the first update()) to stop whatever it
  /// still holds for this data folder; its answer decides whether later reminders go through it.
  explicit DesktopHost(DesktopHostConfig config);
  /// Finishes the scheduler commands still queued (at most kSchedulerDrainSeconds), so reminders
  /// set by the last background entry are in place when the game has gone.
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  /// Once per frame, before the director's step: shows queued message boxes (blocking, windowed
  /// only), posts the queued answers, reaps finished child processes and, at most once per clock
  /// second, shows due reminders. Answers requested while it runs wait for the next call.
  void update() override;
  /// The player is back in the game: every pending reminder is cancelled (its timer stopped).
  /// The runner calls it before the application's foreground hook.
  void cameToForeground();
  /// What canPlayBGM answers from now on (the runner learns late that no audio device opened).
  void setAudioAvailable(bool available) { config_.audioAvailable = available; }
  /// Flips the fallback brightness between kBright and kDark and returns the new value.
  int toggleBrightness();
  /// The fallback brightness (kBright at start).
  int fallbackBrightness() const { return fallbackBrightness_; }

  /// The data folder in use, ending in '/'.
  const std::string& dataDir() const { return dataDir_; }
  /// The folder shares and saved pictures go to (pictures folder + "/Tolpi").
  const std::string& shareDir() const { return shareDir_; }
  /// The brightness a request would be answered with now (script, backlight, or fallback).
  int currentBrightness();
  /// Spawned opener and notifier processes not yet reaped.
  std::size_t runningChildren() const { return children_.size(); }
  /// Scheduler commands queued or running (they run one after another, from update()).
  std::size_t pendingSchedulerCommands() const {
    return schedulerQueue_.size() + (schedulerChild_ > 0 ? 1 : 0);
  }

  /// Who shows a reminder when it falls due.
  enum class Delivery {
    Queued,     ///< handed to the session scheduler, not confirmed yet
    Scheduler,  ///< the session scheduler's timer holds it
    InGame,     ///< shown by update() while the game runs (no scheduler, or it refused)
  };
  /// What the session scheduler turned out to be.
  enum class SchedulerState {
    Off,        ///< not configured
    Unknown,    ///< asked, no answer yet
    Answering,  ///< answered: reminders go through it
    Missing,    ///< did not answer: reminders stay in the game
  };
  /// Scheduled reminders by id (tests, the runner's diagnostics).
  struct Reminder {
    std::string text;
    int64_t due = 0;  ///< seconds since the epoch
    Delivery delivery = Delivery::InGame;
  };
  const std::map<int, Reminder>& reminders() const { return reminders_; }
  SchedulerState schedulerState() const { return schedulerState_; }
  /// The transient unit of reminder `id` of this data folder, without suffix:
  /// "tolpi-reminder-<16 hex digits naming the data folder>-<id>".
  std::string reminderUnit(int id) const;
  /// Longest wait of the destructor for queued scheduler commands.
  static constexpr int kSchedulerDrainSeconds = 5;

  // Host.
  TOLPI_HOST_CALLS(TOLPI_HOST_OVERRIDE)

 private:
  enum class Op { Alert, Share, Brightness, Save, SignIn, AlertBox, InfoBox };
  struct Request {
    Op op = Op::Alert;
    int a = 0;  // tag, result, value, status
    int b = 0;  // index, target
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    int64_t asked = 0;  // config.moment() when the request was made
  };

  int64_t moment() const { return config_.moment ? config_.moment() : 0; }
  void answered(const char* kind, int value, int64_t asked) const {
    if (config_.answered) config_.answered(kind, value, asked);
  }

  /// Queues an answer for the next update().
  void post(Op op, int a, int b = 0);
  /// Queues a message box for the next update(); the caller fills in its texts.
  Request& box(Op op, int a = 0, int b = 0);
  std::optional<int> scripted(const char* kind);
  bool interactive() const;
  void runRequest(Request& request);
  void showInfo(const std::string& title, const std::string& text);

  bool spawn(const std::vector<std::string>& argv, const char* what);
  /// Starts a child without a shell; its pid, or -1 (logged). The caller reaps it.
  pid_t spawnChild(const std::vector<std::string>& argv, const char* what);
  void reapChildren();
  /// The opener could not be run or gave up on `url`: the player is told the address.
  void linkFailed(const std::string& url);

  /// One command for the session scheduler; they run strictly one after another, so a timer is
  /// stopped before one of the same name is started.
  struct SchedulerCommand {
    enum class Kind { Sweep, Stop, Start } kind = Kind::Stop;
    std::vector<std::string> argv;
    int id = 0;       // reminder of a Start
    int64_t due = 0;  // its due time when queued, to recognise a later replacement
  };
  /// At construction: names the units of this data folder, drops the last session's reminders and
  /// asks the scheduler to stop what it still holds for the folder.
  void startReminders();
  /// At destruction: waits for the queued scheduler commands.
  void finishReminders();
  void loadReminders();
  bool saveReminders();
  void showDueReminders(int64_t now);
  /// Drops every pending reminder (the player is back); `why` goes to the log.
  void dropAllReminders(const char* why);
  bool schedulerUsable() const;
  void queueScheduler(SchedulerCommand command);
  /// Reaps the running scheduler command and starts the next; waits up to `waitSeconds` for them.
  void pumpScheduler(int waitSeconds = 0);
  void schedulerFinished(const SchedulerCommand& command, bool started, bool ok, const std::string& outcome);
  void schedulerMissing(const std::string& reason);

  void loadGameServices();
  bool saveGameServices();
  void signedInAnswer(int status, int target);

  bool appendAnalytics(const std::string& line);
  void logAd(const char* call);

  /// Copies a PNG into shareDir_ under a fresh name; with `text`, writes a .txt beside it too.
  /// Returns the picture's path, or "" (logged, `error` says why for the player) on failure; a
  /// failed write leaves no file behind.
  std::string storePicture(const std::string& source, const std::string* text, std::string& error);

  DesktopHostConfig config_;
  std::string dataDir_;
  std::string shareDir_;
  std::vector<Request> queue_;
  std::vector<Request> delivering_;
  std::vector<pid_t> children_;
  std::map<pid_t, std::string> openerLinks_;  // running openers and the link each opens
  std::map<int, Reminder> reminders_;
  int64_t lastReminderCheck_ = INT64_MIN;
  SchedulerState schedulerState_ = SchedulerState::Off;
  std::string unitPrefix_;         // "tolpi-reminder-<folder key>-"
  std::string reminderCondition_;  // the reminders file, when systemd can take its path
  std::string folderLabel_;        // the data folder for unit descriptions, likewise
  std::deque<SchedulerCommand> schedulerQueue_;
  SchedulerCommand schedulerRunning_;
  pid_t schedulerChild_ = -1;
  int fallbackBrightness_ = kBright;
  bool updating_ = false;
  bool signedIn_ = false;
  std::set<std::string> achievements_;
  std::map<std::string, int64_t> unlockedAt_;  // achievement id -> seconds since the epoch
  std::map<std::string, int> bestScores_;
  std::map<std::string, int> bestGenerations_;  // leaderboard id -> generation of its best score
};

/// Environment the pictures folder is resolved from (a seam for tests).
struct PicturesEnv {
  std::string xdgPicturesDir;  ///< $XDG_PICTURES_DIR
  std::string xdgConfigHome;   ///< $XDG_CONFIG_HOME
  std::string home;            ///< the home folder
};
/// $XDG_PICTURES_DIR when absolute, else XDG_PICTURES_DIR of user-dirs.dirs (in $XDG_CONFIG_HOME
/// when absolute, else ~/.config), else ~/Pictures. No trailing '/'.
std::string resolvePicturesDir(const PicturesEnv& env);
/// resolvePicturesDir() of this process's environment.
std::string defaultPicturesDir();

/// Brightness of the backlight device under `root` scaled to 0..255, preferring firmware over
/// platform over raw devices (then by name); nullopt when there is no readable device.
std::optional<int> readBacklight(const std::string& root);

}  // namespace desktop
