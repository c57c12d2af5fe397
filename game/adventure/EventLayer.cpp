/*
 * Runs one adventure from its opening screen to the scene that follows. Building the view spends
 * the point; go starts the cut-in, whose end calls back into didFinishCutIn(), where the survival
 * draw is made. Survival leads straight to the next scene, while death runs the sudden-death
 * sequence and then waits for a touch to end. Cancel takes a separate path through a native alert,
 * whose answer comes back as a notification. isCutIn_, isDeathFinished_ and leaving_ hold the
 * phase and decide which input counts, and the exits go through leaveFor(), so the scene is
 * replaced once.
 */
#include "adventure/EventLayer.h"

#include <string>

#include "adventure/EventCutinLayer.h"
#include "adventure/EventSuccessLayer.h"
#include "engine/action_instant.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/seams.h"
#include "engine/transitions.h"
#include "home/Bubble.h"
#include "home/HomeScene.h"
#include "host/AlertNativeBridge.h"
#include "host/GATracker.h"
#include "master/EventManager.h"
#include "rules/DeathManager.h"
#include "rules/NumberUtil.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "sequences/DeathLayer.h"
#include "sequences/DeathSuddenlyLayer.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"
#include "ui/LabelResize.h"
#include "ui/Layout.h"

namespace {

constexpr const char* kTag = "adventure";
// The illustration hangs this far below M's top edge; the title stands this far above it.
constexpr float kIllustrationBelowPanelTop = 10;
constexpr float kTitleAbovePanelTop = 30;
// The description: centred this far below the illustration, shrunk to this width.
constexpr float kDescriptionBelowIllustration = 130;
constexpr float kDescriptionSize = 36;
constexpr float kDescriptionWidth = 540;
// The two buttons, this far apart; the row's centre is the go button's height above M's bottom,
// less this.
constexpr float kButtonSpacing = 20;
constexpr float kButtonRowDrop = 20;
// The survival chance stands half a button's height plus this above the row's centre.
constexpr float kChanceAboveRow = 20;
constexpr const char* kChanceFont = "fonts/tolpi_danger.fnt";
// Seconds of the transitions out of this screen.
constexpr float kHomeTransitionSeconds = 1.0f;
constexpr float kSuccessTransitionSeconds = 1.0f;
constexpr float kResultTransitionSeconds = 2.5f;

constexpr const char* kBackTitle = "ぼうけんをやめる";
constexpr const char* kBackMessage = "ぼうけんをやめても、ぼうけんポイントは消費されます。それでもやめますか？";

// The format must hold exactly one %d; a name longer than 63 characters would be cut short.
std::string numbered(const char* format, int id) {
  char name[64];
  std::snprintf(name, sizeof name, format, id);
  return name;
}

}  // namespace

