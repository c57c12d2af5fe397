#pragma once
// The home screen: the stage, the foods drifting in their band, the creature that darts to the
// foods the finger passed over and eats them, the status bar, the rising bubbles and the fever
// turtle. Its pause model (pauseGameActions / resumeGameActions) is what every popup and
// sequence over the home screen uses; those reach it through HomeScreen, never this header.
//
// One class over several files, by concern (each section below names the file that owns it):
//   GameLayer.cpp          building, the frame loop, touches, the pause model, foods and eating,
//                          the creature's motion, visibility
//   GameLayerGrowth.cpp    growth shown on the screen, evolution, the life choice, welcome back
//   GameLayerFever.cpp     the fever turtle and fever mode
//   GameLayerHazards.cpp   hazards, the food-death hand-off and the death routine
//   GameLayerShare.cpp     the screenshot popup and the game-services popup
//
// Layout: every position is on the 640 x 960 canvas (the stage background is centred at
// (320, 530)); foods and the creature choose their places in the band y 340..800.
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "home/BottomMenuDelegate.h"
#include "home/BottomMenuLayer.h"
#include "home/HomeScreen.h"
#include "home/StatusLayer.h"
#include "home/StatusLayerDelegate.h"
#include "home/TolpiObject.h"
#include "home/TolpiObjectDelegate.h"
#include "home/Turtle.h"
#include "host/GoogleGameModalDelegate.h"
#include "master/EventModel.h"
#include "master/FoodManager.h"
#include "master/FoodModel.h"
#include "sequences/CutInLayerDelegate.h"
#include "sequences/DeathSuddenlyDelegate.h"
#include "sequences/LevelUpLayerDelegate.h"
#include "ui/BaseLayer.h"
#include "ui/Layout.h"

class CutInLayer;
class CutinSuccessLayer;
class DeathSuddenlyLayer;

