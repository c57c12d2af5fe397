/*
 * Runs the home screen: foods and the creature wander over the stage, touches mark foods, and the
 * creature eats the marked ones. update() drives this each frame: it starts new wanders, tests
 * foods against the last touch, lets eatFood() take the first marked food and finally drops eaten
 * foods from the list. A food passes from foods to swipedFoods, then to eatenFoods, while flags on
 * the food and the creature keep two movements from overlapping. Popups, tutorials and the bars
 * stop and restart all this through pauseGameActions() and resumeGameActions(), which share one
 * flag.
 */
#include "home/GameLayer.h"

#include <algorithm>
#include <string>

#include "app/TextureManager.h"
#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/create.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/seams.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "home/Bubble.h"
#include "home/HomeScene.h"
#include "host/AdNativeBridge.h"
#include "host/GATracker.h"
#include "intro/TutorialModal.h"
#include "master/DeathBonusList.h"
#include "master/EventManager.h"
#include "rules/AchievementManager.h"
#include "rules/RandUtil.h"
#include "rules/TolpiManager.h"
#include "save/GameValues.h"
#include "save/UserDefaultManager.h"
#include "sequences/CutInLayer.h"
#include "sequences/CutinSuccessLayer.h"
#include "sequences/DeathSuddenlyLayer.h"
#include "sequences/LevelUpLayer.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"
#include "ui/Layout.h"

// ---- building --------------------------------------------------------------------------------

GameLayer::GameLayer() {
  // These observers last as long as the object, not just while it is in the running scene, so a
  // notification also arrives while another scene covers the home screen. The destructor removes
  // them.
  engine::NotificationCenter& centre = engine::NotificationCenter::instance();
  centre.addObserver(this, "NotifTutorialPopupStart", [this](const engine::Notification&) { tutorialStartClosed(); });
  centre.addObserver(this, "NotifBrightness", [this](const engine::Notification& n) { getBrightness(n); });
  centre.addObserver(this, "NotifTutorialPopupFever", [this](const engine::Notification&) { tutorialFeverClosed(); });
  centre.addObserver(this, "NotifTutorialPopupRankup",
                     [this](const engine::Notification&) { tutorialRankupClosed(); });
  centre.addObserver(this, "NotifAlertCallback", [this](const engine::Notification& n) { alertCallback(n); });
  centre.addObserver(this, "NotifShareCallback", [this](const engine::Notification& n) { shareCallback(n); });
  centre.addObserver(this, "NotifSSModalClosed", [this](const engine::Notification&) { didCloseSSModal(); });
}

GameLayer::~GameLayer() { engine::NotificationCenter::instance().removeAllObservers(this); }

engine::Scene* createHomeScene() { return GameLayer::scene(); }

