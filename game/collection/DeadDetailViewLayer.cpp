/*
 * Shows one entry of the death list in a popup with a share and a close button. init() builds the
 * layout with the pictures of id 1, and openDetailDeadViewWithDeathIndex() then fills in the
 * chosen entry and keeps its id in deathId_. The share text is made from that id, so an entry has
 * to be opened before sharing. The buttons change nothing here: they pass the press to delegate_,
 * and do nothing when there is none.
 */
#include "collection/DeadDetailViewLayer.h"

#include "collection/CollectionLabels.h"
#include "engine/director.h"
#include "engine/texture.h"
#include "master/DeathList.h"
#include "master/MasterFile.h"
#include "share/ShareTextFormat.h"
#include "share/ShareTextManager.h"
#include "ui/Fonts.h"

namespace {

// Centres in design units; x at the window's middle.
constexpr const char* kFrameImage = "bg_popup_dead_l-hd.png";
constexpr float kFrameY = 620;
constexpr float kTitleY = 960;
constexpr float kPictureY = 782;
constexpr float kDescriptionY = 524;
constexpr float kShareY = 384;
constexpr float kCloseY = 272;
// The description's font size and box, and its brown.
constexpr float kDescriptionFontSize = 24;
// Centred at y 524, the 178-high box spans 435 to 613, which keeps the text above the share
// button's centre at 384.
constexpr engine::Size kDescriptionBox{390, 178};
constexpr engine::Color3B kDescriptionColor{118, 59, 0};

std::string titleImage(int id) { return "title_dead_result_" + std::to_string(id) + "-hd.png"; }
std::string pictureImage(int id) { return "img_dead_result_" + std::to_string(id) + "-hd.png"; }

}  // namespace

bool DeadDetailViewLayer::init() {
  if (!engine::Layer::init()) return false;
  const float midX = engine::Director::instance().getWinSize().width / 2;
  if (engine::Sprite* frame = engine::Sprite::create(kFrameImage)) {
    frame->setPosition(midX, kFrameY);
    addChild(frame);
  }
  // The sprite stays null if its picture is missing, so later code has to check it before use.
  title_ = engine::Sprite::create(titleImage(1));
  if (title_) {
    title_->setPosition(midX, kTitleY);
    addChild(title_);
  }
  picture_ = engine::Sprite::create(pictureImage(1));
  if (picture_) {
    picture_->setPosition(midX, kPictureY);
    addChild(picture_);
  }
  description_ = engine::LabelTTF::create("", ui::kPixelFont, kDescriptionFontSize, kDescriptionBox,
                                          engine::TextHAlignment::Left, engine::TextVAlignment::Top);
  description_->setColor(kDescriptionColor);
  description_->setPosition(midX, kDescriptionY);
  addChild(description_);
  // Either menu can be null when a button picture is missing; the popup is still built without it.
  shareMenu_ = collection::addCentredButton(this, "button_share_android.png", "button_share_android_on.png",
                                            kShareY, kButtonTouchPriority, [this] { share(); });
  closeMenu_ = collection::addCentredButton(this, "collection_button_close-hd.png",
                                            "collection_button_close_on-hd.png", kCloseY,
                                            kButtonTouchPriority, [this] { closeAction(); });
  return true;
}

void DeadDetailViewLayer::openDetailDeadViewWithDeathIndex(int index) {
  const engine::Value* entry = DeathList::sharedInstance()->getDicFromIndex(index);
  // An index without an entry leaves the popup and deathId_ as they were.
  if (!entry) return;
  if (description_) description_->setString(replaceString(MasterFile::textValue(*entry, "description")));
  // The index is only a place in the list, while pictures are named by id: an entry with id 3 uses
  // img_dead_result_3-hd.png.
  deathId_ = MasterFile::intValue(*entry, "id");
  collection::changePictureKeepingSize(picture_.get(), pictureImage(deathId_));
  // Titles differ in width: show the whole of each.
  if (title_) {
    // Unlike the picture, the title is not rescaled to its old box. If the new texture is missing,
    // the old title stays.
    if (engine::Texture* texture = engine::TextureCache::instance().addImage(titleImage(deathId_))) {
      title_->setTexture(texture);
      title_->setTextureRect(engine::Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    }
  }
}

std::string DeadDetailViewLayer::getDeathDescFromDeathID(int id) {
  const engine::Value* entry = DeathList::sharedInstance()->getDicFromID(id);
  // An unknown id gives an empty description, not an error.
  return entry ? MasterFile::textValue(*entry, "description") : std::string();
}

// The label and the share text both pass through here, so their line breaks come out alike.
std::string DeadDetailViewLayer::replaceString(const std::string& text) { return MasterFile::unescapeLineBreaks(text); }

std::string DeadDetailViewLayer::getShareText() const {
  // The description is looked up again by id, so the text does not depend on the label.
  return ShareTextFormat::fill(ShareTextManager::sharedInstance()->getLibDeadShareText(),
                               {replaceString(getDeathDescFromDeathID(deathId_))});
}

void DeadDetailViewLayer::share() {
  if (delegate_) delegate_->shareWithMessage(getShareText(), nullptr);
}

void DeadDetailViewLayer::closeAction() {
  if (delegate_) delegate_->closeDetailView();
}
