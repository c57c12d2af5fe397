#pragma once
// Every operation the game asks of its host app, written once. Each list entry is
//   X(return type, method, host class, JNI signature, (parameters), (arguments))
// and expands into the Host interface, the null host, the hosts' uniform stand-ins, the call enum
// and the method table a phone host binds by name. Adding a call here adds it everywhere; the
// compiler then names each host that has to implement it.
//
// The lists are split by what a host has to do with a call:
//   requests: the host answers (a value now, or later through host/NativeEntryPoints.h), or the
//             call changes what it answers; every host writes these by hand.
//   notices:  the host is told something and answers nothing.
//   adverts:  advertising shown or hidden; no arguments, no answer.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The JNI type letters the signatures are made of, named once.
#define TOLPI_JNI_STRING "Ljava/lang/String;"

#define TOLPI_HOST_REQUESTS(X)                                                                         \
  /* Native message box with 1 to 3 buttons; answer later via alertClosed(tag, 0-based index). */      \
  X(void, showAlert, HostActivity,                                                                     \
    "(I" TOLPI_JNI_STRING TOLPI_JNI_STRING TOLPI_JNI_STRING TOLPI_JNI_STRING TOLPI_JNI_STRING ")V",    \
    (int tag, const std::string& title, const std::string& message,                                    \
     const std::vector<std::string>& buttons),                                                         \
    (tag, title, message, buttons))                                                                    \
  /* Whether music and effects may sound now; false when the host cannot tell. */                      \
  X(bool, canPlayBGM, HostActivity, "()Z", (), ())                                                     \
  /* Requests the screen brightness; answer later via sendBrightness(value on the host's scale). */    \
  X(void, getBrightness, HostActivity, "()V", (), ())                                                  \
  /* The app's version code; 0 when unknown. */                                                        \
  X(int, checkVersionCode, HostActivity, "()I", (), ())                                                \
  /* Opens the share sheet with a text and a PNG path; answer later via shareCallback(-1 shared). */   \
  X(void, shareToSNS, HostActivity, "(" TOLPI_JNI_STRING TOLPI_JNI_STRING ")V",                        \
    (const std::string& text, const std::string& imagePath), (text, imagePath))                        \
  /* Whether the host can see a file at `path`; false when the call fails. */                          \
  X(bool, onHasFileExists, HostActivity, "(" TOLPI_JNI_STRING ")Z", (const std::string& path), (path)) \
  /* Saves a PNG to the photo library; answer later via SaveToImageCallBack(1 = saved). */             \
  X(void, saveToImage, HostActivity, "(" TOLPI_JNI_STRING ")V", (const std::string& path), (path))     \
  /* Interactive sign-in; answer via googlePlayGameServicesSignInCompleted(status 0 = ok, target). */  \
  X(void, googlePlayGameServicesSignIn, HostActivity, "(I" TOLPI_JNI_STRING ")V",                      \
    (int target, const std::string& selector), (target, selector))                                     \
  /* Signs out (googlePlayGameServicesIsSignedIn answers false after it). */                           \
  X(void, googlePlayGameServicesSignOut, HostActivity, "()V", (), ())                                  \
  /* Whether the player is signed in now; false when unknown. */                                       \
  X(bool, googlePlayGameServicesIsSignedIn, HostActivity, "()Z", (), ())                               \
  /* Whether the opening interstitial is loaded; false when the call fails. */                         \
  X(bool, checkAid, HostActivity, "()Z", (), ())

#define TOLPI_HOST_NOTICES(X)                                                                          \
  /* Opens a web address outside the app (the URL is one argument, never passed to a shell). */        \
  X(void, openURL, NativeCode, "(" TOLPI_JNI_STRING ")V", (const std::string& url), (url))             \
  /* Opens the community (Lobi) screen. */                                                             \
  X(void, openLobi, NativeCode, "()V", (), ())                                                         \
  /* Schedules reminder `id` to show `text` after `delaySeconds`; replaces one of the same id. */      \
  X(void, showLocalNotification, NativeCode, "(" TOLPI_JNI_STRING "II)V",                              \
    (const std::string& text, int delaySeconds, int id), (text, delaySeconds, id))                     \
  /* Cancels reminder `id` (nothing when none is scheduled). */                                        \
  X(void, cancelLocalNotification, NativeCode, "(I)V", (int id), (id))                                 \
  /* Silent sign-in attempt; `target` and `selector` are handed back untouched. */                     \
  X(void, googlePlayGameServicesTrySigningInSilently, HostActivity, "(I" TOLPI_JNI_STRING ")V",        \
    (int target, const std::string& selector), (target, selector))                                     \
  /* Posts `score` (tenths of a kilogram) to the leaderboard `id`. */                                  \
  X(void, googlePlayGameServicesUpdateLeaderboard, HostActivity, "(" TOLPI_JNI_STRING "I)V",           \
    (const std::string& id, int score), (id, score))                                                   \
  /* Shows the leaderboards. */                                                                        \
  X(void, googlePlayGameServicesShowLeaderboards, HostActivity, "()V", (), ())                         \
  /* Shows the achievements. */                                                                        \
  X(void, onShowAchievementsRequested, HostActivity, "()V", (), ())                                    \
  /* Unlocks achievement `id`; repeats must be accepted. */                                            \
  X(void, unlockAchievement, HostActivity, "(" TOLPI_JNI_STRING ")V", (const std::string& id), (id))   \
  /* Analytics: records a screen view. */                                                              \
  X(void, trackScreenView, HostActivity, "(" TOLPI_JNI_STRING ")V", (const std::string& name), (name)) \
  /* Analytics: records an event (category, action, label, value). */                                  \
  X(void, trackEvent, HostActivity, "(" TOLPI_JNI_STRING TOLPI_JNI_STRING TOLPI_JNI_STRING "I)V",      \
    (const std::string& category, const std::string& action, const std::string& label, int value),     \
    (category, action, label, value))