engine::Scene* GameLayer::scene() {
  engine::Scene* scene = engine::Scene::create();
  GameLayer* layer = GameLayer::create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

GameLayer* GameLayer::create() { return engine::create<GameLayer>(); }

bool GameLayer::init() {
  if (!BaseLayer::init()) return false;
  if (!initialize()) return false;
  isFromEventSuccess = false;
  return true;
}

bool GameLayer::initialize() {
  // 1. Input and the creature sheet.
  setTouchEnabled(true);
  setTouchMode(engine::TouchMode::AllAtOnce);
  setKeypadEnabled(true);
  TextureManager::sharedInstance();

  // 2. Fields.
  designSize = ui::kCanvasSize;
  // Lower and upper limit of the band in which foods and the creature wander.
  foodAreaBottom = 340;
  foodAreaTop = 800;
  foodManager = FoodManager::getInstance();
  // The cap and the divisor are provisional; setMaxFoodNum() sets both in step 4.
  maxFoodNum = TolpiManager::getInstance()->currentFoodNum();
  spawnDivisor = 5;

  // Pausing works per node, so timers on this child keep running while the layer itself is paused.
  // Anything that must fire during a pause is scheduled here.
  unpausedClock_ = engine::Node::create();
  addChild(unpausedClock_);

  // 3. The stage.
  stageBg = engine::Sprite::create(stageImageName());
  if (!stageBg) {
    // Keep the screen playable without its picture: an empty sprite of the canvas size.
    stageBg = engine::Sprite::create();
    if (!stageBg) return false;
    // Without a size, stageWidth() and stageHeight() would give 0 and the wander ranges built on
    // them would collapse.
    stageBg->setContentSize(designSize);
  }
  setStageBg();
  // On the 640 x 960 canvas this is (320, 530).
  stageBg->setPosition(designSize.width / 2, designSize.height / 2 + 50);
  addChild(stageBg, 0);

  // 4. The creature and the foods left on screen last time.
  setTolpi();
  setMaxFoodNum();
  const int lastFoods = UserDefaultManager::getLastFoodNum();
  // Restores the number that onExit() saved; only the count is kept, so kinds and places are drawn
  // anew.
  for (int i = 0; i < lastFoods; ++i) addFood();

  // 5. The fever turtle, parked off screen.
  initFeverTurtle();

  // 6. Timers.
  scheduleUpdate();
  // The timers belong to this layer, so pauseGameActions() stops them together with update().
  schedule(&GameLayer::increaseFood, 0.5f);
  schedule(&GameLayer::randomEvent, 0.3f);
  schedule(&GameLayer::feverCheck, 5.0f);
  schedule(&GameLayer::oneSecEvent, 1.0f);

  // 7. Bars, ads, music, notifications, accelerometer.
  initStatus();
  initBottomButtons();
  AdNativeBridge::showBannerAd();
  engine::MenuItemFont::setFontName(ui::kPixelFont);
  SoundManager::playBGMMain();
  // Registered only now because the handler refreshes the bars and adds foods, which need the
  // fields and layers built above.
  engine::NotificationCenter::instance().addObserver(
      this, "NotifBecomeActive", [this](const engine::Notification&) { didBecomeActive(); });
  setAccelerometerEnabled(true);

  // 8. First launch: the start tutorial, 2.5 s in.
  if (UserDefaultManager::isFirstLaunch()) {
    UserDefaultManager::finishFirstLaunch();
    // The game stands still from the start of the delay, so the timer has to sit on the unpaused
    // clock. showTutorial() pauses again, which then has no effect.
    pauseGameActions();
    unpausedClock_->scheduleOnce(
        "start-tutorial", [this](float) { showTutorial(); }, 2.5f);
  }

  // 9. Analytics.
  GATracker::sendView("GameView");

  // 10. A black band over the stage hides whatever rises above it.
  if (engine::LayerColor* band =
          engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), static_cast<float>(stageWidth()),
                                     static_cast<float>(stageHeight()) / 2)) {
    band->setPosition(0, static_cast<float>(stageHeight()) + 100);
    // At z 100 the band covers the foods (10), the creature (12), the bubbles (5 or 15) and the
    // bars (20).
    addChild(band, 100);
  }
  return true;
}

int GameLayer::stageWidth() const { return static_cast<int>(stageBg->getContentSize().width); }

int GameLayer::stageHeight() const { return static_cast<int>(stageBg->getContentSize().height); }

void GameLayer::initStatus() {
  // The bar is built from the stage sprite, so the stage must exist first. If it fails, the screen
  // runs on without it, and later uses test the pointer.
  statusLayer = StatusLayer::initWithStage(stageBg);
  if (!statusLayer) {
    engine::logf(engine::LogLevel::Error, "home", "status bar could not be built");
    return;
  }
  statusLayer->setDelegate(this);
  addChild(statusLayer, 20);
}

void GameLayer::initBottomButtons() {
  bottomMenu = BottomMenuLayer::initWithStage(stageBg);
  if (!bottomMenu) {
    engine::logf(engine::LogLevel::Error, "home", "bottom menu could not be built");
    return;
  }
  bottomMenu->setDelegate(this);
  addChild(bottomMenu, 20);
}

void GameLayer::refreshStatus() {
  if (statusLayer) statusLayer->refresh();
  if (bottomMenu) bottomMenu->refresh();
}

