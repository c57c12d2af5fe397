#pragma once
// The scene of one adventure: its illustration, title, description and survival chance, with
// "go" and "cancel". Opening the screen spends one adventure point, whatever the player does
// next. Go marks the adventure as set off on (saved) and plays the adventure cut-in; when its
// flash has ended the survival draw decides: the success screen (1.0 s fade through white), or
// the death recorded, the sudden-death sequence over the window's canvas, and the result screen
// (2.5 s fade through black) on the first touch to end after it. Cancel asks through alert tag 5
// whether to give up (the point stays spent) and return home (1.0 s turning-off tiles).
// Bubbles rise over the background, two a second on average, until the scene is left.
//
// Touches: a touch that begins while the cut-in shows goes to the cut-in; a touch that ends after
// the sudden-death sequence has finished opens the result. The buttons are a menu (they claim
// their own touches).
//
// Layout: the 640 x 1136 window; M is the panel "event_bg_popup_main-hd.png" centred at
// (320, 568), I the adventure's illustration hanging 10 below M's top edge.
#include "adventure/EventCutInDelegate.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "master/EventModel.h"
#include "sequences/DeathSuddenlyDelegate.h"
#include "ui/BaseLayer.h"

class EventCutinLayer;
class DeathSuddenlyLayer;

class EventLayer : public BaseLayer, public EventCutInDelegate, public DeathSuddenlyDelegate {
 public:
  /// Alert tag of the give-up question.
  static constexpr int kBackAlertTag = 5;
  /// Drawing orders: the cut-in over the panel, the sudden death over the cut-in (both under the
  /// letterbox bars).
  static constexpr int kCutinZOrder = 100;
  static constexpr int kDeathZOrder = 200;
  /// Seconds between two bubble draws; one draw in kBubbleOdds adds a bubble.
  static constexpr float kBubbleSeconds = 0.1f;
  static constexpr unsigned kBubbleOdds = 5;

  /// A new autoreleased scene holding a new screen for `event`; null when it cannot be built
  /// (then no point is spent).
  static engine::Scene* sceneWithEvent(EventModel* event);
  /// A new autoreleased screen for `event` (spends the point); null on failure.
  static EventLayer* create(EventModel* event);
  explicit EventLayer(EventModel* event);
  ~EventLayer() override;
  bool init() override;
  /// Input, the alert observer, the background, the view, the flags, the adventure music.
  bool initWithEvent(EventModel* event);
  /// The panel, the illustration, the title, the description, the point spent, the buttons, the
  /// survival chance, the bubble timer and the screen view.
  void initViewWithEventID(int id);

  /// Every 0.1 s: one draw in five adds a bubble to the background.
  void randomEvent(float dt);
  void addBubble();
  /// One adventure point spent (saved; starts the recovery clock when it was stopped).
  void reduceEventPoint();
  /// The adventure is marked as set off on (saved).
  void changeEventStatus();
  /// Go: the go sound, the status saved, the cut-in.
  void clickYesBtn(engine::Ref* sender);
  /// Cancel: the OK sound and the give-up question.
  void clickNoBtn(engine::Ref* sender);
  void showBackAlert();
  /// "NotifAlertCallback": the second button ("ぼうけんをやめる") goes home; the first does nothing.
  void eventEnd(const engine::Notification& notification);
  /// The quit sound, the main music and the home scene. Only the first call routes.
  void backToGameLayer();
  /// Both buttons disabled, the cut-in added with this screen as its delegate.
  void showCutIn();
  void disableMenu();

  void didFinishCutIn(EventCutinLayer* cutin) override;
  void didFinishDeathSuddenly(DeathSuddenlyLayer* layer) override;

  void onTouchesBegan(const engine::TouchList& touches) override;
  void onTouchesEnded(const engine::TouchList& touches) override;

  EventModel* getEvent() const { return event_.get(); }
  engine::Sprite* getBackground() const { return background_.get(); }
  engine::Sprite* getPanel() const { return panel_.get(); }
  engine::Menu* getMenu() const { return menu_.get(); }
  engine::MenuItem* getGoButton() const { return goButton_.get(); }
  engine::MenuItem* getCancelButton() const { return cancelButton_.get(); }
  engine::Node* getChanceLabel() const { return chanceLabel_.get(); }
  EventCutinLayer* getCutin() const { return cutin_.get(); }
  DeathSuddenlyLayer* getDeathSuddenly() const { return deathSuddenly_.get(); }
  bool isCutInShown() const { return isCutIn_; }
  bool isDeathFinished() const { return isDeathFinished_; }

 private:
  // Replaces the running scene once (later calls do nothing).
  void leaveFor(engine::Scene* next);

  // Held: a new generation refreshes the catalogue's lists while this screen still shows it.
  engine::RefPtr<EventModel> event_;
  engine::Size canvas_;
  engine::RefPtr<engine::Sprite> background_;
  engine::RefPtr<engine::Sprite> panel_;
  engine::RefPtr<engine::Menu> menu_;
  engine::RefPtr<engine::MenuItem> goButton_;
  engine::RefPtr<engine::MenuItem> cancelButton_;
  engine::RefPtr<engine::Node> chanceLabel_;
  engine::RefPtr<EventCutinLayer> cutin_;
  engine::RefPtr<DeathSuddenlyLayer> deathSuddenly_;
  bool isCutIn_ = false;
  bool isDeathFinished_ = false;
  bool leaving_ = false;
};
