#pragma once
// The game's Host on a phone: every call is a static method of the host app's `HostActivity` or
// `NativeCode` class, found by the name and signature of host/HostCalls.h. Calls are made on the
// game's thread; the thread is attached to the VM for the call when it is not already, and
// detached after. A class or method the host app lacks is logged and the call does nothing
// (answering false / 0).
//
// The host's answers (host/NativeEntryPoints.h) may arrive on any Java thread; they are queued
// and posted on the game's thread by update(), at the start of the next step.
#include <jni.h>

#include <functional>
#include <mutex>
#include <vector>

#include "host/Host.h"

namespace tolpi_jni {

class JniHost : public Host {
 public:
  /// `activity` and `nativeCode` are global references (or null when the class is missing).
  JniHost(JavaVM* vm, jclass activity, jclass nativeCode);

  void update() override;
  TOLPI_HOST_CALLS(TOLPI_HOST_OVERRIDE)

  /// Queues an answer for the game's thread; safe from any thread.
  void queueAnswer(std::function<void()> answer);

 private:
  template <class R, class... Args>
  R invoke(HostCall call, const Args&... args);

  JavaVM* vm_;
  jclass activity_;
  jclass nativeCode_;
  std::mutex answersMutex_;
  std::vector<std::function<void()>> answers_;
  std::vector<std::function<void()>> draining_;
};

}  // namespace tolpi_jni
