#include "host/NativeEntryPoints.h"

#include <charconv>
#include <string_view>

#include "engine/notification_center.h"

namespace {

constexpr std::size_t kMaxNumbers = 4;  // the most any entry point below sends is 2
constexpr std::size_t kIntDigits = 12;  // "-2147483648" and room to spare
// The numbers as decimal texts, written into the reused notification (nothing allocated once a
// name has been posted: the brightness answer comes every second).
void postNumbers(const char* name, std::initializer_list<std::pair<const char*, int>> values) {
  char digits[kMaxNumbers][kIntDigits];
  engine::NotificationEntry entries[kMaxNumbers];
  std::size_t n = 0;
  for (const auto& [key, value] : values) {
    if (n == kMaxNumbers) break;
    const char* end = std::to_chars(digits[n], digits[n] + kIntDigits, value).ptr;
    entries[n] = {key, std::string_view(digits[n], static_cast<std::size_t>(end - digits[n]))};
    ++n;
  }
  engine::NotificationCenter::instance().postDictionary(
      name, std::span<const engine::NotificationEntry>(entries, n));
}

}  // namespace

void alertClosed(int tag, int index) { postNumbers("NotifAlertCallback", {{"tag", tag}, {"index", index}}); }

void shareCallback(int result) { postNumbers("NotifShareCallback", {{"result", result}}); }

void sendBrightness(int brightness) { postNumbers("NotifBrightness", {{"brightness", brightness}}); }

void SaveToImageCallBack(int response) { postNumbers("NotifSaveImage", {{"response", response}}); }

void googlePlayGameServicesSignInCompleted(int status, int target, const char*) {
  postNumbers("NotifGameServies", {{"status", status}, {"target", target}});
}
