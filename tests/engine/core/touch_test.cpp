/*
 * Sends made-up touches through a TouchDispatcher and compares the exact sequence of handler
 * calls, then checks how layers in a running scene take part. A touch is first offered to targeted
 * handlers, lowest priority number first. One that returns true claims the touch and gets its
 * later events; if it was registered to swallow, handlers after it and the standard handlers see
 * nothing of that touch. Standard handlers receive the remaining touches as lists. The dispatcher
 * tests share one global log, while the layer tests count calls and go through the Director, which
 * they reset at the end.
 */
#include "engine/touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"

using namespace engine;

namespace {

// Shared by all probes, so one comparison covers the order of calls across handlers as well as
// within one.
std::vector<std::string> touchLog;

// A handler that logs what it gets and claims (or not) according to `claims`.
struct Probe : TouchHandler {
  std::string name;
  bool claims = false;
  std::function<void()> onBegan;  // runs inside the began call
  explicit Probe(std::string n, bool c = false) : name(std::move(n)), claims(c) {}
  bool onTouchBegan(Touch* t) override {
    touchLog.push_back(name + ".began" + std::to_string(t->getId()));
    bool claim = claims;  // decided before onBegan may change it for later touches
    if (onBegan) onBegan();
    return claim;
  }
  void onTouchMoved(Touch* t) override { touchLog.push_back(name + ".moved" + std::to_string(t->getId())); }
  void onTouchEnded(Touch* t) override { touchLog.push_back(name + ".ended" + std::to_string(t->getId())); }
  void onTouchCancelled(Touch* t) override {
    touchLog.push_back(name + ".cancelled" + std::to_string(t->getId()));
  }
  void onTouchesBegan(const TouchList& l) override { logList("began", l); }
  void onTouchesMoved(const TouchList& l) override { logList("moved", l); }
  void onTouchesEnded(const TouchList& l) override { logList("ended", l); }
  void onTouchesCancelled(const TouchList& l) override { logList("cancelled", l); }
  // Writes one entry per call, not per touch: a list with touches 1 and 2 would give
  // "all.all-began 1 2".
  void logList(const char* what, const TouchList& l) {
    std::string s = name + ".all-" + what;
    for (Touch* t : l) s += " " + std::to_string(t->getId());
    touchLog.push_back(s);
  }
};

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override { touchLog.clear(); }
  // New for each test, so neither handlers nor touches that are still down carry over.
  TouchDispatcher dispatcher;
};

TEST_F(TouchTest, TargetedHandlersAreOfferedByPriorityAndAClaimSwallows) {
  Probe screen("screen", true), tile("tile", false), popup("popup", false), header("header", false),
      all("all");
  Probe tile2("tile2", false);
  // Handlers are added out of priority order, so the expected log can come only from sorting:
  // -300, -240 twice, -220, -200.
  dispatcher.addTargetedHandler(&screen, -200, true);
  dispatcher.addTargetedHandler(&tile, -240, true);
  dispatcher.addTargetedHandler(&header, -220, true);
  dispatcher.addTargetedHandler(&popup, -300, true);
  dispatcher.addTargetedHandler(&tile2, -240, true);  // equal priority: after tile
  dispatcher.addStandardHandler(&all, 0);
  dispatcher.touchBegan(1, {10, 10});
  // The four handlers that declined are not asked again; the move and the end go straight to
  // screen. The handler named all gets nothing, because screen swallows the touch.
  dispatcher.touchMoved(1, {12, 10});
  dispatcher.touchEnded(1, {12, 10});
  EXPECT_EQ(touchLog,
            (std::vector<std::string>{"popup.began1", "tile.began1", "tile2.began1", "header.began1",
                                      "screen.began1", "screen.moved1", "screen.ended1"}));
}

