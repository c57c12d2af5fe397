#pragma once
// The wait-for-points popup of the adventure tab (no point left): "ぼうけんポイントがありません。",
// the recovery countdown, a pass-the-time button that opens the offer walls (the popup stays)
// and a close button that tells the delegate. See EventPopupBase for the frame and countdown.
#include "adventure/BuyEventPointModalDelegate.h"
#include "adventure/EventPopupBase.h"
#include "engine/menu.h"

class BuyEventPointModal : public EventPopupBase {
 public:
  /// Tags of the two buttons, told apart by clickEventBtn.
  static constexpr int kKillTimeTag = 1;
  static constexpr int kCloseTag = 2;

  /// A new autoreleased popup, not yet shown; null on failure.
  static BuyEventPointModal* create();
  ~BuyEventPointModal() override;

  /// Observes the countdown, adds itself to `layer` above everything, dims, builds.
  void showAlert(engine::Node* layer);
  void initView();
  /// Tag 1: showAd(), the popup stays. Tag 2: cancel sound, close animation, the delegate told.
  void clickEventBtn(engine::Ref* sender);
  /// The offer wall of AdManager's draw, then the interstitial.
  void showAd();

  void setDelegate(BuyEventPointModalDelegate* delegate) { delegate_ = delegate; }
  engine::Menu* getKillTimeMenu() const { return killTimeMenu_.get(); }
  engine::Menu* getCloseMenu() const { return closeMenu_.get(); }

 private:
  BuyEventPointModalDelegate* delegate_ = nullptr;
  engine::RefPtr<engine::Menu> killTimeMenu_;
  engine::RefPtr<engine::Menu> closeMenu_;
};
