/*
 * Carries the game's host calls into static Java methods and the host's answers back to the game.
 * Each call generated from TOLPI_HOST_CALLS goes through invoke(), which picks the class, obtains
 * the thread's environment, looks up the method, converts the arguments and turns any failure into
 * a logged default result. Answers take the opposite path: queueAnswer() stores them under a mutex
 * and update() runs them outside it.
 */
#include "JniHost.h"

#include <cstring>
#include <string>

#include "engine/log.h"

namespace tolpi_jni {
namespace {

constexpr const char* kTag = "jni";
// At most three buttons reach the host's alert: the first and a null-ended list of two more.
constexpr std::size_t kAlertButtonSlots = 3;

// The thread's environment for one call: attached for the call when it was not already.
class ThreadEnv {
 public:
  explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
    // A thread that already has an environment leaves attached_ false, so the destructor does not
    // detach a thread it did not attach.
    if (vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6) == JNI_OK) return;
    JavaVMAttachArgs args{JNI_VERSION_1_6, nullptr, nullptr};
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), &args) == JNI_OK) {
      attached_ = true;
    } else {
      env_ = nullptr;
      engine::logMessage(engine::LogLevel::Error, kTag, "callback_handler: failed to attach current thread");
    }
  }
  ~ThreadEnv() {
    if (attached_) vm_->DetachCurrentThread();
  }
  ThreadEnv(const ThreadEnv&) = delete;
  ThreadEnv& operator=(const ThreadEnv&) = delete;
  JNIEnv* get() const { return env_; }

 private:
  JavaVM* vm_;
  JNIEnv* env_ = nullptr;
  bool attached_ = false;
};

// UTF-8 to UTF-16, bad bytes as U+FFFD: NewStringUTF wants modified UTF-8, which differs for
// characters outside the BMP and aborts on malformed input under CheckJNI.
std::u16string toUtf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else {
      // The lead byte's top bits give the length; 0 marks a stray continuation byte or an invalid
      // lead, which stays U+FFFD and consumes one byte.
      std::size_t need = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
      if (need && i + need <= s.size()) {
        // Keeps the lead's payload bits. For E2 82 AC, need is 3 and the mask 0x0F, so v goes 0x2,
        // 0x82, 0x20AC.
        char32_t v = c & (0x7F >> need);
        bool ok = true;
        for (std::size_t k = 1; k < need && ok; ++k) {
          unsigned char cc = static_cast<unsigned char>(s[i + k]);
          ok = (cc & 0xC0) == 0x80;
          v = (v << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes
        // to 0, below 0x80, and becomes two U+FFFD, one per byte.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && v >= kMin[need] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
          cp = v;
          len = need;
        }
      }
    }
    // Beyond the BMP a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving D83D and
    // DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// A call's arguments as JNI values; the strings it made are deleted with it.
class JniArgs {
 public:
  explicit JniArgs(JNIEnv* env) : env_(env) {}
  ~JniArgs() {
    for (jobject ref : refs_) env_->DeleteLocalRef(ref);
  }
  JniArgs(const JniArgs&) = delete;
  JniArgs& operator=(const JniArgs&) = delete;

  void add(int value) {
    jvalue v;
    v.i = value;
    values_.push_back(v);
  }
  void add(const std::string& value) {
    std::u16string text = toUtf16(value);
    jstring s = env_->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!s) {
      // The exception must be cleared before further JNI calls, as the remaining arguments are
      // still converted; invoke() checks failed() afterwards and skips the call.
      env_->ExceptionClear();
      failed_ = true;
    }
    refs_.push_back(s);
    jvalue v;
    v.l = s;
    values_.push_back(v);
  }
  // The alert's buttons: always three slots, the missing ones null.
  void add(const std::vector<std::string>& buttons) {
    if (buttons.size() > kAlertButtonSlots)
      engine::logf(engine::LogLevel::Warn, kTag, "alert: %zu buttons, only the first %zu are shown", buttons.size(),
                   kAlertButtonSlots);
    // One C++ argument fills exactly three JNI values, because the A-form calls read the array by
    // position against the method's signature.
    for (std::size_t i = 0; i < kAlertButtonSlots; ++i) {
      if (i < buttons.size()) {
        add(buttons[i]);
      } else {
        jvalue v;
        v.l = nullptr;
        values_.push_back(v);
      }
    }
  }
  const jvalue* data() const { return values_.data(); }
  bool failed() const { return failed_; }

 private:
  JNIEnv* env_;
  std::vector<jvalue> values_;
  std::vector<jobject> refs_;
  bool failed_ = false;
};

