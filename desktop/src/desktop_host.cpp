/*
 * Answers the game's requests to its host a step later than they are made: a request is queued as
 * a small record by post() or box(), and the next update() turns it into a dialog or a callback
 * into the game. update() swaps the queue out before walking it, then reaps helper processes,
 * moves the scheduler's commands along and looks for due reminders. The constructor settles the
 * folders first, because the reminders are loaded from the data folder. makeFolders() at the end
 * is shared with the host's other source files.
 */
#include "desktop/desktop_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "desktop_host_internal.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/seams.h"
#include "host/NativeEntryPoints.h"

namespace desktop {
namespace {

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostConfig config) : config_(std::move(config)) {
  dataDir_ =
      withSlash(config_.dataDir.empty() ? engine::FileUtils::instance().writablePath() : config_.dataDir);
  // Folders made here are open to the owner only. A failure is logged and start-up goes on.
  if (!detail::makeFolders(dataDir_, 0700)) {
    engine::logf(engine::LogLevel::Error, "host", "cannot create data folder %s: %s", dataDir_.c_str(),
                 std::strerror(errno));
  }
  // Trailing slashes go before the subfolder is added, so "/pics//" gives "/pics/Tolpi"; a lone
  // "/" is kept.
  std::string pictures = config_.picturesDir.empty() ? defaultPicturesDir() : config_.picturesDir;
  while (pictures.size() > 1 && pictures.back() == '/') pictures.pop_back();
  shareDir_ = pictures + "/Tolpi";
  queue_.reserve(16);
  delivering_.reserve(16);
  // Must come after dataDir_ is set: the record's path and the timers' unit names are both derived
  // from it.
  startReminders();
  loadGameServices();
}

DesktopHost::~DesktopHost() {
  // Waits a bounded time for queued scheduler commands, while reapChildren() does not wait at all,
  // so a browser still open cannot hold up the exit.
  finishReminders();
  reapChildren();
}

void DesktopHost::update() {
  // An observer of an answer that called update() again would swap the list being walked.
  if (updating_) return;
  updating_ = true;
  if (!queue_.empty()) {
    // Requests made while answering (an observer opening another alert) wait for the next frame.
    delivering_.swap(queue_);
    for (Request& request : delivering_) runRequest(request);
    delivering_.clear();
  }
  if (!children_.empty()) reapChildren();
  // Scheduler commands run one at a time; this collects the finished one and starts the next,
  // including the sweep queued at start-up.
  if (schedulerChild_ > 0 || !schedulerQueue_.empty()) pumpScheduler();
  const int64_t now = engine::Clock::get().now();
  // The clock counts whole seconds, so the reminders are walked once per new value rather than on
  // every update. Testing for inequality also catches a clock that was set back.
  if (now != lastReminderCheck_) showDueReminders(now);
  updating_ = false;
}

void DesktopHost::post(Op op, int a, int b) {
  Request& r = queue_.emplace_back();
  r.op = op;
  r.a = a;
  r.b = b;
}

// The reference is good only until the next request is queued, as growth may move the elements;
// fill in the texts at once.
DesktopHost::Request& DesktopHost::box(Op op, int a, int b) {
  post(op, a, b);
  queue_.back().asked = moment();
  return queue_.back();
}

std::optional<int> DesktopHost::scripted(const char* kind) {
  if (!config_.answers) return std::nullopt;
  return config_.answers(kind);
}

bool DesktopHost::interactive() const { return !config_.headless && static_cast<bool>(config_.messageBox); }

void DesktopHost::runRequest(Request& r) {
  switch (r.op) {
    case Op::Alert:
      alertClosed(r.a, r.b);
      break;
    case Op::Share:
      shareCallback(r.a);
      break;
    case Op::Brightness:
      sendBrightness(r.a);
      break;
    case Op::Save:
      SaveToImageCallBack(r.a);
      break;
    case Op::SignIn:
      signedInAnswer(r.a, r.b);
      break;
    case Op::AlertBox: {
      int index = config_.messageBox(r.title, r.text, r.buttons);
      // With two buttons only 0 and 1 pass; -1 or 2 becomes kClosedAnswer, so the game gets a
      // defined answer.
      if (index < 0 || index >= static_cast<int>(r.buttons.size())) {
        engine::logf(engine::LogLevel::Info, "host", "alert tag %d closed without a button: answering %d",
                     r.a, kClosedAnswer);
        index = kClosedAnswer;
      }
      answered("alert", index, r.asked);
      alertClosed(r.a, index);
      break;
    }
    case Op::InfoBox:
      config_.messageBox(r.title, r.text, r.buttons);
      break;
  }
}

void DesktopHost::showInfo(const std::string& title, const std::string& text) {
  engine::logf(engine::LogLevel::Info, "host", "%s: %s", title.c_str(), text.c_str());
  if (!interactive()) return;
  Request& r = box(Op::InfoBox);
  r.title = title;
  r.text = text;
  r.buttons = {"OK"};
}

bool DesktopHost::canPlayBGM() { return config_.audioAvailable; }

int DesktopHost::checkVersionCode() { return config_.versionCode; }

void DesktopHost::logAd(const char* call) {
  engine::logf(engine::LogLevel::Debug, "host", "ad %s: no ad networks on the desktop", call);
}

// No ad networks here: every advertising call is only logged.
#define TOLPI_DESKTOP_AD(ret, name, owner, signature, params, args) \
  ret DesktopHost::name params { logAd(#name); }
TOLPI_HOST_ADVERTS(TOLPI_DESKTOP_AD)
#undef TOLPI_DESKTOP_AD

// The opening ad counts as loaded, so the splash waits its short time and moves on.
bool DesktopHost::checkAid() {
  logAd("checkAid");
  return true;
}

namespace detail {

// Tries each prefix that ends at a slash, then the whole path: "/a/b" checks "/a", then "/a/b".
// Starting at 1 skips the root slash, and an empty path succeeds without doing anything.
bool makeFolders(const std::string& path, mode_t mode) {
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string partial = path.substr(0, pos);
    struct stat st;
    if (::stat(partial.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
      continue;
    }
    // EEXIST means something else created the folder between the stat and this call, which is as
    // good as making it here.
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace desktop
