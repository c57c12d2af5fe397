#pragma once
// The panel at the top of the home screen: generation, rank name, weight, MP, the weight bar
// towards the next rank, and the four top buttons. Every weight gain lands here
// (increaseProgress), which saves it, moves the bar and decides what the end of a rank brings.
// Pending bonus weight is fed into the bar in whole steps, one per frame.
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "home/StatusLayerDelegate.h"

class StatusLayer : public engine::Layer {
 public:
  /// Button tags.
  static constexpr int kLobiTag = 32965;
  static constexpr int kRankingTag = 32964;
  static constexpr int kCameraTag = 32963;
  static constexpr int kSettingsTag = 32962;

  /// A new autoreleased status bar laid out over `stage` (the home screen's stage background,
  /// centred at (320, 530)); null if building fails. The owner sets the delegate.
  static StatusLayer* initWithStage(engine::Sprite* stage);
  /// Use initWithStage(); public so the engine's creation helper can construct it.
  StatusLayer() = default;

  /// setMp, setWeight, setGeneration, setRankName.
  void refresh();
  /// The MP label from TolpiManager.
  void setMp();
  /// Text = mp + "pt", shrunk to fit 120 units.
  void setMPLabel(int mp);
  /// The weight label from TolpiManager.
  void setWeight();
  /// Text = the current weight text ("12.3"), shrunk to fit 120 units.
  void setWeightLabel(int weight);
  /// Text = the generation, shrunk to fit 40 units.
  void setGeneration();
  /// Text = the rank name of the current level, shrunk to fit 80 units.
  void setRankName();

  /// Adds `weight` (hundredths of a kilogram) to the creature, saved; moves the bar; checks the
  /// end of the rank; records the heaviest weight.
  void increaseProgress(int weight);
  /// At the end of a rank (not the top one): stops the bonus feeding, then the life choice, else
  /// death of old age, else a rank-up (delegate told after the rank and its MP are saved).
  void checkLevelUp();
  /// After a rank-up: the MP label shows the new balance.
  void levelupReqWeight();
  /// Starts feeding the pending bonus weight when there is any.
  void checkBonus();
  /// Feeds `total` into the bar: total / 200 per frame, at least 5.
  void bonusWithWeight(int total);
  /// Forgets the feeding (a death).
  void resetBonusData();
  /// Enables or disables every button.
  void modifyMenu(bool enabled);
  /// The buttons' handler, by tag.
  void clickBtn(engine::Ref* sender);

  void setDelegate(StatusLayerDelegate* delegate) { delegate_ = delegate; }
  StatusLayerDelegate* getDelegate() const { return delegate_; }

  /// Parts, for the owner and for tests.
  engine::LabelTTF* getRankLabel() const { return rankLabel_; }
  engine::LabelTTF* getGenerationLabel() const { return generationLabel_; }
  engine::LabelTTF* getWeightLabel() const { return weightLabel_; }
  engine::LabelTTF* getMpLabel() const { return mpLabel_; }
  engine::ProgressTimer* getWeightBar() const { return weightBar_; }
  engine::Menu* getButtonMenu() const { return menu_; }
  int getBonusDone() const { return bonusDone_; }
  int getBonusTotal() const { return bonusTotal_; }
  int getBonusStep() const { return bonusStep_; }
  /// True while a feeding runs (its per-frame step is scheduled).
  bool isFeeding() const;

  /// Leaving the screen stops a feeding and keeps what was not fed (of a feeding still running or
  /// cut short by a rank end) as pending bonus weight, saved.
  void onExit() override;

 private:
  bool build(engine::Sprite* stage);
  void feedStep(float dt);
  void stopFeeding();
  engine::LabelTTF* addLabel(const char* text, float size, engine::Vec2 position, engine::Color3B color);

  engine::RefPtr<engine::Sprite> stage_;
  engine::RefPtr<engine::LabelTTF> rankLabel_, generationLabel_, weightLabel_, mpLabel_;
  engine::RefPtr<engine::ProgressTimer> weightBar_;
  engine::RefPtr<engine::Menu> menu_;
  int bonusDone_ = 0;
  int bonusTotal_ = 0;
  int bonusStep_ = 0;
  StatusLayerDelegate* delegate_ = nullptr;
};
