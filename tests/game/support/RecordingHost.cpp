/*
 * Records each host call as text first, then replies from a stored value or a scripted queue. An
 * asynchronous request takes one queued value and wraps the native entry point call in a closure.
 * That closure goes through answer(), which either runs it at once or holds it for
 * deliverAnswers().
 */
#include "game/support/RecordingHost.h"

#include <filesystem>

#include "host/NativeEntryPoints.h"

namespace {

std::string str(int v) { return std::to_string(v); }

bool popFront(std::deque<int>& queue, int& out) {
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

}  // namespace

std::string RecordingHost::Call::str() const {
  std::string text = name + "(";
  // The separator goes before every argument but the first, so f with a and b gives "f(a, b)".
  for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
  return text + ")";
}

RecordingHost::~RecordingHost() { uninstall(); }

void RecordingHost::install() { Host::install(this); }

void RecordingHost::uninstall() {
  // A different host may have been installed since, and it must stay in place.
  if (Host::isInstalled() && &Host::get() == this) Host::install(nullptr);
}

std::vector<RecordingHost::Call> RecordingHost::callsNamed(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

int RecordingHost::count(const std::string& name) const { return static_cast<int>(callsNamed(name).size()); }

bool RecordingHost::called(const std::string& name, const std::vector<std::string>& args) const {
  for (const Call& c : calls_) {
    if (c.name == name && c.args == args) return true;
  }
  return false;
}

RecordingHost::Call RecordingHost::last(const std::string& name) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->name == name) return *it;
  }
  return {};
}

std::string RecordingHost::log() const {
  std::string text;
  for (const Call& c : calls_) text += c.str() + "\n";
  return text;
}

void RecordingHost::record(std::string name, std::vector<std::string> args) {
  calls_.push_back({std::move(name), std::move(args)});
}

void RecordingHost::answer(std::function<void()> post) {
  // In immediate mode the game's callback runs before its own request has returned.
  if (immediate_) {
    post();
  } else {
    pending_.push_back(std::move(post));
  }
}

int RecordingHost::deliverAnswers() {
  int n = 0;
  // Answers may lead to new requests; those wait for the next delivery, like a next frame.
  std::deque<std::function<void()>> due;
  // Swapping empties pending_ before the loop, so an answer that queues another cannot disturb the
  // iteration. With two due and the first queuing one more, this returns 2 and leaves 1 pending.
  due.swap(pending_);
  for (auto& post : due) {
    post();
    ++n;
  }
  return n;
}

void RecordingHost::showAlert(int tag, const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons) {
  record("showAlert", hostCallArgs(tag, title, message, buttons));
  int index;
  // The index is used up at the request, not at delivery, so alerts pair with indexes in call
  // order. With an empty queue, index stays unset and nothing is posted.
  if (popFront(alertAnswers_, index)) answer([tag, index] { alertClosed(tag, index); });
}

bool RecordingHost::canPlayBGM() {
  record("canPlayBGM");
  return canPlayBGM_;
}

void RecordingHost::getBrightness() {
  record("getBrightness");
  int value;
  if (popFront(brightnessAnswers_, value)) answer([value] { sendBrightness(value); });
}

int RecordingHost::checkVersionCode() {
  record("checkVersionCode");
  return versionCode_;
}

void RecordingHost::shareToSNS(const std::string& text, const std::string& imagePath) {
  record("shareToSNS", {text, imagePath});
  int result;
  if (popFront(shareAnswers_, result)) answer([result] { shareCallback(result); });
}

bool RecordingHost::onHasFileExists(const std::string& path) {
  record("onHasFileExists", {path});
  // A test's predicate replaces the disk check entirely. Without one, a directory or an unreadable
  // path counts as no file.
  if (fileExists_) return fileExists_(path);
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void RecordingHost::saveToImage(const std::string& path) {
  record("saveToImage", {path});
  int response;
  if (popFront(saveAnswers_, response)) answer([response] { SaveToImageCallBack(response); });
}

void RecordingHost::googlePlayGameServicesSignIn(int target, const std::string& selector) {
  record("googlePlayGameServicesSignIn", {str(target), selector});
  int status;
  if (popFront(signInAnswers_, status)) {
    answer([this, status, target] {
      // The state changes on delivery and before the callback, so a query made inside the callback
      // already sees it. A non-zero status leaves an earlier sign-in standing.
      if (status == 0) signedIn_ = true;
      googlePlayGameServicesSignInCompleted(status, target, nullptr);
    });
  }
}

void RecordingHost::googlePlayGameServicesSignOut() {
  record("googlePlayGameServicesSignOut");
  signedIn_ = false;
}

bool RecordingHost::googlePlayGameServicesIsSignedIn() {
  record("googlePlayGameServicesIsSignedIn");
  return signedIn_;
}

bool RecordingHost::checkAid() {
  record("checkAid");
  return aidLoaded_;
}

// Calls the recording host only records.
#define TOLPI_RECORD_CALL(ret, name, owner, signature, params, args) \
  ret RecordingHost::name params { record(#name, hostCallArgs args); }
// Each list entry becomes a method that only records; its args come in parentheses, which turns
// "hostCallArgs args" into a call.
TOLPI_HOST_NOTICES(TOLPI_RECORD_CALL)
TOLPI_HOST_ADVERTS(TOLPI_RECORD_CALL)
#undef TOLPI_RECORD_CALL
