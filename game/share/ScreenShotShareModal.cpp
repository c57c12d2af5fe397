/*
 * Runs the screenshot popup from being put on a layer to its closing. A press on share or save
 * switches both buttons off, draws the capture into a PNG file and hands the path to the host; the
 * answer comes back as a notification whose handler switches the buttons on again. One test of
 * clock and point count is used twice: for the line chosen when the popup is built and for the
 * payment when a share is answered. After the close button, closed_ makes further presses do
 * nothing.
 */
#include "share/ScreenShotShareModal.h"

#include "engine/log.h"
#include "engine/seams.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "host/AlertNativeBridge.h"
#include "rules/TolpiManager.h"
#include "save/GameValues.h"
#include "save/UserDefaultManager.h"
#include "share/ImageForShare.h"
#include "share/ScreenShotNativeBridge.h"
#include "share/ShareTextManager.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

namespace {

// The container stands this far above the window centre.
constexpr float kContainerRaise = 40;
// The line: a box of these shares of the background, centred at these shares of it.
constexpr float kTextSize = 36;
constexpr float kTextBoxWidthShare = 0.9f;
constexpr float kTextBoxHeightShare = 0.7f;
constexpr float kTextXShare = 0.5f;
constexpr float kTextYShare = 0.6f;
constexpr const char* kPlainText = "トルピを自慢しよう！";
constexpr const char* kRewardText = "画面をシェアして\n冒険ポイントをゲット！";
// The share button at 33 % of the window's height, the close button at 15 %; the save text 270
// below the centre; the capture at the centre, a quarter of its size.
constexpr float kShareHeightShare = 0.33f;
constexpr float kCloseHeightShare = 0.15f;
constexpr float kSaveBelowCentre = 270;
constexpr float kSaveTextSize = 28;
constexpr float kImageScale = 0.25f;
// Drawing orders inside the container: the buttons and the capture over the background, the close
// button just above it.
constexpr int kFrontZOrder = 1000;
constexpr int kCloseZOrder = 2;
// Notice boxes need no answer.
constexpr int kNoticeTag = 9999;

int intOf(const engine::Notification& n, const char* key) { return engine::Value(n.get(key)).asInt(); }

}  // namespace

ScreenShotShareModal* ScreenShotShareModal::create() { return engine::create<ScreenShotShareModal>(); }

// A popup can be destroyed without its close button being pressed; the observers must go then too,
// since their lambdas hold a bare this.
ScreenShotShareModal::~ScreenShotShareModal() { stopObserving(); }

void ScreenShotShareModal::stopObserving() { engine::NotificationCenter::instance().removeAllObservers(this); }

void ScreenShotShareModal::showAlertOnLayer(engine::Node* layer, engine::Texture* image) {
  // container_ is filled while the content is built, so it doubles as the mark that the popup is
  // shown. A second call would stack a second set of content on the first.
  if (container_) {
    engine::logMessage(engine::LogLevel::Warn, "share", "the screenshot popup is shown once");
    return;
  }
  auto& centre = engine::NotificationCenter::instance();
  centre.addObserver(this, "NotifShareCallback", [this](const engine::Notification& n) { checkShereSocial(n); });
  centre.addObserver(this, "NotifSaveImage", [this](const engine::Notification& n) { resposeSaveToImage(n); });
  addToLayerAndDim(layer);
  initViewWithImage(image);
}

void ScreenShotShareModal::initViewWithImage(engine::Texture* image) {
  image_ = image;
  const engine::Size win = getWinSize();
  container_ = createContainer(kContainerRaise);

  engine::Sprite* background = engine::Sprite::create("screenshot_bg_popup-hd.png");
  if (!background) background = engine::Sprite::create();  // the buttons stay reachable without it
  background->setPosition(win.width / 2, win.height / 2);
  container_->addChild(background, 0, kBackgroundTag);
  // The line is a child of the background, so its box and place are measured in the background's
  // size. At 600 x 800 the box is 540 x 560 centred at (300, 480), and the text starts at its top
  // edge, at 760.
  const engine::Size bs = background->getContentSize();
  message_ = engine::LabelTTF::create(
      checkShereTime() ? kRewardText : kPlainText, ui::kPixelFont, kTextSize,
      engine::Size(bs.width * kTextBoxWidthShare, bs.height * kTextBoxHeightShare), engine::TextHAlignment::Center,
      engine::TextVAlignment::Top);
  if (message_) {
    message_->setColor(engine::Color3B::white());
    message_->setPosition(bs.width * kTextXShare, bs.height * kTextYShare);
    background->addChild(message_);
  }

  auto* share = engine::MenuItemImage::create("button_share_android.png", "button_share_android_on.png",
                                              [this](engine::Ref* sender) { clickShareButton(sender); });
  shareMenu_ = share ? engine::Menu::create({share}) : engine::Menu::create();
  if (share) share->setPosition(0, 0);
  shareMenu_->setPosition(win.width / 2, win.height * kShareHeightShare);
  container_->addChild(shareMenu_, kFrontZOrder, kShareMenuTag);

  if (image_) {
    if (engine::Sprite* picture = engine::Sprite::createWithTexture(image_)) {
      picture->setPosition(win.width / 2, win.height / 2);
      picture->setScale(kImageScale);
      container_->addChild(picture, kFrontZOrder);
    }
  }

  engine::MenuItemLabel* save = nullptr;
  if (engine::LabelTTF* text = engine::LabelTTF::create("保存する", ui::kPixelFont, kSaveTextSize)) {
    text->setColor(engine::Color3B::white());
    save = engine::MenuItemLabel::create(text, [this](engine::Ref*) { saveToPhotoImage(); });
  }
  saveMenu_ = save ? engine::Menu::create({save}) : engine::Menu::create();
  if (save) save->setPosition(0, 0);
  saveMenu_->setPosition(win.width / 2, win.height / 2 - kSaveBelowCentre);
  container_->addChild(saveMenu_, kFrontZOrder, kSaveMenuTag);

  auto* close = engine::MenuItemImage::create("button_close-hd.png", "button_close_on-hd.png",
                                              [this](engine::Ref* sender) { clickCancelBtn(sender); });
  closeMenu_ = close ? engine::Menu::create({close}) : engine::Menu::create();
  if (close) close->setPosition(0, 0);
  closeMenu_->setPosition(win.width / 2, win.height * kCloseHeightShare);
  container_->addChild(closeMenu_, kCloseZOrder);

  growInContainer(container_);
}

