/*
 * Sets the game up at launch and carries it through pauses. The design size is fixed before the
 * first scene is built, because the splash reads the window size while it initialises. The
 * background and foreground hooks mirror each other for the frame loop and the music.
 */
#include "app/AppShell.h"

#include "app/SplashLayer.h"
#include "app/TextureManager.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/renderer.h"
#include "engine/saved_file.h"
#include "host/AdManager.h"
#include "host/GooglePlayGameServices.h"
#include "rules/LeftTimeManager.h"
#include "rules/LocalNotifManager.h"
#include "share/ShareTextManager.h"

bool AppShell::applicationDidFinishLaunching() {
  engine::Director& director = engine::Director::instance();
  // The renderer fits the whole design screen into the surface, uniformly, with borders.
  director.setDesignSize(engine::Director::kDesignSize);
  // Without a current renderer only the director gets the design size, and the launch goes on.
  if (engine::Renderer* renderer = engine::Renderer::current()) {
    renderer->setDesignSize(engine::Director::kDesignSize);
  }
  director.setAnimationInterval(1.0 / 60.0);

  TextureManager::sharedInstance();
  ShareTextManager::sharedInstance();
  AdManager::sharedInstance();

  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  GooglePlayGameServices::trySigningInSilently(0, "");

  director.runWithScene(SplashLayer::scene());
  return true;
}

void AppShell::applicationDidEnterBackground() {
  engine::Director::instance().stopAnimation();
  engine::Audio::instance().pauseMusic();
  LocalNotifManager::setSchedule();
  LocalNotifManager::setFunnyNotification();
  // The app may be killed in the background without another step: save now.
  engine::flushSavedFiles();
}

void AppShell::applicationWillEnterForeground() {
  engine::Director::instance().startAnimation();
  engine::Audio::instance().resumeMusic();
  // Time away is settled before the post, so observers of the notification run after the points
  // are paid.
  LeftTimeManager::checkLeftTimeAndGetEventPoint();
  engine::NotificationCenter::instance().post("NotifBecomeActive");
}