void GameLayer::removeObject(engine::Node* node) {
  if (node) node->removeFromParentAndCleanup(true);
}

void GameLayer::showTutorial() {
  pauseGameActions();
  if (TutorialModal* modal = TutorialModal::create()) modal->showStartTutorialOnLayer(this);
}

void GameLayer::tutorialStartClosed() { resumeGameActions(); }

// ---- pause model -----------------------------------------------------------------------------

void GameLayer::pauseGameActions() {
  // A flag and not a counter: two pauses in a row are undone by a single resume.
  if (isPaused) return;
  isPaused = true;
  // This reaches the layer's own timers and update() only. The creature's sprite and each food's
  // batch node run their own actions and are paused one by one below; bubbles are left running.
  pause();
  if (bottomMenu) bottomMenu->modifyMenu(false);
  if (statusLayer) statusLayer->modifyMenu(false);
  if (tolpi && tolpi->getTolpiSprite()) tolpi->getTolpiSprite()->pause();
  pauseFoodsActions();
}

void GameLayer::resumeGameActions() {
  // Without a preceding pause nothing happens, so the bars are not enabled by a stray call.
  if (!isPaused) return;
  isPaused = false;
  if (tolpi && tolpi->getTolpiSprite()) tolpi->getTolpiSprite()->resume();
  resumeFoodsActions();
  resume();
  if (statusLayer) statusLayer->modifyMenu(true);
  if (bottomMenu) bottomMenu->modifyMenu(true);
}

void GameLayer::pauseFoodsActions() {
  for (const auto& food : foods) {
    if (food->getSpriteBatch()) food->getSpriteBatch()->pause();
  }
}

void GameLayer::resumeFoodsActions() {
  for (const auto& food : foods) {
    if (food->getSpriteBatch()) food->getSpriteBatch()->resume();
  }
}

// ---- foods -----------------------------------------------------------------------------------

