#pragma once
// The food-death cut-in: a panel with a picture of the creature, the food it has just eaten and
// three typed pages ("あれ・・・？", "なんか・・・・", "おかしい・・・！！！！！！"). The owner
// forwards every tap to proceedCutIn: a tap on a typing page shows it whole; a tap on a complete
// page plays the cut-in sound and turns to the next page (new picture, typing again); after the
// third page a white flash fades in and out (0.3 s each) and the delegate hears didFinishCutIn,
// once. Taps during and after the flash only play the sound. The layer takes no touches itself.
//
// Layout: the 640 x 960 canvas, origin at the layer's bottom-left corner (the home screen's).
#include <string>

#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "master/FoodModel.h"
#include "sequences/CutInLayerDelegate.h"
#include "ui/Typewriter.h"

class CutInLayer : public engine::LayerColor {
 public:
  /// Pages typed before the flash.
  static constexpr int kPageCount = 3;
  /// Seconds of each half of the white flash.
  static constexpr float kFlashHalfSeconds = 0.3f;

  /// A new autoreleased cut-in for `food` (not owned; its picture is taken now), or null when it
  /// cannot be built. The caller sets the delegate and adds the layer (z 30 on the home screen).
  static CutInLayer* initWithFood(FoodModel* food);
  explicit CutInLayer(FoodModel* food);
  ~CutInLayer() override;
  /// Transparent layer, then showCutIn.
  bool init() override;

  /// The owner's tap (see the header comment).
  void proceedCutIn();

  /// Builds the overlay, the panel, the creature's picture, the arrow, the food box, the food and
  /// the typewriter of the three pages (typing starts once the layer runs).
  void showCutIn();
  /// The end of the white flash: removes it and tells the delegate.
  void removeWhiteout(engine::Node* node);

  void setDelegate(CutInLayerDelegate* delegate) { delegate_ = delegate; }
  /// 1 to 3 while the pages show; 4 from the start of the flash (later taps count on).
  int getPage() const { return typewriter_ ? typewriter_->getPage() : 1; }
  Typewriter* getTypewriter() const { return typewriter_; }
  engine::Sprite* getPicture() const { return picture_; }
  engine::Node* getArrow() const { return arrow_; }
  /// The flash while it shows, else null.
  engine::Node* getWhiteout() const { return whiteout_; }

  /// The page texts, in order.
  static const std::string& pageText(int page);

 private:
  // Starts the flash (the typewriter's end of pages).
  void startWhiteout();
  // "img_cutin_<level>_<page>-hd.png" for the creature's current level.
  static std::string pictureName(int page);

  engine::RefPtr<FoodModel> food_;
  CutInLayerDelegate* delegate_ = nullptr;
  engine::RefPtr<Typewriter> typewriter_;
  engine::RefPtr<engine::Sprite> picture_;
  engine::RefPtr<engine::Node> arrow_;
  engine::RefPtr<engine::Node> whiteout_;
  bool flashStarted_ = false;
  bool told_ = false;
};
