// Alerts and brightness.
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "desktop/desktop_host.h"
#include "engine/log.h"

namespace desktop {
namespace {

// Gives nullopt when the file cannot be opened or does not start with a number, so callers need no
// separate check.
std::optional<long long> readNumber(const std::string& path) {
  std::ifstream in(path);
  long long value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

std::string readWord(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  in >> word;
  return word;
}

// The kernel's advice to userspace: a firmware interface knows best, a raw register least.
int typeRank(const std::string& type) {
  if (type == "firmware") return 0;
  if (type == "platform") return 1;
  if (type == "raw") return 2;
  return 3;
}

}  // namespace

// Returns the level of the best-ranked device with usable readings, scaled to 0..255: 300 of a
// maximum of 1200 is 63.75, rounded to 64. An empty root, an unreadable folder or no usable device
// gives nullopt.
std::optional<int> readBacklight(const std::string& root) {
  if (root.empty()) return std::nullopt;
  DIR* dir = ::opendir(root.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::pair<int, std::string>> devices;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // A device without a readable type file yields an empty word and ranks last, but stays a
    // candidate.
    devices.emplace_back(typeRank(readWord(root + "/" + name + "/type")), name);
  }
  ::closedir(dir);
  // Orders by rank, then by name, so the choice does not depend on the order readdir lists the
  // entries in.
  std::sort(devices.begin(), devices.end());
  for (const auto& [rank, name] : devices) {
    const std::string base = root + "/" + name + "/";
    const auto value = readNumber(base + "brightness");
    const auto max = readNumber(base + "max_brightness");
    // Passes on to the next device, and keeps a zero maximum out of the division below.
    if (!value || !max || *max <= 0) continue;
    const long long clamped = std::clamp(*value, 0LL, *max);
    return static_cast<int>(std::lround(static_cast<double>(clamped) * 255.0 / static_cast<double>(*max)));
  }
  return std::nullopt;
}

// Tries a scripted answer, then the fixed answer 0 when no box can be shown, then a real box. All
// three are queued, so the game hears back from update() and not from inside this call.
void DesktopHost::showAlert(int tag, const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons) {
  if (auto answer = scripted("alert")) {
    // An answer out of range is only warned about; it still reaches the game unchanged.
    if (*answer < 0 || *answer >= static_cast<int>(buttons.size())) {
      engine::logf(engine::LogLevel::Warn, "host",
                   "alert tag %d: scripted answer %d is not one of its %zu buttons", tag, *answer,
                   buttons.size());
    }
    engine::logf(engine::LogLevel::Info, "host", "alert tag %d [%s]: scripted answer %d", tag, title.c_str(),
                 *answer);
    post(Op::Alert, tag, *answer);
    return;
  }
  if (!interactive()) {
    engine::logf(engine::LogLevel::Info, "host", "alert tag %d [%s]: answered 0 without a window", tag,
                 title.c_str());
    post(Op::Alert, tag, 0);
    return;
  }
  Request& r = box(Op::AlertBox, tag);
  r.title = title;
  r.text = message;
  r.buttons = buttons;
}

// The configured source wins over the backlight device, and the remembered fallback comes last.
int DesktopHost::currentBrightness() {
  if (config_.brightness) {
    if (auto value = config_.brightness()) return std::clamp(*value, 0, 255);
  }
  // A headless run never depends on the machine it runs on.
  if (!config_.headless) {
    if (auto value = readBacklight(config_.backlightRoot)) return *value;
  }
  return fallbackBrightness_;
}

// The same value is reported at once and queued for the game, which receives it in a later
// update().
void DesktopHost::getBrightness() {
  const int value = currentBrightness();
  if (config_.brightnessReported) config_.brightnessReported(value);
  post(Op::Brightness, value);
}

// Flips the fallback alone and writes nothing to the device, so currentBrightness() shows the
// change only when no earlier source has a value.
int DesktopHost::toggleBrightness() {
  fallbackBrightness_ = fallbackBrightness_ == kBright ? kDark : kBright;
  const bool device = !config_.headless && readBacklight(config_.backlightRoot).has_value();
  engine::logf(engine::LogLevel::Info, "host", "brightness toggled to %d%s", fallbackBrightness_,
               device ? " (unused: the backlight device answers)" : "");
  return fallbackBrightness_;
}

}  // namespace desktop