#define TOLPI_HOST_ADVERTS(X)                                         \
  /* The banner. */                                                   \
  X(void, showBannerAd, HostActivity, "()V", (), ())                  \
  X(void, hideBannerAd, HostActivity, "()V", (), ())                  \
  /* The GF wall icon. */                                             \
  X(void, showGFIcon, HostActivity, "()V", (), ())                    \
  X(void, hideGFIcon, HostActivity, "()V", (), ())                    \
  /* The AppliPromotion strip of the power-up menu. */                \
  X(void, showPowerupApplipromBanner, HostActivity, "()V", (), ())    \
  X(void, hidePowerupApplipromBanner, HostActivity, "()V", (), ())    \
  /* The AppliPromotion strip of the status view. */                  \
  X(void, showLibApplipromBanner, HostActivity, "()V", (), ())        \
  X(void, hideLibApplipromBanner, HostActivity, "()V", (), ())        \
  /* The two offer walls. */                                          \
  X(void, showApplipromotionWall, HostActivity, "()V", (), ())        \
  X(void, showGFView, HostActivity, "()V", (), ())                    \
  /* The interstitials: after a wall, at the opening, at the exit. */ \
  X(void, showAidAd, HostActivity, "()V", (), ())                     \
  X(void, showAidOpeningAd, HostActivity, "()V", (), ())              \
  X(void, showExitAidAd, HostActivity, "()V", (), ())

/// Every host call, in the order of HostCall.
#define TOLPI_HOST_CALLS(X) TOLPI_HOST_REQUESTS(X) TOLPI_HOST_NOTICES(X) TOLPI_HOST_ADVERTS(X)

/// One enumerator per host call, named as the method.
enum class HostCall {
#define TOLPI_HOST_ENUM(ret, name, owner, signature, params, args) name,
  TOLPI_HOST_CALLS(TOLPI_HOST_ENUM)
#undef TOLPI_HOST_ENUM
};

/// How many host calls there are.
inline constexpr std::size_t kHostCallCount = 0
#define TOLPI_HOST_COUNT(ret, name, owner, signature, params, args) +1
    TOLPI_HOST_CALLS(TOLPI_HOST_COUNT)
#undef TOLPI_HOST_COUNT
    ;

/// Declares a host's override of one call (expand with TOLPI_HOST_CALLS or one of its lists).
#define TOLPI_HOST_OVERRIDE(ret, name, owner, signature, params, args) ret name params override;

/// A call's arguments as texts, for hosts that log or record calls: integers in decimal, texts as
/// they are, a list of texts (the alert's buttons) as its items.
inline void appendHostCallArg(std::vector<std::string>& out, int value) {
  out.push_back(std::to_string(value));
}
inline void appendHostCallArg(std::vector<std::string>& out, const std::string& value) {
  out.push_back(value);
}
inline void appendHostCallArg(std::vector<std::string>& out, const std::vector<std::string>& values) {
  out.insert(out.end(), values.begin(), values.end());
}
template <class... Args>
std::vector<std::string> hostCallArgs(const Args&... args) {
  std::vector<std::string> out;
  (appendHostCallArg(out, args), ...);
  return out;
}

/// How a phone host finds a call: the static method of `owner` named `name`, with the JNI
/// `signature`. Static strings, valid for the whole run.
struct HostMethod {
  HostCall call;
  const char* owner;      ///< "HostActivity" or "NativeCode"
  const char* name;       ///< the method's name, as the C++ Host method
  const char* signature;  ///< JNI type signature, "(...)R"
};

/// Every host call's method, indexed by HostCall.
const std::array<HostMethod, kHostCallCount>& hostMethods();
/// The method of one call.
const HostMethod& hostMethod(HostCall call);
/// The method named `name`; null when no host call has that name.
const HostMethod* findHostMethod(std::string_view name);
