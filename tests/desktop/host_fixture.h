#pragma once
// Shared set-up of the desktop host tests: a temporary folder holding the data folder, the pictures
// folder, a fake sysfs tree and stand-in programs; a ManualClock; and a record of the host's answers
// as they are posted through the notification centre.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "desktop/desktop_host.h"
#include "engine/notification_center.h"
#include "engine/seams.h"

namespace hosttest {

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeAll(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

/// The bytes of a 1 x 1 PNG; the host copies them and checks only the signature.
inline std::string tinyPng() {
  static const unsigned char bytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
      0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
      0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

/// One posted answer: the notification's name and its dictionary.
struct Posted {
  std::string name;
  std::map<std::string, std::string> values;
};

class HostTest : public ::testing::Test {
 protected:
  static constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00:00 UTC

  void SetUp() override {
    char pattern[] = "/tmp/tolpi-host-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    auto clock = std::make_unique<engine::ManualClock>(kStart);
    clock_ = clock.get();
    engine::Clock::install(std::move(clock));
    for (const char* name : {"NotifAlertCallback", "NotifShareCallback", "NotifBrightness", "NotifSaveImage",
                             "NotifGameServies"}) {
      engine::NotificationCenter::instance().addObserver(this, name, [this](const engine::Notification& n) {
        Posted p{n.name, {}};
        if (auto* dict = std::get_if<std::map<std::string, std::string>>(&n.payload)) p.values = *dict;
        posted_.push_back(std::move(p));
      });
    }
  }

  void TearDown() override {
    engine::NotificationCenter::instance().removeAllObservers(this);
    engine::Clock::install(nullptr);
    if (!std::getenv("TOLPI_KEEP_TMP")) std::filesystem::remove_all(root_);
  }

  /// A configuration that spawns nothing and reads no real device, on this test's folders.
  desktop::DesktopHostConfig config() const {
    desktop::DesktopHostConfig c;
    c.dataDir = dataDir();
    c.picturesDir = picturesDir();
    c.opener = "";
    c.notifier = "";
    c.scheduler = "";  // never the player's own session scheduler
    c.schedulerControl = "";
    c.backlightRoot = root_ + "/sys/class/backlight";
    c.headless = true;
    return c;
  }

  std::string dataDir() const { return root_ + "/data"; }
  std::string picturesDir() const { return root_ + "/pictures"; }
  std::string shareDir() const { return picturesDir() + "/Tolpi"; }

  /// Writes an executable stand-in that stores its arguments, NUL-separated, in `out` once done.
  std::string standIn(const std::string& name, const std::string& out) const {
    const std::string path = root_ + "/bin/" + name;
    writeAll(path, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + out + ".part' && mv '" + out + ".part' '" + out +
                       "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  /// Calls update() until every spawned child has been reaped and no scheduler command is left
  /// (fails after 10 s).
  static void waitForChildren(desktop::DesktopHost& host) {
    auto busy = [&] { return host.runningChildren() + host.pendingSchedulerCommands() > 0; };
    for (int i = 0; i < 1000 && busy(); ++i) {
      host.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(busy()) << "stand-in program did not finish";
  }

  /// The NUL-separated arguments a stand-in wrote.
  static std::vector<std::string> argvFrom(const std::string& file) {
    std::vector<std::string> args;
    const std::string all = readAll(file);
    std::size_t start = 0;
    while (start < all.size()) {
      const std::size_t end = all.find('\0', start);
      args.push_back(all.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return args;
  }

  /// Files in a folder, by name.
  static std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
  engine::ManualClock* clock_ = nullptr;
  std::vector<Posted> posted_;
};

}  // namespace hosttest