engine::Vec2 GameLayer::randomBandPoint(engine::Size size) const {
  // The margins of half a size keep the whole picture inside. The upper bound is exclusive: a food
  // of 60 x 40 gets x from 30 to 609 and y from 360 to 779.
  const int x = RandUtil::randomWithMin(static_cast<int>(size.width / 2),
                                        static_cast<int>(designSize.width - size.width / 2));
  const int y = RandUtil::randomWithMin(static_cast<int>(foodAreaBottom + size.height / 2),
                                        static_cast<int>(foodAreaTop - size.height / 2));
  return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

engine::Size GameLayer::foodSize(FoodModel* food) {
  // The batch node has no size of its own; its sprite does, so a food is never put half off
  // the screen's edge.
  engine::Sprite* sprite = food ? food->getSprite() : nullptr;
  return sprite ? sprite->getContentSize() : engine::Size();
}

void GameLayer::setMaxFoodNum() {
  // The divisor shrinks as the cap grows, so a larger cap fills faster: a cap of 40 gives 150 / 40
  // = 3.75, cut to 3, and a cap of 150 gives 1.
  maxFoodNum = TolpiManager::getInstance()->currentFoodNum();
  // The cap is kept within 1..150 by the food-count table; guard the division all the same.
  spawnDivisor = maxFoodNum > 0 ? std::max(1, static_cast<int>(150.0 / maxFoodNum)) : 1;
}

void GameLayer::increaseFood(float) {
  const int count = static_cast<int>(foods.size());
  if (count >= maxFoodNum) return;
  // One call in spawnDivisor passes on average; with 3, that is about one every 1.5 s. The divisor
  // must never be 0, which setMaxFoodNum() ensures.
  if (engine::Random::get().next() % static_cast<uint32_t>(spawnDivisor) != 0) return;
  int n = RandUtil::randomWithMin(1, 3);
  // One or two foods are drawn; with 39 on screen and a cap of 40, two become one.
  if (count + n > maxFoodNum) n = maxFoodNum - count;
  for (int i = 0; i < n; ++i) addFood();
}

void GameLayer::addFood() {
  engine::RefPtr<FoodModel> food = foodManager ? foodManager->getRandomFood() : nullptr;
  if (!food) {
    engine::logf(engine::LogLevel::Error, "home", "no food available to put on screen");
    return;
  }
  // The batch node is used without a test below, so a food that fails to initialise must stop
  // here.
  if (!food->initFood()) return;
  engine::SpriteBatchNode* batch = food->getSpriteBatch();
  batch->setPosition(randomBandPoint(foodSize(food)));
  // Below the creature, which stands at z 12.
  addChild(batch, 10);
  // A food that arrives while the screen is paused waits with the others.
  if (isPaused) batch->pause();
  foods.push_back(food);
}

void GameLayer::increaseFoodFromDate() {
  const int regrown = TolpiManager::getInstance()->getCurrentFoodNum();
  for (int i = 0; i < regrown; ++i) addFood();
}

void GameLayer::moveFood(FoodModel* food) {
  engine::SpriteBatchNode* batch = food->getSpriteBatch();
  if (!batch) return;
  // Set before the waiting time begins, or the next frame's update() would start a second wander.
  food->setIsMoving(true);
  const float duration = RandUtil::floatRandomWithMin(4, 8);
  const float wait = RandUtil::floatRandomWithMin(1.5f, 3);
  const engine::Vec2 target = randomBandPoint(foodSize(food));
  engine::Sprite* sprite = food->getSprite();
  // The unflipped picture faces left. The flip changes only when the direction does, and a target
  // straight above or below keeps the present one.
  if (target.x < batch->getPositionX() && food->getIsHeadingRight()) {
    if (sprite) sprite->setFlipX(false);
    food->setIsHeadingRight(false);
  } else if (target.x > batch->getPositionX() && !food->getIsHeadingRight()) {
    if (sprite) sprite->setFlipX(true);
    food->setIsHeadingRight(true);
  }
  // The callback holds its own reference, so the food stays alive as long as the action does.
  engine::RefPtr<FoodModel> keep(food);
  batch->runAction(engine::Sequence::create({
      engine::DelayTime::create(wait),
      engine::EaseInOut::create(engine::MoveTo::create(duration, target), 2.0f),
      engine::CallFunc::create([this, keep] { stopMoveFood(keep); }),
  }));
}

// Clearing the flag lets the next update() choose a new target.
void GameLayer::stopMoveFood(FoodModel* food) { food->setIsMoving(false); }

// ---- frame update and touches ----------------------------------------------------------------

void GameLayer::update(float) {
  moveTolpi();
  for (const auto& food : foods) {
    if (!food->getIsMoving() && !food->getIsSwiped()) moveFood(food);
    // lastTouch stays set while the finger is down, so a food that wanders under a resting finger
    // is marked too.
    checkSwiped(lastTouch, food);
  }
  eatFood();
  // eatDone() only queues the eaten food. The list is shortened here, after the loop over foods,
  // so that loop never sees it change.
  if (!eatenFoods.empty()) {
    for (const auto& eaten : eatenFoods) {
      foods.erase(std::remove(foods.begin(), foods.end(), eaten), foods.end());
    }
    eatenFoods.clear();
  }
}

bool GameLayer::checkTouch(engine::Vec2 point, engine::Node* node) const {
  if (!node) return false;
  const engine::Vec2 p = node->getPosition();
  // The hit area is a box of 80 x 80 around the node's position, edges excluded: a touch at (100,
  // 100) hits a node at (139, 61) but not one at (140, 100).
  return point.x + 40 > p.x && point.x - 40 < p.x && point.y + 40 > p.y && point.y - 40 < p.y;
}

void GameLayer::checkSwiped(engine::Vec2 point, FoodModel* food) {
  if (food->getIsSwiped()) return;
  if (checkTouch(point, food->getSpriteBatch())) swiped(food);
}

void GameLayer::swiped(FoodModel* food) {
  // The flag keeps a food from being queued twice and stops update() from giving it a new wander.
  food->setIsSwiped(true);
  engine::SpriteBatchNode* batch = food->getSpriteBatch();
  // Foods are eaten in the order they were touched, since eatFood() takes the front.
  swipedFoods.push_back(food);
  if (!batch) return;
  // Ends the wander, so the food stays where the creature will aim. The wander's callback no
  // longer runs, but the swiped flag already keeps the food from moving.
  batch->stopAllActions();
  auto* pop = engine::ScaleBy::create(0.05f, 1.3f);
  batch->runAction(engine::Sequence::create({pop, static_cast<engine::FiniteTimeAction*>(pop->reverse())}));
}

void GameLayer::onTouchesBegan(const engine::TouchList& touches) {
  if (touches.empty()) return;
  touchAt(touches.front()->getLocation());
}

void GameLayer::touchAt(engine::Vec2 worldPoint) {
  // Stored in this layer's space, the one in which the foods' batch nodes are placed.
  lastTouch = convertToNodeSpace(worldPoint);
  touchSequences();
  checkFeverTurtleTap();
  if (!tolpi || !isTolpiTouchable) return;
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  engine::SpriteBatchNode* batch = tolpi->getTolpiSpriteBatchNode();
  if (!sprite || !batch) return;
  // The sprite's bounding box is in the space of its parent, the batch node, so the world point is
  // converted there and not to the layer.
  if (sprite->getBoundingBox().containsPoint(batch->convertToNodeSpace(worldPoint))) {
    tolpi->bounceTolpi();
    countTolpiTap();
    AchievementManager::sharedInstance()->incrementTapCount();
  }
}

void GameLayer::onTouchesMoved(const engine::TouchList& touches) {
  if (touches.empty()) return;
  // Dragging marks foods but does not count as a tap on the creature, which only touchAt() tests.
  lastTouch = convertToNodeSpace(touches.front()->getLocation());
  checkFeverTurtleTap();
}

// Moves the stored point to the no-touch value, so that update() stops marking foods.
void GameLayer::onTouchesEnded(const engine::TouchList&) { lastTouch = engine::Vec2(kNoTouch, kNoTouch); }

void GameLayer::onTouchesCancelled(const engine::TouchList&) {}

void GameLayer::keyBackClicked() { AdNativeBridge::showAidExitAd(); }

// ---- eating ----------------------------------------------------------------------------------

void GameLayer::eatFood() {
  // One food at a time: the next marked food waits until eatDone() clears isEating.
  if (!tolpi || tolpi->isEating || swipedFoods.empty()) return;
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  if (!sprite) return;
  tolpi->isEating = true;
  // Only the wander is stopped, by its tag; other actions on the sprite go on. Its closing
  // callback is lost with it, so isMoving is held at true from here and cleared by eatDone().
  sprite->stopActionByTag(TolpiObject::kWanderTag);
  tolpi->isMoving = true;

  engine::RefPtr<FoodModel> food = swipedFoods.front();
  const engine::Vec2 target =
      food->getSpriteBatch() ? food->getSpriteBatch()->getPosition() : sprite->getPosition();
  faceTolpiTowards(target.x);

  // Fever halves every step. Normally a meal takes 0.2 + 0.2 + 0.1 + 0.1 = 0.6 s, the wiggle and
  // the move sharing the second step; in fever it takes 0.3 s.
  const float c = isFever ? 2.0f : 1.0f;
  // The growth above the picture's natural size: at 0.5 the creature swells to 1.8 and settles
  // back at 1.5.
  const float scale = TolpiManager::getInstance()->getCurrentScale();
  auto* wiggle = engine::Repeat::create(engine::Sequence::create({
                                            engine::RotateBy::create(0.05f / c, 10),
                                            engine::RotateBy::create(0.05f / c, -10),
                                        }),
                                        2);
  sprite->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.2f / c),
      engine::Spawn::create({wiggle, engine::MoveTo::create(0.2f / c, target)}),
      engine::ScaleTo::create(0.1f / c, scale + 1.3f),
      engine::ScaleTo::create(0.1f / c, scale + 1.0f),
      engine::CallFunc::create([this, food] { eatDone(food); }),
  }));
}