TEST_F(TouchTest, UnswallowedTouchesReachTheStandardHandlers) {
  Probe claimer("claimer", true), watcher("watcher", true), all("all"), all2("all2");
  dispatcher.addTargetedHandler(&claimer, -10, false);  // claims but lets others see it
  dispatcher.addTargetedHandler(&watcher, 0, false);
  // Added before all but with a higher number, so standard handlers too must be sorted by
  // priority, -5 before 5.
  dispatcher.addStandardHandler(&all2, 5);
  dispatcher.addStandardHandler(&all, -5);
  dispatcher.touchBegan(3, {1, 1});
  dispatcher.touchEnded(3, {1, 1});
  // Both targeted handlers claimed the touch, so both get its end, and the standard handlers get
  // it too since neither claim swallows.
  EXPECT_EQ(touchLog, (std::vector<std::string>{"claimer.began3", "watcher.began3", "all.all-began 3",
                                                "all2.all-began 3", "claimer.ended3", "watcher.ended3",
                                                "all.all-ended 3", "all2.all-ended 3"}));
}

TEST_F(TouchTest, OnlyClaimersGetMovesAndEndsAndEachTouchIsRoutedAlone) {
  Probe button("button", false), all("all");
  dispatcher.addTargetedHandler(&button, -128, true);
  dispatcher.addStandardHandler(&all, 0);
  TouchPoint two[] = {{1, {0, 0}}, {2, {5, 5}}};
  button.claims = true;  // claims the first touch offered only
  // The probe saved its answer before this runs, so touch 1 is still claimed and touch 2 is the
  // first to be declined.
  button.onBegan = [&] { button.claims = false; };
  // Both touches arrive in one event but are routed one by one: button keeps touch 1, and the list
  // for all holds only touch 2.
  dispatcher.touchesBegan(two);
  dispatcher.touchesMoved(two);
  dispatcher.touchesEnded(two);
  EXPECT_EQ(touchLog,
            (std::vector<std::string>{"button.began1", "button.began2", "all.all-began 2", "button.moved1",
                                      "all.all-moved 2", "button.ended1", "all.all-ended 2"}));
  EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST_F(TouchTest, AHandlerRemovedDuringDispatchGetsNothingMore) {
  Probe first("first", false), second("second", true), all("all");
  dispatcher.addTargetedHandler(&first, 0, true);
  dispatcher.addTargetedHandler(&second, 1, true);
  dispatcher.addStandardHandler(&all, 0);
  // With priority 0, first runs before second at 1, so both removals happen while the removed
  // handlers are still waiting for this same touch.
  first.onBegan = [&] {
    dispatcher.removeHandler(&second);
    dispatcher.removeHandler(&all);
  };
  dispatcher.touchBegan(1, {0, 0});
  dispatcher.touchEnded(1, {0, 0});
  // No end is logged either: first declined the touch, and the other two are gone.
  EXPECT_EQ(touchLog, (std::vector<std::string>{"first.began1"}));
  EXPECT_FALSE(dispatcher.isRegistered(&second));
}

TEST_F(TouchTest, AClaimerRemovedMidTouchGetsNoEndAndHandlersAddedDuringDispatchWaitForTheNextEvent) {
  Probe claimer("claimer", true), late("late", true);
  dispatcher.addTargetedHandler(&claimer, 0, true);
  // Priority -1 would put late ahead of claimer, yet it must not be offered touch 1, whose
  // dispatch is already under way.
  claimer.onBegan = [&] { dispatcher.addTargetedHandler(&late, -1, true); };
  dispatcher.touchBegan(1, {0, 0});
  // Touch 1 is still down and now has no claimer, so its end reaches nobody, and late does not
  // inherit it.
  dispatcher.removeHandler(&claimer);
  dispatcher.touchEnded(1, {0, 0});
  dispatcher.touchBegan(2, {0, 0});
  EXPECT_EQ(touchLog, (std::vector<std::string>{"claimer.began1", "late.began2"}));
}

TEST_F(TouchTest, AHandlerMayRemoveItselfWhileHandlingATouch) {
  struct SelfRemover : TouchHandler {
    TouchDispatcher* d = nullptr;
    int ended = 0;
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchEnded(Touch*) override {
      ++ended;
      // Removes the handler from inside its own call, while the dispatcher is still delivering the
      // end.
      d->removeHandler(this);
    }
  } h;
  h.d = &dispatcher;
  dispatcher.addTargetedHandler(&h, 0, true);
  dispatcher.touchBegan(1, {0, 0});
  dispatcher.touchEnded(1, {0, 0});
  dispatcher.touchBegan(2, {0, 0});
  dispatcher.touchEnded(2, {0, 0});
  // A count of 2 would mean the handler was still registered for the second touch.
  EXPECT_EQ(h.ended, 1);
}

TEST_F(TouchTest, TouchesCarryTheirPoints) {
  struct Recorder : TouchHandler {
    // Filled only by a move, so the values checked below are those seen during the latest one.
    Vec2 start, prev, loc;
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchMoved(Touch* t) override {
      start = t->getStartLocation();
      prev = t->getPreviousLocation();
      loc = t->getLocation();
    }
  } r;
  dispatcher.addTargetedHandler(&r, 0, true);
  dispatcher.touchBegan(4, {10, 20});
  dispatcher.touchMoved(4, {15, 25});
  dispatcher.touchMoved(4, {30, 40});
  EXPECT_EQ(r.start, Vec2(10, 20));
  // The previous point is that of the move before, (15, 25), while the start stays at the began
  // point (10, 20).
  EXPECT_EQ(r.prev, Vec2(15, 25));
  EXPECT_EQ(r.loc, Vec2(30, 40));
  dispatcher.touchMoved(99, {0, 0});  // unknown id: ignored
  EXPECT_EQ(r.loc, Vec2(30, 40));
}

TEST_F(TouchTest, ABeganForAnIdStillDownEndsTheOldTouchFirst) {
  Probe h("h", true);
  dispatcher.addTargetedHandler(&h, 0, true);
  dispatcher.touchBegan(1, {0, 0});
  dispatcher.touchBegan(1, {5, 5});  // the host lost the "up"
  // Ends only the second touch; the first got its end when the id was used again.
  dispatcher.touchEnded(1, {5, 5});
  EXPECT_EQ(touchLog, (std::vector<std::string>{"h.began1", "h.ended1", "h.began1", "h.ended1"}));
  EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST_F(TouchTest, DisablingDispatchCancelsTouchesThatAreDown) {
  Probe h("h", true);
  dispatcher.addTargetedHandler(&h, 0, true);
  dispatcher.touchBegan(1, {0, 0});
  // Touch 1 is cancelled at once rather than left without an end. Touch 2 begins while dispatch is
  // off, so it is dropped and not replayed when dispatch comes back on.
  dispatcher.setDispatchEvents(false);
  dispatcher.touchBegan(2, {0, 0});
  dispatcher.setDispatchEvents(true);
  EXPECT_EQ(touchLog, (std::vector<std::string>{"h.began1", "h.cancelled1"}));
  EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

// Layers register while they run; a screen that claims every touch at -200 hides touches from
// standard layers, while buttons at lower numbers still get theirs first.
struct ClaimAll : Layer {
  int began = 0;
  bool onTouchBegan(Touch*) override {
    ++began;
    return true;
  }
};
// Counts calls, not touches. It sets no touch mode, so the list callbacks are what a layer gets by
// default.
struct AllTouches : Layer {
  int began = 0, moved = 0;
  void onTouchesBegan(const TouchList&) override { ++began; }
  void onTouchesMoved(const TouchList&) override { ++moved; }
};

TEST(LayerInputTest, LayersRegisterWhileRunningWithTheirModeAndPriority) {
  Director& d = Director::instance();
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  // The step sets the scene running, so that adding a layer below registers it at once.
  d.step();
  auto* standard = create<AllTouches>();
  // Enabling only records the wish while the layer is outside a running scene; addChild then does
  // the registering.
  standard->setTouchEnabled(true);
  EXPECT_FALSE(d.getTouchDispatcher().isRegistered(standard));  // not running yet
  scene->addChild(standard);
  EXPECT_TRUE(d.getTouchDispatcher().isRegistered(standard));

  d.getTouchDispatcher().touchBegan(1, {5, 5});
  d.getTouchDispatcher().touchMoved(1, {6, 5});
  d.getTouchDispatcher().touchEnded(1, {6, 5});
  EXPECT_EQ(standard->began, 1);
  EXPECT_EQ(standard->moved, 1);

  auto* screen = create<ClaimAll>();
  // Mode and priority are set before the layer joins the scene, so they are in place when it
  // registers.
  screen->setTouchMode(TouchMode::OneByOne);
  screen->setTouchPriority(-200);
  screen->setTouchEnabled(true);
  scene->addChild(screen);
  d.getTouchDispatcher().touchBegan(2, {5, 5});
  d.getTouchDispatcher().touchEnded(2, {5, 5});
  EXPECT_EQ(screen->began, 1);
  // Still 1: the screen layer claimed touch 2 and the standard layer never saw it.
  EXPECT_EQ(standard->began, 1);

  screen->removeFromParent();
  EXPECT_FALSE(d.getTouchDispatcher().isRegistered(screen));
  d.getTouchDispatcher().touchBegan(3, {5, 5});
  // With the screen layer gone, touch 3 reaches the standard layer again.
  EXPECT_EQ(standard->began, 2);
  // Disabling takes effect while the layer is still in the scene, without removing it.
  standard->setTouchEnabled(false);
  EXPECT_FALSE(d.getTouchDispatcher().isRegistered(standard));
  d.reset();
}

TEST(LayerInputTest, AccelerometerAndBackKeyReachEnabledRunningLayers) {
  struct Sensing : Layer {
    std::vector<double> xs;
    int backs = 0;
    void didAccelerate(const Acceleration& a) override { xs.push_back(a.x); }
    void keyBackClicked() override { ++backs; }
  };
  Director& d = Director::instance();
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  d.step();
  auto* on = create<Sensing>();
  // Sits in the same running scene but enables nothing, so being in the scene alone must not bring
  // events.
  auto* off = create<Sensing>();
  // Keeps the layer alive between its removal and its return.
  RefPtr<Sensing> holdOn(on);
  on->setAccelerometerEnabled(true);
  on->setKeypadEnabled(true);
  scene->addChild(on);
  scene->addChild(off);
  d.getAccelerometer().dispatch({2.0, 0.1, -0.3, 0});
  d.getKeypad().dispatchBackKey();
  EXPECT_EQ(on->xs, std::vector<double>{2.0});
  EXPECT_EQ(on->backs, 1);
  EXPECT_TRUE(off->xs.empty());
  EXPECT_EQ(off->backs, 0);
  // Out of the scene nothing arrives; back in, it arrives again.
  on->removeFromParentAndCleanup(false);
  d.getAccelerometer().dispatch({1.0, 0, 0, 0});
  d.getKeypad().dispatchBackKey();
  EXPECT_EQ(on->backs, 1);
  // Nothing is enabled again here: the keypad setting survives leaving the scene, and the count
  // goes from 1 to 2.
  scene->addChild(on);
  d.getKeypad().dispatchBackKey();
  EXPECT_EQ(on->backs, 2);
  // These tests have no fixture, so each must clear the shared Director itself for the next one.
  d.reset();
}

TEST(LayerInputTest, ALayerRemovedByItsOwnTouchIsSafe) {
  struct Closer : Layer {
    bool onTouchBegan(Touch*) override {
      // Runs inside the dispatcher's call on this very layer, so the dispatcher has to keep it
      // alive until the call has returned.
      removeFromParent();  // the last owner apart from the dispatcher
      return true;
    }
  };
  Director& d = Director::instance();
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  d.step();
  auto* c = create<Closer>();
  c->setTouchMode(TouchMode::OneByOne);
  c->setTouchEnabled(true);
  scene->addChild(c);
  d.step();  // drains: only the scene and the dispatcher hold it
  d.getTouchDispatcher().touchBegan(1, {0, 0});
  // The layer claimed touch 1 and then left, so this end must find no one to call.
  d.getTouchDispatcher().touchEnded(1, {0, 0});
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(d.getTouchDispatcher().isRegistered(c));
  d.reset();
}

}  // namespace
