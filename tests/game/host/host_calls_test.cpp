// The one list of host calls: the method table a phone host binds by name, the signatures against
// the C++ parameter types, and every call reaching the recording and the null host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/support/GameTestEnv.h"
#include "host/Host.h"
#include "host/HostCalls.h"

namespace {

// The host app's methods as its own side declares them, written out by hand.
struct Expected {
  const char* owner;
  const char* name;
  const char* signature;
};
// Kept by hand, not derived from the shared call list, so a changed name, owner or signature there
// fails the test until the row here is changed too. Row order is free: rows are looked up by name.
// A signature reads as parameters in brackets, then the result: "(Ljava/lang/String;II)V" is a
// string and two ints, returning void.
const std::vector<Expected> kExpected = {
    {"HostActivity", "showAlert",
     "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"HostActivity", "canPlayBGM", "()Z"},
    {"HostActivity", "getBrightness", "()V"},
    {"HostActivity", "checkVersionCode", "()I"},
    {"NativeCode", "openURL", "(Ljava/lang/String;)V"},
    {"NativeCode", "openLobi", "()V"},
    {"NativeCode", "showLocalNotification", "(Ljava/lang/String;II)V"},
    {"NativeCode", "cancelLocalNotification", "(I)V"},
    {"HostActivity", "shareToSNS", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"HostActivity", "onHasFileExists", "(Ljava/lang/String;)Z"},
    {"HostActivity", "saveToImage", "(Ljava/lang/String;)V"},
    {"HostActivity", "googlePlayGameServicesTrySigningInSilently", "(ILjava/lang/String;)V"},
    {"HostActivity", "googlePlayGameServicesSignIn", "(ILjava/lang/String;)V"},
    {"HostActivity", "googlePlayGameServicesSignOut", "()V"},
    {"HostActivity", "googlePlayGameServicesIsSignedIn", "()Z"},
    {"HostActivity", "googlePlayGameServicesUpdateLeaderboard", "(Ljava/lang/String;I)V"},
    {"HostActivity", "googlePlayGameServicesShowLeaderboards", "()V"},
    {"HostActivity", "onShowAchievementsRequested", "()V"},
    {"HostActivity", "unlockAchievement", "(Ljava/lang/String;)V"},
    {"HostActivity", "trackScreenView", "(Ljava/lang/String;)V"},
    {"HostActivity", "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
    {"HostActivity", "showBannerAd", "()V"},
    {"HostActivity", "hideBannerAd", "()V"},
    {"HostActivity", "showGFIcon", "()V"},
    {"HostActivity", "hideGFIcon", "()V"},
    {"HostActivity", "showPowerupApplipromBanner", "()V"},
    {"HostActivity", "hidePowerupApplipromBanner", "()V"},
    {"HostActivity", "showLibApplipromBanner", "()V"},
    {"HostActivity", "hideLibApplipromBanner", "()V"},
    {"HostActivity", "showApplipromotionWall", "()V"},
    {"HostActivity", "showGFView", "()V"},
    {"HostActivity", "showAidAd", "()V"},
    {"HostActivity", "showAidOpeningAd", "()V"},
    {"HostActivity", "showExitAidAd", "()V"},
    {"HostActivity", "checkAid", "()Z"},
};

// JNI type letters of the C++ types the Host uses. The alert's button list crosses as three
// texts: the first button and at most two more, missing ones null.
template <class T>
std::string jni();
// The general template is declared without a body, so a Host parameter of a type not listed here
// stops the test from linking instead of passing with a wrong letter.
template <>
std::string jni<void>() {
  return "V";
}
template <>
std::string jni<bool>() {
  return "Z";
}
template <>
std::string jni<int>() {
  return "I";
}
template <>
std::string jni<std::string>() {
  return "Ljava/lang/String;";
}
template <>
std::string jni<std::vector<std::string>>() {
  return jni<std::string>() + jni<std::string>() + jni<std::string>();
}

// Builds the signature from the types deduced from the member pointer. Decay strips const and
// references, so a string passed by const reference still maps to jni<std::string>. The fold
// starts from an empty string, which gives "()V" for a void call without parameters; a string and
// two ints give "(Ljava/lang/String;II)V".
template <class R, class... A>
std::string signatureOf(R (Host::*)(A...)) {
  return "(" + (std::string() + ... + jni<std::decay_t<A>>()) + ")" + jni<R>();
}

// Sample arguments, different at each position, and the texts a recording should hold for them.
struct Samples {
  // Position of the last sample made; it is raised before use, so the first sample is number 1.
  int next = 0;
  std::vector<std::string> texts;
  template <class T>
  T make() {
    const int k = ++next;
    if constexpr (std::is_same_v<T, int>) {
      // The value depends on the position, so swapped ints show up: -7 at position 1, -14 at
      // position 2.
      texts.push_back(std::to_string(-7 * k));
      return -7 * k;
    } else if constexpr (std::is_same_v<T, std::string>) {
      texts.push_back("引数 " + std::to_string(k));
      return "引数 " + std::to_string(k);
    } else {
      // The remaining case is the button list. One parameter adds two texts here, so texts can be
      // longer than the parameter list.
      texts.push_back("ボタン" + std::to_string(k));
      texts.push_back("2つ目");
      return {"ボタン" + std::to_string(k), "2つ目"};
    }
  }
};

/// Calls `method` on `host` through the Host interface with fresh samples; returns their texts.
template <class R, class... A>
std::vector<std::string> callWithSamples(Host& host, R (Host::*method)(A...), R* result = nullptr) {
  Samples samples;
  // Braces evaluate the samples left to right, so the texts come in parameter order.
  std::tuple<std::decay_t<A>...> args{samples.make<std::decay_t<A>>()...};
  // A void result can't be stored in a variable, so the two kinds of call need separate branches.
  if constexpr (std::is_void_v<R>) {
    std::apply([&](auto&... a) { (host.*method)(a...); }, args);
  } else {
    R r = std::apply([&](auto&... a) { return (host.*method)(a...); }, args);
    // Callers that only check the arguments leave result null, and the answer is dropped.
    if (result) *result = r;
  }
  return samples.texts;
}

/// Calls `method` on the null host: it must log one line "no host: NAME ARGS..." and answer false/0.
template <class R, class... A>
void expectLoggedAndUnanswered(R (Host::*method)(A...), const char* name, std::vector<std::string>& lines) {
  // The caller reuses one vector for all calls; without clearing it, lines of earlier calls would
  // break the exact comparison below.
  lines.clear();
  std::vector<std::string> texts;
  if constexpr (std::is_void_v<R>) {
    texts = callWithSamples(Host::get(), method);
  } else {
    // Starts as true or 1, the opposite of the expected answer, so the check can't pass on a value
    // that was never written.
    R result = R(1);
    texts = callWithSamples(Host::get(), method, &result);
    EXPECT_EQ(result, R()) << name << " answers false/0";
  }
  // Each text follows a single space. For a string and two ints, as in showLocalNotification, the
  // line ends in "引数 1 -14 -21"; a call without parameters ends right after its name.
  std::string line = std::string("no host: ") + name;
  for (const std::string& t : texts) line += " " + t;
  // Comparing the whole vector also fails on a missing line or an extra one.
  EXPECT_EQ(lines, std::vector<std::string>{line});
}

}  // namespace

TEST(HostCalls, MethodTableHasTheHostAppsNamesAndSignatures) {
  // Equal sizes, together with finding every expected name below, mean the table holds no call
  // that kExpected lacks. The assert stops the test early when the counts differ.
  ASSERT_EQ(hostMethods().size(), kExpected.size());
  std::set<std::string> names;
  for (std::size_t i = 0; i < hostMethods().size(); ++i) {
    const HostMethod& m = hostMethods()[i];
    EXPECT_EQ(static_cast<std::size_t>(m.call), i) << m.name << ": the table is indexed by HostCall";
    EXPECT_TRUE(names.insert(m.name).second) << m.name << " listed twice";
  }
  for (const Expected& e : kExpected) {
    const HostMethod* m = findHostMethod(e.name);
    ASSERT_NE(m, nullptr) << e.name;
    EXPECT_STREQ(m->owner, e.owner) << e.name;
    EXPECT_STREQ(m->signature, e.signature) << e.name;
    // Compares addresses: lookup by name and lookup by HostCall must lead to the same table entry,
    // not to two equal ones.
    EXPECT_EQ(&hostMethod(m->call), m) << e.name;
  }
  EXPECT_EQ(findHostMethod("showbannerad"), nullptr) << "names are matched exactly";
  EXPECT_EQ(findHostMethod(""), nullptr);
}

TEST(HostCalls, SignaturesMatchTheParameterTypes) {
// The list hands each macro six columns. Only the name is used here; the signature is read back
// through the table, so the entry stored under that HostCall is what gets checked.
#define CHECK_SIGNATURE(ret, name, owner, sig, params, args) \
  EXPECT_EQ(signatureOf(&Host::name), hostMethod(HostCall::name).signature) << #name;
  TOLPI_HOST_CALLS(CHECK_SIGNATURE)
#undef CHECK_SIGNATURE
}

TEST(HostCalls, EveryCallReachesTheRecordingHostWithItsArguments) {
  GameTestEnv env;
  RecordingHost& recorder = env.host();
  Host& host = Host::get();
  // Calls go through Host::get(), so the recorder sees them only if it is the installed host.
  ASSERT_EQ(&host, &recorder);
  std::size_t calls = 0;
// Clearing first makes each call stand alone, and the size assert guards the reads of calls()[0].
// The counter proves that the list expanded to kHostCallCount checks.
#define CHECK_RECORDED(r, n, o, sig, p, a)                                  \
  {                                                                         \
    recorder.clear();                                                       \
    const std::vector<std::string> texts = callWithSamples(host, &Host::n); \
    ASSERT_EQ(recorder.calls().size(), 1u) << #n << ": " << recorder.log(); \
    EXPECT_EQ(recorder.calls()[0].name, #n);                                \
    EXPECT_EQ(recorder.calls()[0].args, texts) << #n;                       \
    ++calls;                                                                \
  }
  TOLPI_HOST_CALLS(CHECK_RECORDED)
#undef CHECK_RECORDED
  EXPECT_EQ(calls, kHostCallCount);
}

TEST(HostCalls, TheNullHostLogsEveryCallAndAnswersNothing) {
  GameTestEnv env;
  // With the recorder uninstalled, Host::get() leads to the null host that the helper calls.
  env.host().uninstall();
  ASSERT_FALSE(Host::isInstalled());
  std::vector<std::string> lines;
  // Keeps only messages tagged "host" at Info or above, so other logging can't upset the one-line
  // check, while a null host logging below Info would fail it. The sink refers to the local
  // vector, so it has to be replaced before the test returns.
  engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
    if (tag == "host" && level >= engine::LogLevel::Info) lines.push_back(message);
  });
#define CHECK_NULL(r, n, o, sig, p, a) expectLoggedAndUnanswered(&Host::n, #n, lines);
  TOLPI_HOST_CALLS(CHECK_NULL)
#undef CHECK_NULL
  engine::setLogSink({});
}
