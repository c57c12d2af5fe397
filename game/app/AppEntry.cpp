/*
 * Turns the host's calls into engine work, with the existence of the application object telling a
 * first surface from a re-created one. HTTP answers are polled apart from the step, so a frame
 * that steps several times still hands them out once.
 */
#include "app/AppEntry.h"

#include "app/AppShell.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/texture.h"
#include "host/Host.h"

int tolpiLibraryLoaded() { return kTolpiJniVersion; }

engine::Application* tolpiSurfaceCreated(int width, int height) {
  if (!engine::Application::getInstance()) {
    engine::logf(engine::LogLevel::Info, "game", "first surface %dx%d", width, height);
    return new AppShell();  // lives until the process ends
  }
  engine::logf(engine::LogLevel::Info, "game", "surface re-created %dx%d: reloading textures", width, height);
  // Textures are read again before the post, so the event's observers run after the reload.
  engine::TextureCache::instance().reloadAll();
  engine::NotificationCenter::instance().post("event_come_to_foreground");
  return nullptr;
}

void tolpiStepFrame() {
  // Answers first, so observers they reach see them in this step's updates.
  Host::get().update();
  engine::Director::instance().step(engine::Director::kFrameInterval);
}

void tolpiFinishFrame() { engine::HttpClient::instance().poll(); }

void tolpiFrame() {
  tolpiStepFrame();
  tolpiFinishFrame();
}
