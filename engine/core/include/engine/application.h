#pragma once
// The application base: the three moments the platform tells the game about. The game's shell
// derives from it; the platform's runner creates it through the registered factory.
#include <functional>

namespace engine {

class Application {
 public:
  /// Makes a new application. The runner calls it once; the object lives until the process ends.
  using Factory = std::function<Application*()>;

  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The launch hook: the renderer and the director are ready; set up and run the first scene.
  /// Return false when the game cannot start (the runner then exits with an error).
  virtual bool applicationDidFinishLaunching() = 0;
  /// The window was minimised or lost focus: stop the frame loop, pause the music.
  virtual void applicationDidEnterBackground() = 0;
  /// The window came back: restart the frame loop, resume the music.
  virtual void applicationWillEnterForeground() = 0;

  /// The application made last (null before the first one is made or after it is deleted).
  static Application* getInstance();

  /// Registers the factory the runner uses when none is handed to it. Empty clears it.
  static void registerFactory(Factory factory);
  /// The registered factory (empty when none is registered).
  static const Factory& registeredFactory();

 protected:
  Application();
};

}  // namespace engine
