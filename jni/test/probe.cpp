// The test's side of the game: Java asks it to make every host call (from a thread the VM has
// not seen, so the host has to attach it) and to run a game step, and reads what was posted.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/notification_center.h"
#include "host/Host.h"

namespace {

std::mutex gMutex;
std::vector<std::string> gPosted;
std::vector<std::string> gLog;
std::thread::id gGameThread;
const char* const kAnswers[] = {"NotifAlertCallback", "NotifShareCallback", "NotifBrightness", "NotifSaveImage",
                                "NotifGameServies"};

jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& lines) {
  jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), env->FindClass("java/lang/String"), nullptr);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    jstring s = env->NewStringUTF(lines[i].c_str());
    env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
  }
  return out;
}

std::string callEverything() {
  Host& h = Host::get();
  std::string answers;
  h.showAlert(7, "タイトル", "本文", {"キャンセル", "OK"});
  answers += "canPlayBGM=" + std::to_string(h.canPlayBGM());
  h.getBrightness();
  answers += " checkVersionCode=" + std::to_string(h.checkVersionCode());
  h.shareToSNS("トルピ 🐣", "/tmp/share.png");
  answers += " onHasFileExists=" + std::to_string(h.onHasFileExists("/there.png"));
  h.saveToImage("/tmp/save.png");
  h.googlePlayGameServicesSignIn(2, "sel");
  h.googlePlayGameServicesSignOut();
  answers += " isSignedIn=" + std::to_string(h.googlePlayGameServicesIsSignedIn());
  answers += " checkAid=" + std::to_string(h.checkAid());
  h.openURL("https://example.com/?a=1&b=2");
  h.openLobi();
  h.showLocalNotification("おなかすいたよー！", 3600, 5);
  h.cancelLocalNotification(5);
  h.googlePlayGameServicesTrySigningInSilently(1, "quiet");
  h.googlePlayGameServicesUpdateLeaderboard("board", 1234);
  h.googlePlayGameServicesShowLeaderboards();
  h.onShowAchievementsRequested();
  h.unlockAchievement("ach");
  h.trackScreenView("Home");
  h.trackEvent("cat", "act", "lab", -3);
  h.showBannerAd();
  h.hideBannerAd();
  h.showGFIcon();
  h.hideGFIcon();
  h.showPowerupApplipromBanner();
  h.hidePowerupApplipromBanner();
  h.showLibApplipromBanner();
  h.hideLibApplipromBanner();
  h.showApplipromotionWall();
  h.showGFView();
  h.showAidAd();
  h.showAidOpeningAd();
  h.showExitAidAd();
  // A bad byte and a fourth button must not break the call.
  h.showAlert(8, "bad\xff", "m", {"a", "b", "c", "d"});
  return answers;
}

}  // namespace

extern "C" {

// Its own load entry: without one the VM would find the game library's through this one's
// dependencies and run it a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

// Observes the answers on this thread, which plays the game's thread.
JNIEXPORT void JNICALL Java_Probe_observe(JNIEnv*, jclass) {
  gGameThread = std::this_thread::get_id();
  engine::setLogSink([](engine::LogLevel, const std::string& tag, const std::string& message) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLog.push_back(tag + " " + message);
  });
  for (const char* name : kAnswers) {
    engine::NotificationCenter::instance().addObserver(&gPosted, name, [name](const engine::Notification& n) {
      std::string line = name;
      if (const auto* dict = std::get_if<std::map<std::string, std::string>>(&n.payload))
        for (const auto& [key, value] : *dict) line += " " + key + "=" + value;
      line += std::this_thread::get_id() == gGameThread ? " on-game-thread" : " on-another-thread";
      std::lock_guard<std::mutex> lock(gMutex);
      gPosted.push_back(line);
    });
  }
}

// Every host call, made from a fresh native thread; answers the values the host returned.
JNIEXPORT jstring JNICALL Java_Probe_callEverything(JNIEnv* env, jclass) {
  std::string answers;
  std::thread([&] { answers = callEverything(); }).join();
  return env->NewStringUTF(answers.c_str());
}

JNIEXPORT jint JNICALL Java_Probe_hostCallCount(JNIEnv*, jclass) { return static_cast<jint>(kHostCallCount); }

// One game step: the host posts what it queued.
JNIEXPORT void JNICALL Java_Probe_step(JNIEnv*, jclass) { Host::get().update(); }

JNIEXPORT jobjectArray JNICALL Java_Probe_posted(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> lock(gMutex);
  return toJava(env, gPosted);
}

JNIEXPORT jobjectArray JNICALL Java_Probe_log(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> lock(gMutex);
  return toJava(env, gLog);
}

}  // extern "C"
