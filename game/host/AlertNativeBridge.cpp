#include "host/AlertNativeBridge.h"

#include "engine/log.h"
#include "host/Host.h"

void AlertNativeBridge::show(int tag, const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons) {
  std::vector<std::string> used(buttons.begin(), buttons.begin() + std::min<std::size_t>(buttons.size(), 3));
  if (used.empty()) {
    // The host needs a button to close the box with; an alert without one could never be answered.
    engine::logf(engine::LogLevel::Warn, "host", "alert tag %d without buttons: adding OK", tag);
    used.emplace_back("OK");
  }
  Host::get().showAlert(tag, title, message, used);
}
