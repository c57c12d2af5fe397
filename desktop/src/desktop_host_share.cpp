// Sharing and saving pictures: both end up in the player's pictures folder, subfolder Tolpi.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "desktop/desktop_host.h"
#include "desktop_host_internal.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/seams.h"

namespace desktop {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::string envOr(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string homeFolder() {
  std::string home = envOr("HOME");
  if (!home.empty() && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return "";
}

std::string trimSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// XDG_PICTURES_DIR from user-dirs.dirs: a shell-quoted "$HOME/..." or absolute path; the last
// valid assignment wins, as it would in the shell that the file is written for.
std::string userDirsPictures(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line, found;
  while (std::getline(in, line)) {
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    static const std::string kKey = "XDG_PICTURES_DIR=";
    if (line.compare(p, kKey.size(), kKey) != 0) continue;
    p += kKey.size();
    std::string value;
    if (p < line.size() && line[p] == '"') {
      bool closed = false;
      for (++p; p < line.size(); ++p) {
        if (line[p] == '\\' && p + 1 < line.size()) {
          value += line[++p];
        } else if (line[p] == '"') {
          closed = true;
          break;
        } else {
          value += line[p];
        }
      }
      if (!closed) continue;
    } else {
      const std::size_t end = line.find_first_of(" \t", p);
      value = line.substr(p, end == std::string::npos ? std::string::npos : end - p);
    }
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') found = value;
  }
  return found;
}

// A fresh file only: O_EXCL, so two shares in one second never overwrite each other.
// Returns 0, EEXIST when the name is taken, or the error of the step that failed (file removed).
// Writes go through the engine's file-system calls, so a test can make the disk full.
int writeNewFile(const std::string& path, const std::string& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = engine::fileSystemCalls().write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return err;
    }
    done += static_cast<std::size_t>(n);
  }
  if (engine::fileSystemCalls().fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    return err;
  }
  return 0;
}

// The file at `path` itself (not an asset looked up by name); nullopt unless it is a readable regular file.
std::optional<std::string> readRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

}  // namespace

std::string resolvePicturesDir(const PicturesEnv& env) {
  if (!env.xdgPicturesDir.empty() && env.xdgPicturesDir[0] == '/') return trimSlashes(env.xdgPicturesDir);
  const std::string config = !env.xdgConfigHome.empty() && env.xdgConfigHome[0] == '/'
                                 ? env.xdgConfigHome
                                 : (env.home.empty() ? std::string() : env.home + "/.config");
  if (!config.empty()) {
    std::string found = userDirsPictures(config + "/user-dirs.dirs", env.home);
    if (!found.empty()) return trimSlashes(found);
  }
  return env.home.empty() ? std::string("Pictures") : env.home + "/Pictures";
}

std::string defaultPicturesDir() {
  return resolvePicturesDir(PicturesEnv{envOr("XDG_PICTURES_DIR"), envOr("XDG_CONFIG_HOME"), homeFolder()});
}

std::string DesktopHost::storePicture(const std::string& source, const std::string* text, std::string& error) {
  auto fail = [&](const std::string& why) {
    engine::logf(engine::LogLevel::Warn, "host", "%s", why.c_str());
    error = why;
    return std::string();
  };
  auto image = readRegularFile(source);
  if (!image) return fail("picture " + source + " cannot be read");
  if (image->compare(0, sizeof kPngSignature - 1, kPngSignature) != 0)
    return fail("picture " + source + " is not a PNG file");
  if (!detail::makeFolders(shareDir_, 0755)) return fail("cannot create " + shareDir_ + ": " + std::strerror(errno));
  const std::time_t now = static_cast<std::time_t>(engine::Clock::get().now());
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = shareDir_ + "/tolpi-" + stamp;

  for (int n = 1; n < 1000; ++n) {
    const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
    const std::string picture = stem + ".png";
    int err = writeNewFile(picture, *image);
    if (err == EEXIST) continue;
    if (err != 0) return fail("cannot write " + picture + ": " + std::strerror(err));
    if (text) {
      err = writeNewFile(stem + ".txt", *text);
      if (err != 0) {
        ::unlink(picture.c_str());
        if (err == EEXIST) continue;
        return fail("cannot write " + stem + ".txt: " + std::strerror(err));
      }
    }
    engine::logf(engine::LogLevel::Info, "host", "picture saved as %s", picture.c_str());
    return picture;
  }
  return fail("no free picture name for " + base);
}

void DesktopHost::shareToSNS(const std::string& text, const std::string& imagePath) {
  if (auto answer = scripted("share"); answer && *answer != -1) {
    engine::logf(engine::LogLevel::Info, "host", "share: scripted answer %d, nothing saved", *answer);
    post(Op::Share, *answer);
    return;
  }
  std::string error;
  const std::string picture = storePicture(imagePath, &text, error);
  if (picture.empty()) {
    showInfo("シェアできませんでした", "画像を保存できませんでした。\n" + error);
    answered("share", 0, moment());
    post(Op::Share, 0);
    return;
  }
  // The desktop has no share sheet: the pair waits in the pictures folder for the player to post.
  showInfo("シェア", "画像と文章を保存しました。\n" + picture + "\n" + picture.substr(0, picture.size() - 4) +
                         ".txt");
  answered("share", -1, moment());
  post(Op::Share, -1);
}

bool DesktopHost::onHasFileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), R_OK) == 0;
}

void DesktopHost::saveToImage(const std::string& path) {
  if (auto answer = scripted("save"); answer && *answer != 1) {
    engine::logf(engine::LogLevel::Info, "host", "save: scripted answer %d, nothing saved", *answer);
    post(Op::Save, *answer);
    return;
  }
  std::string error;
  const bool saved = !storePicture(path, nullptr, error).empty();
  // The game says whether it worked; only the reason of a failure comes from here.
  if (!saved) showInfo("保存できませんでした", error);
  answered("save", saved ? 1 : 0, moment());
  post(Op::Save, saved ? 1 : 0);
}

}  // namespace desktop
