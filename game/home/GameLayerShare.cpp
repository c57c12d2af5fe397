// GameLayer: the camera's capture and its popup, and the game-services popup of the ranking
// button. Both popups pause the screen while they show.
#include "engine/log.h"
#include "home/GameLayer.h"
#include "host/AlertNativeBridge.h"
#include "host/GoogleGameModal.h"
#include "share/ScreenShot.h"
#include "share/ScreenShotShareModal.h"
#include "sound/SoundManager.h"

namespace {

// Notice boxes need no answer.
constexpr int kNoticeTag = 9999;

}  // namespace

void GameLayer::flashScreenWithBlock() { flashScreen(); }

void GameLayer::openScreenShotShareModal() {
  pauseGameActions();
  SoundManager::playSECamera();
  // The capture comes before the flash, so the picture shows the screen and not the white.
  const std::string path = ScreenShot::setScreeShotPath();
  flashScreenWithBlock();
  if (path.empty()) {
    // Without a capture there is nothing to show or share: say so and play on.
    AlertNativeBridge::showAlert(kNoticeTag, "スクリーンショット", "画面を保存できませんでした。", "OK");
    resumeGameActions();
    return;
  }
  ScreenShotShareModal* modal = ScreenShotShareModal::create();
  if (!modal) {
    resumeGameActions();
    return;
  }
  modal->showAlertOnLayer(this, ScreenShot::getScreenShotImage(path));
}

void GameLayer::didCloseSSModal() {
  resumeGameActions();
  if (bottomMenu) bottomMenu->setBadge();
}

void GameLayer::showGoogleGameModal() {
  GoogleGameModal* modal = GoogleGameModal::create();
  if (!modal) return;
  pauseGameActions();
  modal->setDelegate(this);
  modal->showAlert(this);
}

void GameLayer::didClosedGoogleGameModalPopup() { resumeGameActions(); }
