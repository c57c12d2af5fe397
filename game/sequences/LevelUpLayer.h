#pragma once
// The evolution cut-in over the home screen: three typed pages ("おや・・・？", "とるぴの・・・・",
// "様子が・・・！！！！！！") over pictures of the rank being left, a white flash that clears the
// panel, then, once the owner has played the creature's evolution, a congratulation box.
//
// It takes no touches: the owner forwards every tap to proceedCutIn while the pages show.
// Timing: one character every Typewriter::kStepSeconds; the tap after the complete third page
// starts the flash, kFlashFadeSeconds in and kFlashFadeSeconds out (0.6 s), after which the
// panel, picture, arrow and text are gone and the delegate is told, once. Every tap that does
// not complete a typing page plays the cut-in sound, also after the flash has begun.
//
// Layout: the 640 x 960 home canvas, origin at the layer's bottom left; panel centred at
// (320, 480), picture at (320, 620), text box from (40, 420) down; the closing box sits on the
// stage's bottom edge.
#include <string>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "sequences/LevelUpLayerDelegate.h"
#include "ui/Typewriter.h"

class LevelUpLayer : public engine::Layer {
 public:
  /// Pages shown before the flash.
  static constexpr int kPageCount = 3;
  /// Seconds of each half of the flash (fade in, fade out).
  static constexpr float kFlashFadeSeconds = 0.3f;
  /// The congratulation of the closing box.
  static constexpr const char* kTextBoxText = "おめでとう！\nレベルアップ！！";

  /// A new autoreleased cut-in at page 1 over `stage` (the home screen's stage background, not
  /// owned), showing the pictures of `level` (the rank being left); null when it cannot be
  /// built. The owner sets the delegate and adds it at ui::kSequenceZOrder.
  static LevelUpLayer* initWithStage(engine::Sprite* stage, int level);
  LevelUpLayer(engine::Sprite* stage, int level);
  ~LevelUpLayer() override;
  bool init() override;

  /// The owner's tap (see the header comment).
  void proceedCutIn();
  /// Once the creature's evolution has played: the dim goes and the closing box shows. Only
  /// the first call does anything; the owner removes the layer on the next tap.
  void showTextBox();

  void setDelegate(LevelUpLayerDelegate* delegate) { delegate_ = delegate; }
  LevelUpLayerDelegate* getDelegate() const { return delegate_; }

  /// 1..3 while pages show, 4 once the flash has begun, counting on with later taps.
  int getPage() const { return typewriter_ ? typewriter_->getPage() : 1; }
  /// The rank whose pictures show (given at creation).
  int getLevel() const { return level_; }
  /// The typed text; kept (off the layer once the flash has cleared the panel) so later taps
  /// still count.
  Typewriter* getTypewriter() const { return typewriter_.get(); }
  /// Parts, for the owner and tests; each null once removed (or when its picture is missing).
  engine::Sprite* getPanel() const { return panel_.get(); }
  engine::Sprite* getPicture() const { return picture_.get(); }
  engine::Sprite* getOverlay() const { return overlay_.get(); }
  engine::Sprite* getTextBox() const { return textBox_.get(); }
  /// True once the flash has ended and the delegate was told.
  bool isFlashDone() const { return flashDone_; }

  /// The picture of a page: "img_cutin_<level>_<page>-hd.png".
  static std::string pictureName(int level, int page);

 private:
  void showCutIn();
  void showWhiteout();
  void removeWhiteout(engine::Node* whiteout);
  void removeCutin();

  engine::RefPtr<engine::Sprite> stage_;
  int level_;
  engine::RefPtr<engine::Sprite> overlay_, panel_, picture_, arrow_, textBox_;
  engine::RefPtr<Typewriter> typewriter_;
  bool flashDone_ = false;
  LevelUpLayerDelegate* delegate_ = nullptr;
};
