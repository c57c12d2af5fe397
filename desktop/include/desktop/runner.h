#pragma once
// The `tolpi` program: options, window or headless output, the frame loop, input and scripts.
#include <string>
#include <vector>

#include "engine/application.h"

namespace desktop {

/// Exit codes of `tolpi`.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  ///< missing assets, no application, a file not written
inline constexpr int kExitUsage = 2;    ///< bad arguments or a bad script line

/// Runs the program with `argv` and returns its exit code. `factory` makes the application;
/// when it is empty the registered factory (engine::Application::registerFactory) is used, and
/// with neither the run stops with a message. The application's launch hook runs once the
/// renderer, the asset folder, the writable folder, the clock, the random source, audio and the
/// desktop host are ready. The factory plays the host's renderer entry: it is called again when
/// SDL reports the render device or its targets reset (after a device reset on a new renderer),
/// and must then return null, as the game's entry does once its application exists.
int runMain(int argc, char** argv, const engine::Application::Factory& factory = {});

/// The default window size for a usable display area of `displayW` x `displayH` pixels: the
/// 640 x 1136 screen fitted into 85% of it, keeping its shape.
void defaultWindowSize(int displayW, int displayH, int& width, int& height);

}  // namespace desktop