void GameLayer::eatDone(FoodModel* food) {
  // Keeps the food alive while it changes lists and until checkFoodDeath() has used it.
  engine::RefPtr<FoodModel> keep(food);
  swipedFoods.erase(std::remove(swipedFoods.begin(), swipedFoods.end(), keep), swipedFoods.end());
  eatenFoods.push_back(keep);
  // The picture goes at once, while the food itself stays in foods until the next update().
  if (food->getSpriteBatch()) food->getSpriteBatch()->removeFromParentAndCleanup(true);
  SoundManager::playSEEat();
  tolpi->isEating = false;
  tolpi->isMoving = false;
  checkFoodDeath(food);
}

void GameLayer::increaseWeight(FoodModel* food) {
  const float bonus = DeathBonusList::sharedInstance()->getBonus();
  const int gain = GameValues::weightGain(food->getIncreaseWeight(), bonus);
  // The bar and the animation get the same gain, already adjusted by the death bonus.
  if (statusLayer) statusLayer->increaseProgress(gain);
  weightUpAnimWithWeight(gain);
}

// ---- the creature ----------------------------------------------------------------------------

void GameLayer::setTolpi() {
  tolpi = TolpiObject::create();
  if (!tolpi) return;
  if (!tolpi->initTolpiWithLevel(TolpiManager::getInstance()->getLevel())) return;
  tolpi->delegate = this;
  tolpi->getTolpiSprite()->setPosition(320, 480);
  // The batch node draws the sprite and the creature object is a node of its own, so both are
  // added to the layer.
  addChild(tolpi->getTolpiSpriteBatchNode(), 12);
  addChild(tolpi);
}