template <class R>
R callStatic(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
  if constexpr (std::is_same_v<R, void>) {
    env->CallStaticVoidMethodA(cls, id, args);
  } else if constexpr (std::is_same_v<R, bool>) {
    return env->CallStaticBooleanMethodA(cls, id, args) == JNI_TRUE;
  } else {
    static_assert(std::is_same_v<R, int>, "host calls answer void, bool or int");
    return static_cast<int>(env->CallStaticIntMethodA(cls, id, args));
  }
}

}  // namespace

JniHost::JniHost(JavaVM* vm, jclass activity, jclass nativeCode)
    : vm_(vm), activity_(activity), nativeCode_(nativeCode) {}

template <class R, class... Args>
R JniHost::invoke(HostCall call, const Args&... args) {
  const HostMethod& m = hostMethod(call);
  // Any owner other than "NativeCode" resolves to the activity class.
  jclass cls = std::strcmp(m.owner, "NativeCode") == 0 ? nativeCode_ : activity_;
  // Declared before the JniArgs so that it is destroyed after them: the local references are
  // deleted while the thread is still attached.
  ThreadEnv threadEnv(vm_);
  JNIEnv* env = threadEnv.get();
  if (!env) return R();
  jmethodID id = cls ? env->GetStaticMethodID(cls, m.name, m.signature) : nullptr;
  if (!id) {
    // A failed lookup leaves a Java exception pending, which would upset the next JNI call on this
    // thread.
    env->ExceptionClear();
    engine::logf(engine::LogLevel::Warn, kTag, "failed:Method could not be found... ClassName[%s] Method[%s]", m.owner,
                 m.name);
    return R();
  }
  // The fold adds the arguments from left to right, matching the order in the signature.
  JniArgs jargs(env);
  (jargs.add(args), ...);
  if (jargs.failed()) {
    engine::logf(engine::LogLevel::Error, kTag, "%s: could not make its texts", m.name);
    return R();
  }
  auto failed = [&] {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    engine::logf(engine::LogLevel::Error, kTag, "%s.%s threw", m.owner, m.name);
    return true;
  };
  if constexpr (std::is_same_v<R, void>) {
    callStatic<R>(env, cls, id, jargs.data());
    failed();
  } else {
    R result = callStatic<R>(env, cls, id, jargs.data());
    // The exception check comes first because a result returned by a method that threw has no
    // meaning.
    return failed() ? R() : result;
  }
}

#define TOLPI_JNI_DEFINE(ret, name, owner, signature, params, args) \
  ret JniHost::name params { return invoke<ret>(HostCall::name TOLPI_JNI_ARGS args); }
// Puts a comma before the arguments only when there are some, so a call without parameters expands
// to invoke<ret>(HostCall::name).
#define TOLPI_JNI_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
TOLPI_HOST_CALLS(TOLPI_JNI_DEFINE)
#undef TOLPI_JNI_ARGS
#undef TOLPI_JNI_DEFINE

void JniHost::queueAnswer(std::function<void()> answer) {
  std::lock_guard<std::mutex> lock(answersMutex_);
  answers_.push_back(std::move(answer));
}

void JniHost::update() {
  {
    std::lock_guard<std::mutex> lock(answersMutex_);
    // The lock covers only the swap, so an answer may itself queue another without deadlock; that
    // one waits for the next update(). The clear below leaves draining_ empty for the next swap,
    // so no answer runs twice.
    draining_.swap(answers_);
  }
  for (auto& answer : draining_) answer();
  draining_.clear();
}

}  // namespace tolpi_jni
