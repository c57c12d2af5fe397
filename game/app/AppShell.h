#pragma once
// The game's application: the launch, background and foreground hooks the platform calls.
#include "engine/application.h"

class AppShell : public engine::Application {
 public:
  AppShell() = default;

  /// Design screen 640 x 1136 (show-all), 1/60 s frames, then in order: the sprite sheet, the
  /// share texts and the ad weights (both start their fetch), the adventure points regained while
  /// closed, a silent game-services sign-in, and the splash as the first scene. Returns true.
  bool applicationDidFinishLaunching() override;
  /// Stops the frame loop, pauses the music, schedules the local reminders, then writes the saved
  /// files that changed since the last step (the app may be killed without another step).
  void applicationDidEnterBackground() override;
  /// Restarts the frame loop, resumes the music, pays the adventure points regained meanwhile,
  /// then posts "NotifBecomeActive".
  void applicationWillEnterForeground() override;
};
