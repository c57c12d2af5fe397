// The library's JNI side: the load entry, the renderer's natives and the host's answers.
// Everything Java calls is registered by name on the host's classes when the library is loaded
// (RegisterNatives), so the classes may live in any package (TOLPI_JNI_PACKAGE).
#include <jni.h>

#include <string>

#include "JniHost.h"
#include "app/AppEntry.h"
#include "engine/log.h"
#include "host/NativeEntryPoints.h"

#ifndef TOLPI_JNI_PACKAGE
#define TOLPI_JNI_PACKAGE ""
#endif

namespace {

constexpr const char* kTag = "jni";

tolpi_jni::JniHost* gHost = nullptr;

// A global reference to the host class `name`, or null (logged) when the app has none.
// Looked up here, on the loading thread: a thread attached later only sees the system classes.
jclass findHostClass(JNIEnv* env, const char* name) {
  std::string path = std::string(TOLPI_JNI_PACKAGE) + name;
  jclass local = env->FindClass(path.c_str());
  if (!local) {
    env->ExceptionClear();
    engine::logf(engine::LogLevel::Warn, kTag, "no host class %s: its calls do nothing", path.c_str());
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// The host's answers: queued, posted on the game's thread at its next step.
void queue(std::function<void()> answer) {
  if (gHost) gHost->queueAnswer(std::move(answer));
}
void JNICALL nativeAlertClosed(JNIEnv*, jclass, jint tag, jint index) {
  queue([=] { alertClosed(tag, index); });
}
void JNICALL nativeShareCallback(JNIEnv*, jclass, jint result) {
  queue([=] { shareCallback(result); });
}
void JNICALL nativeSendBrightness(JNIEnv*, jclass, jint brightness) {
  queue([=] { sendBrightness(brightness); });
}
void JNICALL nativeSaveToImageCallBack(JNIEnv*, jclass, jint response) {
  queue([=] { SaveToImageCallBack(response); });
}
// The text is the host's and is left untouched.
void JNICALL nativeSignInCompleted(JNIEnv*, jclass, jint status, jint target, jstring) {
  queue([=] { googlePlayGameServicesSignInCompleted(status, target); });
}

// The renderer: the surface created (first start, or re-created after a loss), then each frame.
void JNICALL nativeInit(JNIEnv*, jclass, jint width, jint height) {
  if (engine::Application* app = tolpiSurfaceCreated(width, height)) {
    if (!app->applicationDidFinishLaunching())
      engine::logMessage(engine::LogLevel::Error, kTag, "the game could not start");
  }
}
void JNICALL nativeRender(JNIEnv*, jclass) { tolpiFrame(); }
void JNICALL nativeOnPause(JNIEnv*, jclass) {
  if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
}
void JNICALL nativeOnResume(JNIEnv*, jclass) {
  if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
}

#define TOLPI_JNI_NATIVE(name, signature, fn) \
  JNINativeMethod { const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn) }

const JNINativeMethod kActivityNatives[] = {
    TOLPI_JNI_NATIVE("alertClosed", "(II)V", nativeAlertClosed),
    TOLPI_JNI_NATIVE("shareCallback", "(I)V", nativeShareCallback),
    TOLPI_JNI_NATIVE("sendBrightness", "(I)V", nativeSendBrightness),
    TOLPI_JNI_NATIVE("SaveToImageCallBack", "(I)V", nativeSaveToImageCallBack),
    TOLPI_JNI_NATIVE("googlePlayGameServicesSignInCompleted", "(IILjava/lang/String;)V", nativeSignInCompleted),
};
const JNINativeMethod kRendererNatives[] = {
    TOLPI_JNI_NATIVE("nativeInit", "(II)V", nativeInit),
    TOLPI_JNI_NATIVE("nativeRender", "()V", nativeRender),
    TOLPI_JNI_NATIVE("nativeOnPause", "()V", nativeOnPause),
    TOLPI_JNI_NATIVE("nativeOnResume", "()V", nativeOnResume),
};

template <std::size_t N>
void registerNatives(JNIEnv* env, jclass cls, const char* className, const JNINativeMethod (&methods)[N]) {
  if (!cls) return;
  if (env->RegisterNatives(cls, methods, static_cast<jint>(N)) != JNI_OK) {
    env->ExceptionClear();
    engine::logf(engine::LogLevel::Warn, kTag, "%s lacks one of the natives: Java cannot call the game", className);
  }
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  if (gHost) return tolpiLibraryLoaded();  // loaded once per process; a second call changes nothing
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass activity = findHostClass(env, "HostActivity");
  jclass nativeCode = findHostClass(env, "NativeCode");
  jclass renderer = findHostClass(env, "TolpiRenderer");
  registerNatives(env, activity, "HostActivity", kActivityNatives);
  registerNatives(env, renderer, "TolpiRenderer", kRendererNatives);
  if (renderer) env->DeleteGlobalRef(renderer);
  // Lives as long as the process: the game may call its host until the very end.
  gHost = new tolpi_jni::JniHost(vm, activity, nativeCode);
  Host::install(gHost);
  return tolpiLibraryLoaded();
}
