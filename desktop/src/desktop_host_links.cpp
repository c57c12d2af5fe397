// Links, the community page, and the child processes of the opener and the notifier.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "desktop/desktop_host.h"
#include "engine/log.h"
#include "host/AppConfig.h"

extern char** environ;

namespace desktop {

// Spawned directly (no shell), so a link's '&', '$(...)' or quotes stay characters of one argument.
pid_t DesktopHost::spawnChild(const std::vector<std::string>& argv, const char* what) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child must not read the terminal the game was started from.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // What the helpers print ("no method available for opening ...", D-Bus complaints) is for
  // the developer: kept off the player's terminal unless the log shows debug lines.
  if (engine::logLevel() > engine::LogLevel::Debug) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // Signals the game ignores or blocks (SIGPIPE, say) would otherwise stay so in the browser.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    engine::logf(engine::LogLevel::Warn, "host", "%s: cannot run %s: %s", what, args[0], std::strerror(err));
    return -1;
  }
  return pid;
}

bool DesktopHost::spawn(const std::vector<std::string>& argv, const char* what) {
  const pid_t pid = spawnChild(argv, what);
  if (pid < 0) return false;
  children_.push_back(pid);
  return true;
}

// Only our own children, and never waiting: the main loop goes on while a browser starts.
void DesktopHost::reapChildren() {
  for (std::size_t i = 0; i < children_.size();) {
    int status = 0;
    const pid_t done = ::waitpid(children_[i], &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    const bool failed = done > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      engine::logf(engine::LogLevel::Warn, "host", "child %d exited with status %d", static_cast<int>(done),
                   WEXITSTATUS(status));
    }
    if (auto link = openerLinks_.find(children_[i]); link != openerLinks_.end()) {
      if (failed) linkFailed(link->second);
      openerLinks_.erase(link);
    }
    // Reaped, or already gone (ECHILD when SIGCHLD is ignored): forget it either way.
    children_[i] = children_.back();
    children_.pop_back();
  }
}

void DesktopHost::openURL(const std::string& url) {
  if (url.empty() || url.find('\0') != std::string::npos) {
    engine::logf(engine::LogLevel::Warn, "host", "openURL: refusing an empty or malformed link");
    return;
  }
  // A leading '-' would be read by the opener as an option rather than as a link.
  if (url[0] == '-') {
    engine::logf(engine::LogLevel::Warn, "host", "openURL: refusing a link that starts with '-': %s",
                 url.c_str());
    return;
  }
  if (config_.opener.empty()) {
    engine::logf(engine::LogLevel::Info, "host", "openURL %s: no opener configured", url.c_str());
    return;
  }
  engine::logf(engine::LogLevel::Info, "host", "openURL %s", url.c_str());
  if (!spawn({config_.opener, url}, "openURL")) {
    linkFailed(url);
    return;
  }
  openerLinks_[children_.back()] = url;
}

void DesktopHost::linkFailed(const std::string& url) {
  // Without a browser the tap would do nothing visible; the address lets the player open it.
  showInfo("リンクを開けませんでした", "このアドレスをブラウザーで開いてください:\n" + url);
}

void DesktopHost::openLobi() {
  std::string url = config_.communityUrl;
  if (url.empty()) {
    const AppConfig& settings = AppConfig::get();
    url = settings.text("links/community", settings.webPageUrl());
  }
  openURL(url);
}

}  // namespace desktop
