#include "host/NativeEntryPoints.h"

#include <map>
#include <string>

#include "engine/notification_center.h"

namespace {

void postNumbers(const char* name, std::initializer_list<std::pair<const char*, int>> values) {
  std::map<std::string, std::string> dict;
  for (const auto& [key, value] : values) dict[key] = std::to_string(value);
  engine::NotificationCenter::instance().post(name, std::move(dict));
}

}  // namespace

void alertClosed(int tag, int index) { postNumbers("NotifAlertCallback", {{"tag", tag}, {"index", index}}); }

void shareCallback(int result) { postNumbers("NotifShareCallback", {{"result", result}}); }

void sendBrightness(int brightness) { postNumbers("NotifBrightness", {{"brightness", brightness}}); }

void SaveToImageCallBack(int response) { postNumbers("NotifSaveImage", {{"response", response}}); }

void googlePlayGameServicesSignInCompleted(int status, int target, const char*) {
  postNumbers("NotifGameServies", {{"status", status}, {"target", target}});
}