void GameLayer::moveTolpi() {
  if (!tolpi || tolpi->isMoving) return;
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  if (!sprite) return;
  tolpi->isMoving = true;
  // Whole seconds, upper bounds exclusive: a move of 5 to 9 s after a wait of 3 to 5 s.
  const int duration = RandUtil::randomWithMin(5, 10);
  const int wait = RandUtil::randomWithMin(3, 6);
  // At its grown size (up to 1.8 times its picture), so the wander keeps it inside the screen.
  const float scale = 1 + TolpiManager::getInstance()->getCurrentScale();
  // A picture 100 wide at a growth of 0.5 counts as 150, so on a stage 640 wide x runs from 75 to
  // 564.
  const engine::Size size(sprite->getContentSize().width * scale, sprite->getContentSize().height * scale);
  const int x = RandUtil::randomWithMin(static_cast<int>(size.width / 2),
                                        static_cast<int>(stageWidth() - size.width / 2));
  const int y = RandUtil::randomWithMin(static_cast<int>(foodAreaBottom + size.height / 2),
                                        static_cast<int>(foodAreaTop - size.height / 2));
  faceTolpiTowards(static_cast<float>(x));
  auto* wander = engine::Sequence::create({
      engine::DelayTime::create(static_cast<float>(wait)),
      engine::EaseInOut::create(
          engine::MoveTo::create(static_cast<float>(duration),
                                 engine::Vec2(static_cast<float>(x), static_cast<float>(y))),
          2.0f),
      engine::CallFunc::create([this] { tolpiMoveDone(); }),
  });
  // The tag lets eating, centring and bouncing stop the wander alone.
  wander->setTag(TolpiObject::kWanderTag);
  sprite->runAction(wander);
}

// The callers make sure that the creature and its sprite exist. As with the foods, the unflipped
// picture faces left.
void GameLayer::faceTolpiTowards(float x) {
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  if (x < sprite->getPositionX() && tolpi->isFacingRight) {
    sprite->setFlipX(false);
    tolpi->isFacingRight = false;
  } else if (x > sprite->getPositionX() && !tolpi->isFacingRight) {
    sprite->setFlipX(true);
    tolpi->isFacingRight = true;
  }
}

void GameLayer::tolpiMoveDone() {
  if (tolpi) tolpi->isMoving = false;
}

void GameLayer::moveTolpiToCenter() { moveTolpiToCenterWithOffsetX(0, 0); }

