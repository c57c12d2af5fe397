#pragma once
// A Host for tests: records every call with its arguments, answers the synchronous questions from
// settable values, and answers the asynchronous requests from a script of queued answers, posted
// through the native entry points when the test calls deliverAnswers() (as a real host answers on
// a later frame), or at once in immediate mode.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/Host.h"

class RecordingHost : public Host {
 public:
  /// One recorded call: the Host method's name and its arguments as text.
  struct Call {
    std::string name;
    std::vector<std::string> args;
    /// "name(arg1, arg2)" for messages.
    std::string str() const;
  };

  RecordingHost() = default;
  /// Uninstalls itself when it is the installed host.
  ~RecordingHost() override;

  /// Installs this host (Host::install(this)).
  void install();
  /// Restores the null host when this one is installed.
  void uninstall();

  // ---- the record ------------------------------------------------------------------------
  const std::vector<Call>& calls() const { return calls_; }
  /// The calls of one method, in order.
  std::vector<Call> callsNamed(const std::string& name) const;
  /// How many calls of one method.
  int count(const std::string& name) const;
  /// True when a call of `name` had exactly these arguments.
  bool called(const std::string& name, const std::vector<std::string>& args) const;
  /// The last call of `name`; a call with an empty name when there was none.
  Call last(const std::string& name) const;
  /// Every call as "name(args)" on its own line.
  std::string log() const;
  /// Forgets the record (the script and the answers stay).
  void clear() { calls_.clear(); }

  // ---- synchronous answers -----------------------------------------------------------------
  void setCanPlayBGM(bool v) { canPlayBGM_ = v; }
  void setVersionCode(int v) { versionCode_ = v; }
  /// What googlePlayGameServicesIsSignedIn answers (changed also by sign-in, sign-out answers).
  void setSignedIn(bool v) { signedIn_ = v; }
  bool signedIn() const { return signedIn_; }
  /// Answer of onHasFileExists; by default a real test of the file.
  void setFileExists(std::function<bool(const std::string&)> test) { fileExists_ = std::move(test); }
  void setAidLoaded(bool v) { aidLoaded_ = v; }

  // ---- scripted asynchronous answers ---------------------------------------------------------
  /// The next showAlert is answered with this button index (unscripted alerts stay unanswered).
  void queueAlertAnswer(int index) { alertAnswers_.push_back(index); }
  /// The next shareToSNS is answered with this result (-1 completed).
  void queueShareResult(int result) { shareAnswers_.push_back(result); }
  /// The next getBrightness is answered with this value.
  void queueBrightness(int value) { brightnessAnswers_.push_back(value); }
  /// The next saveToImage is answered with this response (1 saved).
  void queueSaveImageResponse(int response) { saveAnswers_.push_back(response); }
  /// The next interactive sign-in is answered with this status (0 signs in).
  void queueSignInStatus(int status) { signInAnswers_.push_back(status); }
  /// When on, answers are posted inside the request call itself instead of by deliverAnswers().
  void setAnswerImmediately(bool on) { immediate_ = on; }
  /// Posts every answer that is due (in the order of the requests); returns how many.
  int deliverAnswers();
  /// Answers waiting for deliverAnswers().
  std::size_t pendingAnswers() const { return pending_.size(); }

  // ---- Host ----------------------------------------------------------------------------------
  TOLPI_HOST_CALLS(TOLPI_HOST_OVERRIDE)

 private:
  void record(std::string name, std::vector<std::string> args = {});
  void answer(std::function<void()> post);

  std::vector<Call> calls_;
  bool canPlayBGM_ = true;
  int versionCode_ = 1;
  bool signedIn_ = false;
  bool aidLoaded_ = false;
  std::function<bool(const std::string&)> fileExists_;
  std::deque<int> alertAnswers_, shareAnswers_, brightnessAnswers_, saveAnswers_, signInAnswers_;
  std::deque<std::function<void()>> pending_;
  bool immediate_ = false;
};
