// `tolpi`: the game on the desktop. The program calls the game's entries as a phone host would:
// the load entry first, the renderer entry once the window's (or the headless) surface exists.
// The runner then calls the launch hook, and the background and foreground hooks when the window
// is minimised or loses focus and when it comes back.
#include "app/AppEntry.h"
#include "desktop/runner.h"
#include "engine/renderer.h"

int main(int argc, char** argv) {
  tolpiLibraryLoaded();
  return desktop::runMain(argc, argv, [] {
    int width = 0, height = 0;
    if (engine::Renderer* renderer = engine::Renderer::current()) renderer->getOutputSize(width, height);
    return tolpiSurfaceCreated(width, height);
  });
}