class GameLayer : public BaseLayer,
                  public HomeScreen,
                  public BottomMenuDelegate,
                  public LevelUpLayerDelegate,
                  public CutInLayerDelegate,
                  public TolpiObjectDelegate,
                  public StatusLayerDelegate,
                  public DeathSuddenlyDelegate,
                  public GoogleGameModalDelegate {
 public:
  /// Tag of the turtle's batch node.
  static constexpr int kTurtleTag = 200;
  /// Where a lifted finger "is": far off the screen, so nothing more is touched.
  static constexpr float kNoTouch = 5000;
  /// Seconds after the entry transition before the welcome back's celebration starts.
  static constexpr float kEventSuccessDelay = 0.5f;

  /// A new autoreleased scene holding one new home layer; null if the layer cannot be built.
  static engine::Scene* scene();
  /// A new autoreleased home layer (base layer, then initialize); null if building fails.
  static GameLayer* create();
  /// Use create(); public so the engine's creation helper can construct it.
  GameLayer();
  ~GameLayer() override;
  bool init() override;
  /// Builds the screen (see the steps in the source). False when the stage cannot be made.
  bool initialize();

  // ==== GameLayer.cpp =======================================================================

  // ---- pause model (HomeScreen) ----------------------------------------------------------
  /// Pauses this layer's timers and actions, the creature sprite and every food's batch node,
  /// and disables the status bar's buttons. Nothing when already paused.
  void pauseGameActions() override;
  /// Undoes pauseGameActions. Nothing when not paused.
  void resumeGameActions() override;
  bool isGamePaused() const override { return isPaused; }
  engine::Sprite* getStageBg() const override { return stageBg.get(); }
  TolpiObject* getTolpi() const override { return tolpi.get(); }
  /// A child node the pause model leaves running: one-shot steps that must happen while the
  /// screen is paused (the first-launch tutorial's delay) run on it.
  engine::Node* getUnpausedClock() const override { return unpausedClock_.get(); }
  engine::Node* getCanvas() override { return this; }

  // ---- foods -----------------------------------------------------------------------------
  /// Draws a food, builds its sprite and places it at random in the band (z 10).
  void addFood();
  /// Every 0.5 s: below the cap, one draw in spawnDivisor adds 1 or 2 foods (never past the cap).
  void increaseFood(float dt);
  /// maxFoodNum from the food-count level; spawnDivisor = trunc(150 / maxFoodNum).
  void setMaxFoodNum();
  /// Foods grown back while the app was away, added without checking the cap.
  void increaseFoodFromDate();
  /// Starts a drift: a pause of 1.50..3.49 s, then an eased glide of 4.00..7.99 s to a random
  /// place in the band; the food turns to face where it goes.
  void moveFood(FoodModel* food);
  /// The end of a drift (the next frame starts another).
  void stopMoveFood(FoodModel* food);
  void pauseFoodsActions();
  void resumeFoodsActions();

  // ---- touches ---------------------------------------------------------------------------
  /// True when `point` lies strictly within 40 units of `node`'s position on both axes.
  bool checkTouch(engine::Vec2 point, engine::Node* node) const;
  /// Marks the food swiped when the finger is on it and it is not already.
  void checkSwiped(engine::Vec2 point, FoodModel* food);
  /// Stops the food where it is, queues it for eating and pops it.
  void swiped(FoodModel* food);

  // ---- eating ----------------------------------------------------------------------------
  /// Starts the gulp of the oldest queued food unless the creature is eating: 0.6 s (0.3 s in
  /// fever) of wait, dart, wiggle and swallow, then eatDone.
  void eatFood();
  /// The food is gone: off the queue and the screen, the eating sound, then checkFoodDeath.
  void eatDone(FoodModel* food);
  /// Pays trunc(increase_weight x bonus) into the status bar and shows the "+%skg" label.
  void increaseWeight(FoodModel* food);

  // ---- the creature (its own motion) -----------------------------------------------------
  /// Builds the creature of the current level at (320, 480), batch node at z 12.
  void setTolpi();
  /// Every frame: when the creature is idle, starts a wander (pause 3..5 s, eased glide of
  /// 5..9 s to a random place in the band), tagged 100.
  void moveTolpi();
  void tolpiMoveDone();
  /// Jumps the creature to the middle of the stage (stopping its wander).
  void moveTolpiToCenter();
  void moveTolpiToCenterWithOffsetX(float dx, float dy);
  void moveTolpiCallback();
  /// The celebration bounce: pauses the screen, bounces the creature every 0.3 s and lets the
  /// status bar feed bonus weight meanwhile.
  void startTolpiBouncing();
  /// Every 0.3 s: one draw in ten adds a bubble.
  void randomEvent(float dt);
  /// A rising bubble at z 15 or z 5 (in front of or behind the foods), at random.
  void addBubble();

  // ---- screen parts ----------------------------------------------------------------------
  void initStatus();
  /// Builds the bottom menu (tabs, badge, point clock) with this layer as its delegate, z 20.
  void initBottomButtons();
  void refreshStatus();
  /// Removes `node` from its parent with clean-up.
  void removeObject(engine::Node* node);
  /// Pauses and shows the first-launch tutorial.
  void showTutorial();
  /// "NotifTutorialPopupStart": resumes.
  void tutorialStartClosed();
  /// "NotifBecomeActive": refresh, then the foods grown back while away.
  void didBecomeActive();

  // ---- delegate answers: pause requests, the status bar's buttons ------------------------
  void disableAllMenu() override;
  void enableAllMenu() override;
  void showMenu() override;
  void hideMenu() override;
  void didWeightUp() override;

  // ---- engine hooks ----------------------------------------------------------------------
  /// The frame update: creature wander, food drift and touch test, eating, eaten foods dropped.
  void update(float dt) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onTouchesBegan(const engine::TouchList& touches) override;
  void onTouchesMoved(const engine::TouchList& touches) override;
  void onTouchesEnded(const engine::TouchList& touches) override;
  void onTouchesCancelled(const engine::TouchList& touches) override;
  void keyBackClicked() override;

  // ---- state: canvas, stage, creature, foods, status bar, pause ---------------------------
  engine::Size designSize = ui::kCanvasSize;
  int foodAreaBottom = 340;
  int foodAreaTop = 800;
  engine::RefPtr<engine::Sprite> stageBg;
  engine::RefPtr<TolpiObject> tolpi;
  std::vector<engine::RefPtr<FoodModel>> foods;
  std::vector<engine::RefPtr<FoodModel>> swipedFoods;
  std::vector<engine::RefPtr<FoodModel>> eatenFoods;
  engine::Vec2 lastTouch{0, 0};
  FoodManager* foodManager = nullptr;
  int maxFoodNum = 0;
  int spawnDivisor = 5;
  engine::RefPtr<StatusLayer> statusLayer;
  engine::RefPtr<BottomMenuLayer> bottomMenu;
  bool isPaused = false;
  bool isTolpiTouchable = true;
  // Layers shown over the screen that a sequence may remove (the bottom menu, the cut-ins, the
  // sudden-death sequence) are held as engine::RefPtr<T> in the section of the file that shows
  // them, so a removed layer is never reached through a dangling pointer; GameLayer.cpp
  // includes their headers, since the destructor needs their complete types.

  // ==== GameLayerGrowth.cpp ==================================================================
  //
  // The evolution, in order (the screen paused and the creature untouchable from didLevelUp to
  // resumeFromLevelupCutin):
  //   didLevelUp -> levelUpTolpiWithLevel (the cut-in; taps go to LevelUpLayer::proceedCutIn)
  //   -> didFinishLevelupCutin (the creature centred) -> the creature's 4.2 s flash
  //   -> didFinishLevelupAnimation (screen flash, the new stage, the catalogues, the text box,
  //      the new idle animation) -> the next tap: resumeFromLevelupCutin (resume, "MP +n", bonus
  //      feeding) -> the first time the rank-up tutorial and then the unlock notice; later the
  //      rating request (levels 2 and 7 until accepted once; level 2 in fever excepted) or the
  //      fever-for-share offer.
  // The life choice takes the same cut-in, then between the cut-in and the flash: a 3 s white
  // fade with thunder, the creature up front, alert tag 7 (index 1: rank 8, else rank 11), and
  // 0.1 s later four 1 s white flashes with thunder (4 s); these delays run on the unpaused clock.

  // ---- growth shown on the screen --------------------------------------------------------
  /// "+<weight>kg" rising from above the creature (z 13).
  void weightUpAnimWithWeight(int weight);
  /// "MP +<mp>" rising towards the status bar's MP count from below it, never onto it (z 21).
  void mpUpAnimWithMP(int mp);
  /// A white flash over the stage background, gone in 0.5 s.
  void flashScreen();
  /// The stage background of the current level.
  void setStageBg();

  // ---- evolution -------------------------------------------------------------------------
  /// Status bar: the rank was raised. Pauses and starts the cut-in of the rank left.
  void didLevelUp() override;
  /// The evolution cut-in of `fromLevel` over the stage (z 30); the creature untouchable.
  void levelUpTolpiWithLevel(int fromLevel);
  /// The cut-in's flash ended: the creature to the centre, then its flash (or the life choice).
  void didFinishLevelupCutin(LevelUpLayer* layer) override;
  /// The creature's flash ended: the new rank shows; the next tap resumes.
  void didFinishLevelupAnimation(TolpiObject* tolpi) override;
  /// The tap after the evolution: play resumes, then the tutorial, a request or an offer.
  void resumeFromLevelupCutin();
  /// "NotifTutorialPopupRankup": resume, the tutorial seen, the unlock notice.
  void tutorialRankupClosed();
  /// Alert 9999: adventures and power-ups are open now (no answer needed).
  void showEventAndSkillUnlock();
  /// Alert 9: the rating request (the screen is not paused).
  void showRateAlert();
  /// The rating accepted: 200 MP the first time only, then the store page opens.
  void openStore();
  /// "NotifAlertCallback": the answers to alerts 7, 8 and 9 (see the source).
  void alertCallback(const engine::Notification& info);
  /// Shares the evolution result (the rank's picture and the level-up text); the host answers
  /// with "NotifShareCallback".
  void openShareView();

  // ---- the life choice -------------------------------------------------------------------
  /// Status bar: the rank ends in the life choice (the rank not raised yet).
  void alternateTolpiLife() override;
  /// A white layer fading in over 3 s with thunder, then lifeAnimCallback.
  void startAlternateLifeAnim();
  /// The creature up front (z 130) and centred 100 lower; the choice is asked.
  void lifeAnimCallback(engine::Node* layer);
  /// Pauses and shows alert tag 7.
  void showTolpiLifeSelectDialogWithNode(engine::Node* layer);
  /// 0.1 s after the answer: four white flashes with thunder (4 s), then lifeSelectedAnimCallback.
  void lifeSelectCallback();
  /// The creature back to z 12 and its evolution flash.
  void lifeSelectedAnimCallback(engine::Node* layer);

  /// Status bar: a bonus feeding has completed (ends the welcome back's celebration).
  void didFinishBonus() override;

  // ---- welcome back from a won adventure -------------------------------------------------
  /// A new autoreleased home scene built for the return from `event`'s success screen (the
  /// rewards are already paid): the status bar held, the creature in the middle, the rewards
  /// kept for the labels. Null on failure.
  static engine::Scene* sceneFromEventSuccess(EventModel* event);
  /// Sets isFromEventSuccess, holds the status bar's feeding, centres the creature and keeps
  /// trunc(reward weight x multiplier) and the reward MP.
  void initFromEventSuccess(EventModel* event);
  /// 0.5 s after the entry transition: the "+kg" and "MP +" labels, then the creature bounces
  /// while the bonus is fed (the screen paused). With nothing to feed it ends at once.
  void eventSuccessAnimation();
  /// After an evolution, bounces again while the celebration is still on.
  void checkIsSuccessAnimating();
  /// Stops the celebration's bouncing (an evolution interrupts it).
  void stopEventSuccessAnimation();
  /// The feeding has completed: the creature touchable again, the bouncing stopped, resumed.
  void eventSuccessAnimatinFinished();

  // ---- state ------------------------------------------------------------------------------
  engine::RefPtr<LevelUpLayer> levelUpLayer;
  bool isLevelUpCutIn = false;
  bool isLevelUpAnimDone = false;
  bool isAlternateLife = false;
  bool isFromEventSuccess = false;
  bool isEventSuccessAnimating = false;
  int eventRewardWeight = 0;
  int eventRewardMP = 0;

  // ==== GameLayerFever.cpp ===================================================================
  //
  // Every 5 s (paused with the screen) a draw of 8 in 100 sends the turtle across the stage
  // (8 s), unless a fever started less than an hour ago. Tapping it starts fever (the first
  // time after its tutorial): 10 s of a food every 0.3 s past the cap and a flash every 0.3 s,
  // then 2 s more of fast, safe gulps. All fever timers are on this layer and pause with it.

  // ---- the turtle ------------------------------------------------------------------------
  /// Builds the fever turtle, parked hidden off screen (z 10, tag kTurtleTag).
  void initFeverTurtle();
  /// Every 5 s: the turtle draw.
  void feverCheck(float dt);
  /// The turtle swims in from the right edge at mid-height: 7 s across, bobbing for 8 s.
  void showFeverObject();
  /// The swim ended untouched: hidden and parked at (10000, 10000).
  void turtleAction(engine::Node* node);
  /// On a touch's start and moves: a finger on the turtle starts fever (or its tutorial).
  void checkFeverTurtleTap();

  // ---- fever -----------------------------------------------------------------------------
  /// Exclamation, sounds and music, "last_fever_time", the turtle's exit, the caption, the
  /// rain and flash timers, the 10 s end, the fever count.
  void startFever();
  /// The "!" at the creature's upper front corner for 0.5 s (z 13).
  void exclamationAnim();
  /// The tapped turtle's exit ended: hidden and parked at (20000, 20000).
  void callbackFeverObj();
  /// The frenzy ends (music, rain and flashes stop); isFever clears 2 s later.
  void stopFever();
  /// The end of the invincible tail.
  void mutekiEnd();
  /// "NotifTutorialPopupFever": resume and start fever.
  void tutorialFeverClosed();

  // ---- fever for a share -----------------------------------------------------------------
  /// Pauses and shows alert tag 8, the fever-for-share offer.
  void showShareAlert();
  /// "NotifShareCallback": resume; a completed share (-1) brings the turtle.
  void shareCallback(const engine::Notification& info);
  /// The turtle swims in once no fever (nor its tail) runs; retried every 1 s until then.
  void startFeverByShare();

  // ---- state ------------------------------------------------------------------------------
  engine::RefPtr<Turtle> turtle;
  bool isFever = false;
  bool isFeverTutorial = false;

  // ==== GameLayerHazards.cpp =================================================================

  // ---- hazards ---------------------------------------------------------------------------
  /// Every 1.0 s (paused with the screen): one more second of shaking when a strong sample came
  /// since the last tick (the 30th in a row kills, while the cause is undiscovered), else the
  /// count starts again; then the brightness poll.
  void oneSecEvent(float dt);
  /// A sample above 1.85 g or below -1.85 g on any axis adds a bubble and marks a shake.
  void didAccelerate(const engine::Acceleration& sample) override;
  /// Asks the host for the screen brightness; the answer comes as "NotifBrightness".
  void checkBrightness();
  /// "NotifBrightness": the 30th answer in a row of 30 or less starts the darkness death (while
  /// the cause is undiscovered and no hazard death has started); a brighter answer starts again.
  void getBrightness(const engine::Notification& notification);
  /// The over-tapping count of one tap on the creature: the first tap of a window starts its
  /// 10 s (paused with the screen); the 71st tap within it kills, while the cause is undiscovered.
  void countTolpiTap();
  /// The end of a tapping window: the count starts again.
  void resetTouchCount(float dt);
  /// Darkness: the screen pauses, the creature alone swims off to the right (2.0 s), then
  /// deathByDarknessShake.
  void deathByDarknessAnimation();
  /// Three shakes of the screen (0.8 s each, strength 5), which run although the screen is
  /// paused, then deathByDarknessDeath.
  void deathByDarknessShake();
  /// deathWithDeathID(204).
  void deathByDarknessDeath();
  /// The status bar's answer for a rank that ends in old age: deathWithDeathID(301).
  void deathByLifeSpan() override;
  /// The camera button: the first press of a window starts its 30 s (paused with the screen);
  /// the 10th press within it kills of the flash while that cause is undiscovered; every other
  /// press captures the screen and opens the screenshot popup.
  void takeScreenShot() override;
  /// The end of a camera window: the count starts again.
  void resetScreenshotCount(float dt);

  // ---- the food-death hand-off -----------------------------------------------------------
  /// The cut-in when the food draws it (outside fever), else the food's weight is paid.
  void checkFoodDeath(FoodModel* food);
  /// Pauses and shows the food-death cut-in for currentFood (z 30); taps go to it.
  void showCutIn();
  /// The cut-in's end: it goes, and the food's second draw decides survival (the safe box) or
  /// death (its cause).
  void didFinishCutIn() override;
  /// The safe box (z 30); the screen stays paused until the next tap pays the food.
  void showSuccessTextBox();

  // ---- the death routine -----------------------------------------------------------------
  /// Every death on the home screen, whatever its cause (death ids as DeathManager has them):
  /// records it (the next generation starts), hides the creature, drops the unpaid bonus,
  /// pauses and plays the sudden-death sequence (z 30). A screen dies once: a second call while
  /// a death is under way is ignored (logged).
  void deathWithDeathID(int id);
  /// The sequence has ended: the next tap opens the result.
  void didFinishDeathSuddenly(DeathSuddenlyLayer* layer) override;
  /// Replaces the running scene with the result screen of deathId (no transition).
  void showDeathResult();

  // ---- state ------------------------------------------------------------------------------
  engine::RefPtr<FoodModel> currentFood;
  engine::RefPtr<CutInLayer> cutInLayer;
  engine::RefPtr<CutinSuccessLayer> cutinSuccessLayer;
  engine::RefPtr<DeathSuddenlyLayer> deathSuddenlyLayer;
  bool isFoodCutIn = false;
  bool isSuccessTextBox = false;
  bool isWaitingDeathResult = false;
  int tapCount = 0;
  int screenshotCount = 0;
  int shakeSeconds = 0;
  int darkSeconds = 0;
  bool isShaken = false;
  bool isTapDeathDone = false;
  bool isHazardDeathStarted = false;
  int deathId = 0;

  // ==== GameLayerShare.cpp ===================================================================

  /// A white layer over the stage, gone in 0.5 s (the camera's flash).
  void flashScreenWithBlock();
  /// Pauses, captures the screen (before the flash), flashes and opens the screenshot popup.
  void openScreenShotShareModal();
  /// "NotifSSModalClosed": resumes and refreshes the bottom menu's badge.
  void didCloseSSModal();
  /// The ranking button: pauses and opens the game-services popup.
  void showGoogleGameModal() override;
  /// The game-services popup closed: resumes.
  void didClosedGoogleGameModalPopup() override;

  /// The touch steps of a sequence on this screen, run on every touch that begins (before the
  /// turtle and the creature): the safe box's tap pays the food, taps go to the cut-in, and a tap
  /// after the sudden death opens the result.
  void touchSequences();

 private:
  // GameLayer.cpp
  int stageWidth() const;
  int stageHeight() const;
  engine::Vec2 randomBandPoint(engine::Size size) const;
  // A food's size on the screen: its sprite's (its batch node has none).
  static engine::Size foodSize(FoodModel* food);
  void touchAt(engine::Vec2 worldPoint);
  // Turns the creature's sprite to face x (layer units) before it moves there.
  void faceTolpiTowards(float x);

  engine::RefPtr<engine::Node> unpausedClock_;

  // GameLayerHazards.cpp
  // Runs `action` on this layer even while the screen is paused, stepped by the unpaused clock.
  void runWhilePaused(engine::Action* action);
  engine::RefPtr<engine::Action> pausedScreenAction_;

  // GameLayerGrowth.cpp
  // The stage picture of the current rank ("home_bg_<level>-hd.png").
  static std::string stageImageName();
  // A white layer over the whole canvas at the sequences' z, at `opacity`.
  engine::LayerColor* addLifeFlashLayer(uint8_t opacity);

  int levelUpFromLevel_ = 0;        // the rank the evolution on show started from
  bool isLifeSelectShown_ = false;  // alert 7 is up and its answer not yet taken
};