void GameLayer::moveTolpiToCenterWithOffsetX(float dx, float dy) {
  if (!tolpi || !tolpi->getTolpiSprite()) return;
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  sprite->stopActionByTag(TolpiObject::kWanderTag);
  tolpi->isMoving = true;
  const float h = sprite->getContentSize().height;
  // Measured from the stage's centre and raised by half the picture's height: 100 high without
  // offsets gives (320, 580). The casts cut the result to whole units.
  const engine::Vec2 centre(static_cast<float>(static_cast<int>(320 + dx)),
                            static_cast<float>(static_cast<int>(530 + h / 2 + dy)));
  // The jump takes no time but is still an action, so while the sprite is paused it waits for the
  // resume. Until its callback runs, isMoving holds off a new wander.
  auto* jump = engine::Sequence::create({
      engine::MoveTo::create(0, centre),
      engine::CallFunc::create([this] { moveTolpiCallback(); }),
  });
  jump->setTag(TolpiObject::kWanderTag);
  sprite->runAction(jump);
}

void GameLayer::moveTolpiCallback() {
  if (tolpi) tolpi->isMoving = false;
}

void GameLayer::startTolpiBouncing() {
  if (!tolpi || !tolpi->getTolpiSprite()) return;
  isTolpiTouchable = false;
  // The general pause comes first, then the creature's sprite and the status bar are resumed
  // singly. In the other order the pause would stop the bounce as well.
  pauseGameActions();
  engine::Sprite* sprite = tolpi->getTolpiSprite();
  sprite->resume();
  sprite->stopActionByTag(TolpiObject::kWanderTag);
  tolpi->bounceTolpi();
  tolpi->startBounceSchedule();
  if (statusLayer) statusLayer->resume();
}

void GameLayer::randomEvent(float) {
  // At one call in ten every 0.3 s, a bubble appears about every 3 s.
  if (engine::Random::get().next() % 10 == 0) addBubble();
}

void GameLayer::addBubble() {
  engine::Sprite* bubble = Bubble::getBubbleWithStage(stageHeight());
  if (!bubble) return;
  // Half of the bubbles pass in front of the foods and the creature (z 15), the other half behind
  // them (z 5).
  addChild(bubble, engine::Random::get().next() % 2 == 1 ? 15 : 5);
}

// ---- visibility ------------------------------------------------------------------------------

void GameLayer::onEnter() {
  BaseLayer::onEnter();
  if (statusLayer) statusLayer->refresh();
  // The cap is read again because it may have changed while another screen was shown.
  setMaxFoodNum();
  AdNativeBridge::showBannerAd();
  AdNativeBridge::hideLibAppliproBanner();
  AdNativeBridge::hidePowerupAppliproBanner();
}

void GameLayer::onEnterTransitionDidFinish() {
  BaseLayer::onEnterTransitionDidFinish();
  if (statusLayer) statusLayer->checkBonus();
  if (isFromEventSuccess) {
    // Cleared before the animation is scheduled, so a later return to this screen does not play it
    // again. The unpaused clock lets it start even if checkBonus() has paused the game.
    isFromEventSuccess = false;
    unpausedClock_->scheduleOnce(
        "event-success", [this](float) { eventSuccessAnimation(); }, kEventSuccessDelay);
  }
}

void GameLayer::onExit() {
  // Foods eaten in this very frame are already off the screen.
  UserDefaultManager::setLastFoodNumAndDate(static_cast<int>(foods.size() - eatenFoods.size()));
  BaseLayer::onExit();
}

void GameLayer::didBecomeActive() {
  refreshStatus();
  increaseFoodFromDate();
}

// ---- delegate answers ------------------------------------------------------------------------

void GameLayer::disableAllMenu() { pauseGameActions(); }

void GameLayer::enableAllMenu() { resumeGameActions(); }

// Shares the one pause flag with disableAllMenu(), so either resuming answer ends the pause,
// whichever call began it.
void GameLayer::showMenu() { pauseGameActions(); }

void GameLayer::hideMenu() { resumeGameActions(); }

void GameLayer::didWeightUp() {
  if (tolpi) tolpi->scaleUp();
}

