/*
 * Holds the launch picture while a repeating timer polls for the opening ad, then routes to the
 * next screen. init() hides the banner and starts the timer, checkAidAd() decides when to leave,
 * and moveToGame() brings the banner back and picks the destination.
 */
#include "app/SplashLayer.h"

#include "app/SceneRoutes.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "host/AdNativeBridge.h"
#include "save/UserDefaultManager.h"

engine::Scene* SplashLayer::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (SplashLayer* layer = SplashLayer::create()) scene->addChild(layer);
  return scene;
}

SplashLayer* SplashLayer::create() { return engine::create<SplashLayer>(); }

bool SplashLayer::init() {
  if (!Layer::init()) return false;
  const engine::Size win = engine::Director::instance().getWinSize();
  // A missing picture leaves a black splash; the routing still runs.
  if (auto* picture = engine::Sprite::create(kPicture)) {
    picture->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(picture);
  }
  tick = 0;
  schedule(&SplashLayer::checkAidAd, kTickInterval);
  AdNativeBridge::hideBannerAd();
  return true;
}

void SplashLayer::checkAidAd(float) {
  if (routed_) return;
  ++tick;
  if (tick <= kWaitTicks) return;
  // On a first launch this stays false even with an ad loaded, so the splash runs on to tick 8.
  if (AdNativeBridge::checkAidLoaded() && !UserDefaultManager::isFirstLaunch()) {
    AdNativeBridge::showAidOpengingAd();
    moveToGame();
    return;
  }
  if (tick > kLastAdTick) moveToGame();  // stops the timer too
}

void SplashLayer::moveToGame() {
  if (routed_) return;
  // Set before routing, so a further call or tick returns at once.
  routed_ = true;
  unschedule(&SplashLayer::checkAidAd);
  AdNativeBridge::showBannerAd();
  if (UserDefaultManager::isFirstLaunch()) {
    SceneRoutes::splashToStory();
  } else {
    SceneRoutes::splashToHome();
  }
}