// With the last paid share at 1000000 this is false up to 1086399 and can be true from 1086400.
// Both values are read anew on each call, so the answer may change while the popup is open.
bool ScreenShotShareModal::checkShereTime() {
  const int64_t since = engine::Clock::get().now() - UserDefaultManager::getLastShareTime();
  return since >= kRewardIntervalSeconds && TolpiManager::getInstance()->getEventPoint() < GameValues::kMaxEventPoint;
}

void ScreenShotShareModal::setTouchBtn(bool enabled) {
  if (shareMenu_) shareMenu_->setEnabled(enabled);
  if (saveMenu_) saveMenu_->setEnabled(enabled);
}

// getImageFromCCSprite moves the sprite it draws and wants one outside a tree, so a fresh sprite
// is made; the one in the container is also scaled down to a quarter.
std::string ScreenShotShareModal::sharePicture() {
  if (!image_) return "";
  return ImageForShare::getImageFromCCSprite(engine::Sprite::createWithTexture(image_));
}

void ScreenShotShareModal::clickShareButton(engine::Ref*) {
  if (closed_) return;
  // Off before the file is made, so that a second press cannot start another share while one waits
  // for its answer.
  setTouchBtn(false);
  const std::string path = sharePicture();
  // An empty path counts as no file, so a failed picture takes the branch that gives the buttons
  // back itself: without a share no answer would come to do it.
  if (ScreenShotNativeBridge::hasFileExists(path)) {
    ScreenShotNativeBridge::shareToSNS(ShareTextManager::sharedInstance()->getScreenshotShareText(), path);
  } else {
    engine::logMessage(engine::LogLevel::Warn, "share", "no share picture: the share is not started");
    setTouchBtn(true);
  }
}

void ScreenShotShareModal::saveToPhotoImage() {
  if (closed_) return;
  setTouchBtn(false);
  const std::string path = sharePicture();
  if (path.empty()) {
    // Nothing to hand over: the same answer as a save the host could not do.
    setTouchBtn(true);
    AlertNativeBridge::showAlert(kNoticeTag, "写真の保存", "保存に失敗しました。再度お試しください。", "OK");
    return;
  }
  ScreenShotNativeBridge::saveToImage(path);
}

void ScreenShotShareModal::checkShereSocial(const engine::Notification& notification) {
  // Done before the result is read, so a cancelled or unpaid share frees the buttons too.
  setTouchBtn(true);
  const int result = intOf(notification, "result");
  // Tested again, not taken from the line on show. Because the points are below the maximum here,
  // adding one cannot pass it.
  if (!checkShereTime() || result != kShareCompleted) return;
  TolpiManager* tolpi = TolpiManager::getInstance();
  tolpi->setEventPoint(tolpi->getEventPoint() + 1);
  tolpi->saveEventPoint();
  // Starts the next waiting time; without it each completed share would pay until the points are
  // full.
  UserDefaultManager::setLastShareTime();
  engine::logMessage(engine::LogLevel::Info, "share", "screenshot shared: one adventure point paid");
  AlertNativeBridge::showAlert(kNoticeTag, "冒険ポイントゲット！", "冒険ポイントが１回復しました！", "OK");
}

void ScreenShotShareModal::resposeSaveToImage(const engine::Notification& notification) {
  setTouchBtn(true);
  const bool saved = intOf(notification, "response") == kSaveDone;
  AlertNativeBridge::showAlert(kNoticeTag, "写真の保存",
                               saved ? "保存が完了しました。" : "保存に失敗しました。再度お試しください。", "OK");
}

void ScreenShotShareModal::clickCancelBtn(engine::Ref*) {
  if (closed_) return;
  closed_ = true;
  SoundManager::playSECancel();
  // Before the shrinking starts: an answer that arrives later no longer reaches this popup, so it
  // neither pays nor opens a box.
  stopObserving();
  setTouchBtn(false);
  if (closeMenu_) closeMenu_->setEnabled(false);
  engine::NotificationCenter::instance().post(kClosedNotification);
  closeAlert(container_, this);
}