engine::Scene* EventLayer::sceneWithEvent(EventModel* event) {
  engine::Scene* scene = engine::Scene::create();
  // The scene comes first: building the layer spends the point, so a layer without a scene to hold
  // it must not be made.
  EventLayer* layer = scene ? create(event) : nullptr;
  if (!layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

EventLayer* EventLayer::create(EventModel* event) {
  if (!event) {
    engine::logf(engine::LogLevel::Error, kTag, "no adventure to show");
    return nullptr;
  }
  return engine::create<EventLayer>(event);
}

EventLayer::EventLayer(EventModel* event) : event_(event) {}

// The observer registered in initWithEvent() captures this, so it must not outlive the screen.
EventLayer::~EventLayer() { engine::NotificationCenter::instance().removeAllObservers(this); }

bool EventLayer::init() {
  if (!BaseLayer::init()) return false;
  return initWithEvent(event_.get());
}

bool EventLayer::initWithEvent(EventModel* event) {
  event_ = event;
  engine::NotificationCenter::instance().addObserver(
      this, "NotifAlertCallback", [this](const engine::Notification& n) { eventEnd(n); });
  setTouchEnabled(true);
  setTouchMode(engine::TouchMode::AllAtOnce);
  canvas_ = engine::Director::instance().getWinSize();

  background_ = engine::Sprite::create(numbered("event_bg_all_illust_%d-hd.png", event->getEventID()));
  if (!background_) {
    background_ = engine::Sprite::create();  // bubbles still need a parent of the screen's size
    background_->setContentSize(canvas_);
  }
  background_->setPosition(ui::kDesignCentre);
  addChild(background_);

  initViewWithEventID(event->getEventID());
  isCutIn_ = false;
  isDeathFinished_ = false;
  SoundManager::playBGMAdventure();
  return true;
}

void EventLayer::initViewWithEventID(int id) {
  // 1. The panel.
  panel_ = engine::Sprite::create("event_bg_popup_main-hd.png");
  if (!panel_) panel_ = engine::Sprite::create();
  panel_->setPosition(ui::kDesignCentre);
  addChild(panel_);
  const engine::Size m = panel_->getContentSize();
  const float panelTop = panel_->getPositionY() + m.height / 2;
  const float panelBottom = panel_->getPositionY() - m.height / 2;

  // 2. The illustration, 3. the title.
  float illustrationBottom = panelTop - kIllustrationBelowPanelTop;
  if (engine::Sprite* illustration = engine::Sprite::create(numbered("event_bg_illust_%d-hd.png", id))) {
    illustration->setAnchorPoint(engine::Vec2(0.5f, 1));
    illustration->setPosition(ui::kDesignCentre.x, panelTop - kIllustrationBelowPanelTop);
    addChild(illustration);
    // Example: with the panel's top at 968 the illustration hangs from 958; if it is 300 high its
    // bottom is 658 and the description is centred at 528. Without the picture the description
    // moves up to 828.
    illustrationBottom -= illustration->getContentSize().height;
  }
  if (engine::Sprite* title = engine::Sprite::create(numbered("event_title_%d-hd.png", id))) {
    title->setPosition(ui::kDesignCentre.x, panelTop + kTitleAbovePanelTop);
    addChild(title);
  }

  // 4. The description.
  if (engine::LabelTTF* description =
          engine::LabelTTF::create(event_->getDescription(), ui::kPixelFont, kDescriptionSize)) {
    description->setPosition(ui::kDesignCentre.x, illustrationBottom - kDescriptionBelowIllustration);
    addChild(description);
    LabelResize::shrinkFontSizeToFitWidth(description, kDescriptionWidth);
  }

  // 5. The point is spent now.
  reduceEventPoint();

  // 6. Cancel and go.
  auto* cancel = engine::MenuItemImage::create("event_button_cancel-hd.png", "event_button_cancel_on-hd.png",
                                               [this](engine::Ref* sender) { clickNoBtn(sender); });
  auto* go = engine::MenuItemImage::create("event_button_go-hd.png", "event_button_go_on-hd.png",
                                           [this](engine::Ref* sender) { clickYesBtn(sender); });
  cancelButton_ = cancel;
  goButton_ = go;
  menu_ = engine::Menu::create({cancel, go});
  menu_->alignItemsHorizontallyWithPadding(kButtonSpacing);
  const float goHeight = go ? go->getContentSize().height : 0;
  // With the panel's bottom at 168 and a go button 100 high, the row is centred at 248. A cancel
  // button of the same height then puts the survival chance at 248 + 50 + 20 = 318.
  menu_->setPosition(ui::kDesignCentre.x, panelBottom + goHeight - kButtonRowDrop);
  addChild(menu_);

  // 7. The survival chance.
  const std::string chance =
      "(生き残る確率: " +
      NumberUtil::getLivePercentage(EventManager::getInstance()->getCurrentDeathFreq(event_.get())) + "%)";
  if (engine::LabelBMFont* label = engine::LabelBMFont::create(chance, kChanceFont)) {
    const float cancelHeight = cancel ? cancel->getContentSize().height : 0;
    label->setPosition(ui::kDesignCentre.x, menu_->getPositionY() + cancelHeight / 2 + kChanceAboveRow);
    addChild(label);
    chanceLabel_ = label;
  }

  // 8. Bubbles and the screen view.
  schedule(&EventLayer::randomEvent, kBubbleSeconds);
  GATracker::sendView("EventView");
}

// ---- bubbles ---------------------------------------------------------------------------------

void EventLayer::randomEvent(float) {
  if (engine::Random::get().next() % kBubbleOdds == 0) addBubble();
}

void EventLayer::addBubble() {
  const int height = static_cast<int>(background_->getContentSize().height);
  // Bubbles are children of the background, which was added before the panel, so they rise behind
  // the panel and its contents.
  if (engine::Sprite* bubble = Bubble::getBubbleWithStage(height)) background_->addChild(bubble);
}

// ---- the point and the status ----------------------------------------------------------------

void EventLayer::reduceEventPoint() { TolpiManager::getInstance()->reduceEventPoint(); }

void EventLayer::changeEventStatus() { GameData::sharedInstance()->setEventStatusWithID(event_->getEventID(), true); }

// ---- buttons and the give-up question --------------------------------------------------------

void EventLayer::clickYesBtn(engine::Ref*) {
  // Blocks a second go while the cut-in plays or the scene is changing.
  if (isCutIn_ || leaving_) return;
  SoundManager::playSEGo();
  // Marked before the outcome is drawn, so the adventure counts as set off on even when it ends in
  // death.
  changeEventStatus();
  showCutIn();
}

void EventLayer::clickNoBtn(engine::Ref*) {
  SoundManager::playSEOK();
  showBackAlert();
}

// The give-up label must stay second: eventEnd() takes index "1" as the wish to leave and ignores
// other answers.
void EventLayer::showBackAlert() {
  AlertNativeBridge::showAlert(kBackAlertTag, kBackTitle, kBackMessage, "キャンセル", "ぼうけんをやめる");
}

void EventLayer::eventEnd(const engine::Notification& notification) {
  if (notification.get("index") != "1") return;
  // Routed from an action, after the alert's answer has been delivered to every observer.
  runAction(engine::CallFunc::create([this] { backToGameLayer(); }));
}

void EventLayer::backToGameLayer() {
  // Checked here as well as in leaveFor(), so a repeated answer does not play the quit sound or
  // start the main music again.
  if (leaving_) return;
  SoundManager::playSEQuit();
  SoundManager::playBGMMain();
  if (engine::Scene* home = createHomeScene()) {
    leaveFor(engine::TransitionTurnOffTiles::create(kHomeTransitionSeconds, home));
  }
}

// Nothing in this class enables the buttons again, so after go the cancel button no longer opens
// the give-up question. Either item may be null when it could not be built.
void EventLayer::disableMenu() {
  if (goButton_) goButton_->setEnabled(false);
  if (cancelButton_) cancelButton_->setEnabled(false);
}

void EventLayer::showCutIn() {
  disableMenu();
  isCutIn_ = true;
  cutin_ = EventCutinLayer::initWithEvent(event_.get());
  if (!cutin_) {
    engine::logf(engine::LogLevel::Error, kTag, "the adventure cut-in could not be built: straight to the outcome");
    // The point is already spent, so the player still gets an outcome. didFinishCutIn() ignores
    // its argument, which is why null will do.
    isCutIn_ = false;
    didFinishCutIn(nullptr);
    return;
  }
  cutin_->setDelegate(this);
  addChild(cutin_, kCutinZOrder);
}

// ---- the outcome -----------------------------------------------------------------------------

void EventLayer::didFinishCutIn(EventCutinLayer*) {
  // A repeated call must stop here, or it would make a second survival draw that could contradict
  // the first.
  if (leaving_ || deathSuddenly_) return;
  // True means the player survived. After a played cut-in isCutIn_ stays true on this branch, so
  // go stays blocked and touches still reach the cut-in during the fade.
  if (EventManager::getInstance()->deathOrLive(event_.get())) {
    if (engine::Scene* success = EventSuccessLayer::sceneWithEvent(event_.get())) {
      leaveFor(engine::TransitionFade::create(kSuccessTransitionSeconds, success, engine::Color3B::white()));
    }
    return;
  }
  DeathManager::sharedInstance()->updateStatusData(event_->getDeathID());
  // From here touches no longer go to the cut-in, which would otherwise play its sound over the
  // death sequence; cutin_ itself stays set.
  isCutIn_ = false;
  deathSuddenly_ = DeathSuddenlyLayer::create();
  if (!deathSuddenly_) {
    isDeathFinished_ = true;  // the death is recorded: the next touch still shows the result
    return;
  }
  deathSuddenly_->setDelegate(this);
  addChild(deathSuddenly_, kDeathZOrder);
  // Started last, with the delegate set and the layer in place, so the end of the sequence is
  // reported however soon it comes.
  deathSuddenly_->start();
}

// Only raises the flag; onTouchesEnded() does the leaving, so this screen stays until a touch
// ends.
void EventLayer::didFinishDeathSuddenly(DeathSuddenlyLayer*) { isDeathFinished_ = true; }

// ---- touches ---------------------------------------------------------------------------------

void EventLayer::onTouchesBegan(const engine::TouchList&) {
  if (isCutIn_ && cutin_) cutin_->proceedCutIn();
}

void EventLayer::onTouchesEnded(const engine::TouchList&) {
  // A touch that began during the sequence and ends after it counts too, since only the end is
  // looked at.
  if (!isDeathFinished_ || leaving_) return;
  if (engine::Scene* result = DeathLayer::sceneWithDeathID(event_->getDeathID())) {
    leaveFor(engine::TransitionFade::create(kResultTransitionSeconds, result, engine::Color3B::black()));
  }
}

void EventLayer::leaveFor(engine::Scene* next) {
  // leaving_ is set only once there is a scene to go to: when none could be built the screen
  // stays, and a later touch or answer can try again.
  if (leaving_ || !next) return;
  leaving_ = true;
  engine::Director::instance().replaceScene(next);
}
