/*
 * Shows one rank in a popup and shares it. init builds the parts with empty texts and a first
 * picture; initTolpiData then fills them from a rank entry and keeps its id, from which the
 * picture's file name and the share text are made. Closing is left to the delegate, while sharing
 * is done here: a screenshot is taken and handed on with the text.
 */
#include "collection/ScaleDetailView.h"

#include <algorithm>

#include "collection/CollectionLabels.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "master/MasterFile.h"
#include "master/TolpiList.h"
#include "share/ScreenShot.h"
#include "share/ScreenShotNativeBridge.h"
#include "share/ShareTextFormat.h"
#include "share/ShareTextManager.h"
#include "ui/Fonts.h"

namespace {

constexpr const char* kOverlayImage = "bg_overlay-hd.png";
constexpr const char* kFrameImage = "collection_bg_popup-hd.png";
// Centres in design units; x at the window's middle.
constexpr float kTitleY = 828;
// At this height the 210-high picture box spans 583 to 793, just above the description box, whose
// top is 492 + 178 / 2 = 581.
constexpr float kPictureY = 688;
constexpr float kDescriptionY = 492;
constexpr float kCloseY = 336;
constexpr float kShareY = 224;
constexpr float kTitleFontSize = 36;
constexpr float kDescriptionFontSize = 24;
constexpr engine::Size kDescriptionBox{390, 178};
// Brown on the popup's light frame, as the death collection's popup.
constexpr engine::Color3B kTextColor{118, 59, 0};

std::string pictureImage(int id) { return "tolpi_" + std::to_string(id) + "@2x.png"; }

}  // namespace

bool ScaleDetailView::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance().getWinSize();
  const float midX = win.width / 2;
  if (engine::Sprite* overlay = engine::Sprite::create(kOverlayImage)) {
    overlay->setPosition(midX, win.height / 2);
    const float height = overlay->getContentSize().height;
    // Stretched in height only: a 960-high picture in a 1136-high window gets about 1.18. The test
    // avoids dividing by zero.
    if (height > 0) overlay->setScaleY(win.height / height);
    addChild(overlay);
  }
  if (engine::Sprite* frame = engine::Sprite::create(kFrameImage)) {
    frame->setPosition(midX, win.height / 2);
    addChild(frame);
  }
  title_ = engine::LabelTTF::create("", ui::kPixelFont, kTitleFontSize);
  title_->setColor(kTextColor);
  title_->setPosition(midX, kTitleY);
  addChild(title_);
  // Picture 1 just gives the sprite something to start with until initTolpiData swaps the texture.
  // If it cannot be loaded there is no sprite, and the popup stays without a picture.
  picture_ = engine::Sprite::create(pictureImage(1));
  if (picture_) {
    picture_->setPosition(midX, kPictureY);
    addChild(picture_);
  }
  description_ = engine::LabelTTF::create("", ui::kPixelFont, kDescriptionFontSize, kDescriptionBox,
                                          engine::TextHAlignment::Left, engine::TextVAlignment::Top);
  description_->setColor(kTextColor);
  description_->setPosition(midX, kDescriptionY);
  addChild(description_);
  closeMenu_ = collection::addCentredButton(this, "collection_button_close-hd.png",
                                            "collection_button_close_on-hd.png", kCloseY,
                                            kButtonTouchPriority, [this] { closeAction(); });
  shareMenu_ = collection::addCentredButton(this, "button_share_android.png", "button_share_android_on.png",
                                            kShareY, kButtonTouchPriority, [this] { share(); });
  return true;
}

float ScaleDetailView::pictureScale(engine::Size picture) {
  if (picture.width <= 0 || picture.height <= 0) return 1;
  if (picture.width < kPictureBoxWidth && picture.height < kPictureBoxHeight) return 1;
  // The smaller ratio makes both sides fit: 660 x 210 gives min(0.5, 1) = 0.5, so 330 x 105. At
  // least one side has reached its limit here, so the result is at most 1 and nothing is enlarged.
  return std::min(kPictureBoxWidth / picture.width, kPictureBoxHeight / picture.height);
}

void ScaleDetailView::initTolpiData(const engine::Value& entry) {
  if (title_) title_->setString(MasterFile::textValue(entry, "title"));
  if (description_) description_->setString(MasterFile::textValue(entry, "description"));
  // Set before the early return, so the share text names the right rank even without a picture
  // sprite.
  rankId_ = MasterFile::intValue(entry, "id");
  if (!picture_) return;
  // The whole picture, whatever its size, then scaled into the box.
  if (engine::Texture* texture = engine::TextureCache::instance().addImage(pictureImage(rankId_))) {
    const engine::Size size = texture->getContentSize();
    picture_->setTexture(texture);
    picture_->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    picture_->setScale(pictureScale(size));
  } else {
    // With no texture for this rank, the sprite keeps its earlier picture and scale.
    engine::logf(engine::LogLevel::Warn, "collection", "picture %s is missing", pictureImage(rankId_).c_str());
  }
}

std::string ScaleDetailView::getShareText() const {
  // For rank id 3 this is ランク3: followed by the rank's name, passed as the one value that fills
  // the share text.
  const std::string rank =
      "ランク" + std::to_string(rankId_) + ":" + TolpiList::getInstance()->getRankNameFromLevel(rankId_);
  return ShareTextFormat::fill(ShareTextManager::sharedInstance()->getLibTolpiShareText(), {rank});
}

void ScaleDetailView::share() {
  // A capture of the whole screen with the popup open; nothing is shared when the host cannot see it.
  const std::string path = ScreenShot::setScreeShotPath();
  if (!ScreenShotNativeBridge::hasFileExists(path)) {
    engine::logMessage(engine::LogLevel::Warn, "collection", "share: no screenshot of the evolution collection, nothing shared");
    return;
  }
  ScreenShotNativeBridge::shareToSNS(getShareText(), path);
}

void ScaleDetailView::closeAction() {
  // Hiding is the owner's job, since it also has to switch its own buttons back on.
  if (delegate_) delegate_->closeDetailView();
}
