// The desktop runner when SDL reports its drawing surface lost: the game's renderer entry runs
// again (textures read again, "event_come_to_foreground" posted) and the story goes on as it
// was. A device reset also gets a new renderer. The runner and the game run in this process in
// a window of SDL's dummy video driver; the game pushes the SDL events itself at set times.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "desktop/runner.h"
#include "e2e/support/e2e_support.h"
#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "intro/StoryLayer.h"

namespace {

namespace fs = std::filesystem;

engine::Scene* running() { return engine::Director::instance().getRunningScene(); }

StoryLayer* runningStory() {
  engine::Scene* scene = running();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* story = dynamic_cast<StoryLayer*>(child.get())) return story;
  }
  return nullptr;
}

// Bright pixels around the "skip" label at design (540, 160), after drawing one frame.
int whiteAroundSkip(engine::Renderer& renderer) {
  renderer.renderFrame();
  const engine::Vec2 low = renderer.designToPixels({490, 190});
  const engine::Vec2 high = renderer.designToPixels({590, 130});
  int white = 0;
  for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
    for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y) {
      const engine::Color4B p = renderer.pixelAt(x, y);
      white += p.r > 230 && p.g > 230 && p.b > 230;
    }
  }
  return white;
}

struct Reset {
  Uint32 type;
  float at;  // seconds after launch
  bool newRenderer;
  // What the renderer entry's call for this reset saw.
  int entries = 0;
  engine::Scene* sceneBefore = nullptr;
  StoryLayer* storyBefore = nullptr;
  uint64_t generationBefore = 0;
  engine::Scene* sceneAtEntry = nullptr;
  uint64_t generationAtEntry = 0;
  int foregroundPosts = -1;
  int whiteAfter = -1;
};

TEST(StartupSurfaceReset, RendererEntryRunsAgainAndTheStoryGoesOn) {
  if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
  char tmpl[] = "/tmp/tolpi-reset-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  e2e::withoutSessionScheduler();

  static int observer;
  int foreground = 0, active = 0;
  auto& centre = engine::NotificationCenter::instance();
  centre.addObserver(&observer, "event_come_to_foreground",
                     [&](const engine::Notification&) { ++foreground; });
  centre.addObserver(&observer, "NotifBecomeActive", [&](const engine::Notification&) { ++active; });

  // A new player: the splash routes to the story at 4.0 s; both resets come while it plays.
  std::vector<Reset> resets = {{SDL_RENDER_TARGETS_RESET, 5.0f, false},
                               {SDL_RENDER_DEVICE_RESET, 6.0f, true}};
  int entries = 0;
  engine::Application* app = nullptr;
  std::size_t pending = 0;  // the reset whose entry call is expected next
  int whiteBefore = -1;

  auto entry = [&]() -> engine::Application* {
    ++entries;
    int width = 0, height = 0;
    if (engine::Renderer* r = engine::Renderer::current()) r->getOutputSize(width, height);
    if (entries > 1 && pending < resets.size()) {
      Reset& r = resets[pending++];
      r.entries = entries;
      r.sceneAtEntry = running();
      r.generationAtEntry = engine::Renderer::current() ? engine::Renderer::current()->generation() : 0;
    }
    engine::Application* made = tolpiSurfaceCreated(width, height);
    if (entries > 1) return made;
    app = made;
    auto& scheduler = engine::Director::instance().getScheduler();
    for (std::size_t i = 0; i < resets.size(); ++i) {
      scheduler.schedule(
          [&, i](float) {
            Reset& r = resets[i];
            r.sceneBefore = running();
            r.storyBefore = runningStory();
            r.generationBefore = engine::Renderer::current()->generation();
            if (i == 0) whiteBefore = whiteAroundSkip(*engine::Renderer::current());
            SDL_Event e{};
            e.type = r.type;
            SDL_PushEvent(&e);
          },
          nullptr, "reset " + std::to_string(i), 0, 0, resets[i].at, false);
      scheduler.schedule(
          [&, i](float) {
            Reset& r = resets[i];
            r.foregroundPosts = foreground;
            r.whiteAfter = whiteAroundSkip(*engine::Renderer::current());
          },
          nullptr, "after " + std::to_string(i), 0, 0, resets[i].at + 0.5f, false);
    }
    return made;
  };

  const std::string data = (dir / "data").string();
  std::vector<std::string> args = {"tolpi",     "--assets", TOLPI_ASSETS_DIR, "--data-dir", data,
                                   "--seconds", "7"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int rc = desktop::runMain(static_cast<int>(argv.size()), argv.data(), entry);
  ASSERT_EQ(rc, 0);

  ASSERT_NE(app, nullptr);
  EXPECT_EQ(entries, 3) << "the first surface and one call per reset";
  EXPECT_EQ(engine::Application::getInstance(), app) << "no second application";
  EXPECT_EQ(active, 0) << "a lost surface is not a return to the foreground";
  EXPECT_GT(whiteBefore, 20) << "\"skip\" is drawn before the resets";
  for (std::size_t i = 0; i < resets.size(); ++i) {
    const Reset& r = resets[i];
    SCOPED_TRACE(i == 0 ? "targets reset" : "device reset");
    ASSERT_NE(r.storyBefore, nullptr) << "the story plays when the surface is lost";
    EXPECT_EQ(r.entries, static_cast<int>(i) + 2);
    EXPECT_EQ(r.sceneAtEntry, r.sceneBefore) << "nothing is rebuilt";
    if (r.newRenderer) {
      EXPECT_GT(r.generationAtEntry, r.generationBefore) << "the entry runs on the new renderer";
    } else {
      EXPECT_EQ(r.generationAtEntry, r.generationBefore);
    }
    EXPECT_EQ(r.foregroundPosts, static_cast<int>(i) + 1);
    EXPECT_GE(r.whiteAfter, whiteBefore * 9 / 10) << "\"skip\" is still drawn";
  }
  EXPECT_EQ(runningStory(), resets[1].storyBefore) << "the same story, still playing";
  centre.removeAllObservers(&observer);
  if (!std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir);
}

}  // namespace
