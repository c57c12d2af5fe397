#pragma once
// The evolution collection's detail popup over a dimmed screen: the rank's title, picture and
// description, a close and a share button. A child of the screen, created once, shown and
// hidden by it. The picture shows at its own size when it fits the 330 x 210 box, else shrunk
// (keeping its proportions) to fit.
#include <string>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/value.h"

class ScaleDetailViewDelegate {
 public:
  virtual ~ScaleDetailViewDelegate() = default;
  /// The popup's close button was pressed.
  virtual void closeDetailView() = 0;
};

class ScaleDetailView : public engine::Layer {
 public:
  /// Touch priority of the popup's buttons: before the slots and the header.
  static constexpr int kButtonTouchPriority = -300;
  /// The box the rank picture must fit, design units.
  static constexpr float kPictureBoxWidth = 330;
  static constexpr float kPictureBoxHeight = 210;

  /// The popup.
  static ScaleDetailView* create() { return engine::create<ScaleDetailView>(); }
  bool init() override;

  void setDelegate(ScaleDetailViewDelegate* delegate) { delegate_ = delegate; }
  /// Fills the popup from one entry of the rank master file.
  void initTolpiData(const engine::Value& entry);
  /// The collection's share text naming the rank on show.
  std::string getShareText() const;
  /// Shares a screenshot of the screen with getShareText().
  void share();
  /// Tells the delegate the popup is to close.
  void closeAction();
  /// The scale that shows a picture of that size at its own size, or shrunk into the box.
  static float pictureScale(engine::Size picture);

  int getRankId() const { return rankId_; }
  engine::LabelTTF* getTitleLabel() const { return title_.get(); }
  engine::LabelTTF* getDescriptionLabel() const { return description_.get(); }
  engine::Sprite* getPicture() const { return picture_.get(); }
  engine::Menu* getCloseMenu() const { return closeMenu_.get(); }
  engine::Menu* getShareMenu() const { return shareMenu_.get(); }

 private:
  ScaleDetailViewDelegate* delegate_ = nullptr;  // the screen that owns this popup
  engine::RefPtr<engine::LabelTTF> title_;
  engine::RefPtr<engine::LabelTTF> description_;
  engine::RefPtr<engine::Sprite> picture_;
  engine::RefPtr<engine::Menu> closeMenu_;
  engine::RefPtr<engine::Menu> shareMenu_;
  int rankId_ = 0;
};
