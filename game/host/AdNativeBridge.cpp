/*
 * Passes each advertising request straight to the Host, keeping no state and not checking whether
 * an ad is already showing or loaded. The calls are independent of one another here, so any order
 * between them is up to the caller, as in AdManager::openWalls.
 */
#include "host/AdNativeBridge.h"

#include "engine/log.h"
#include "host/Host.h"

void AdNativeBridge::showBannerAd() {
  engine::logMessage(engine::LogLevel::Debug, "game", "========= showBannerAd");
  Host::get().showBannerAd();
}
void AdNativeBridge::hideBannerAd() { Host::get().hideBannerAd(); }
void AdNativeBridge::showGFIcon() { Host::get().showGFIcon(); }
void AdNativeBridge::hideGFIcon() { Host::get().hideGFIcon(); }
void AdNativeBridge::showPowerupAppliproBanner() { Host::get().showPowerupApplipromBanner(); }
void AdNativeBridge::hidePowerupAppliproBanner() { Host::get().hidePowerupApplipromBanner(); }
void AdNativeBridge::showLibAppliproBanner() { Host::get().showLibApplipromBanner(); }
void AdNativeBridge::hideLibAppliproBanner() { Host::get().hideLibApplipromBanner(); }
void AdNativeBridge::showApplipromotionAd() { Host::get().showApplipromotionWall(); }
// The Host calls this wall its GF view; the GF icon has separate calls.
void AdNativeBridge::showGFWallAd() { Host::get().showGFView(); }
void AdNativeBridge::showAidAd() { Host::get().showAidAd(); }
void AdNativeBridge::showAidOpengingAd() { Host::get().showAidOpeningAd(); }
void AdNativeBridge::showAidExitAd() { Host::get().showExitAidAd(); }
// The one call here that brings back an answer; the show calls don't consult it.
bool AdNativeBridge::checkAidLoaded() { return Host::get().checkAid(); }
