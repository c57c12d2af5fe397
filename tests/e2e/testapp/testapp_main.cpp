// `tolpi_testapp`: the real runner with a small application, so the command's tests can see input,
// pictures and tree dumps without the game. Layout (design units, origin bottom left):
//   tag 1  background, dark blue, the whole screen
//   tag 2  box, 200 x 200 at (220, 468); red, green after each tap inside it (its "color" is dumped)
//   tag 3  marker, 20 x 20, centred on the last touch point (began, moved, ended)
//   tag 4  white strip, 640 x 100 along the top
//   tag 20 random node: position = two draws of the random source at launch
//   tag 21 clock node: position = (now mod 100000, now / 100000 mod 100000), every frame
//   tag 30 touch counter: position = (touches began, touches ended)
//   tag 31 key counter: position = (back keys, strong accelerometer samples)
//   tag 32 menu counter: position = (menu keys, answers to the alert the menu key opens)
//          (the answered button index + 1 is added to y, so answer 0 shows as 1)
//   tag 40 life-cycle counter: position = (background hooks, foreground hooks)
#include <cmath>
#include <string>

#include "desktop/runner.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/seams.h"
#include "host/Host.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

constexpr Color3B kRed{220, 30, 30};
constexpr Color3B kGreen{30, 200, 60};

class ColorBox : public engine::LayerColor {
 public:
  static ColorBox* create(Color4B color, float w, float h) {
    auto* box = new ColorBox;
    if (!box->initWithColor(color, w, h)) {
      box->release();
      return nullptr;
    }
    box->autorelease();
    return box;
  }
  void describe(engine::NodeProperties& props) const override {
    const Color3B c = getColor();
    props["color"] = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  }
};

class TestLayer : public engine::Layer {
 public:
  bool init() override {
    if (!Layer::init()) return false;
    addChild(ColorBox::create(Color4B(20, 20, 60, 255), 640, 1136), 0, 1);
    box_ = ColorBox::create(Color4B(kRed, 255), 200, 200);
    box_->setPosition(220, 468);
    addChild(box_, 1, 2);
    marker_ = ColorBox::create(Color4B(250, 220, 0, 255), 20, 20);
    addChild(marker_, 3, 3);
    auto* strip = ColorBox::create(Color4B(255, 255, 255, 255), 640, 100);
    strip->setPosition(0, 1036);
    addChild(strip, 1, 4);

    auto* random = engine::Node::create();
    auto& rnd = engine::Random::get();
    const float rx = static_cast<float>(rnd.next() % 100000);
    const float ry = static_cast<float>(rnd.next() % 100000);
    random->setPosition(rx, ry);
    addChild(random, 0, 20);
    clock_ = engine::Node::create();
    addChild(clock_, 0, 21);
    touchCounter_ = engine::Node::create();
    addChild(touchCounter_, 0, 30);
    keyCounter_ = engine::Node::create();
    addChild(keyCounter_, 0, 31);
    menuCounter_ = engine::Node::create();
    addChild(menuCounter_, 0, 32);
    lifeCounter_ = engine::Node::create();
    addChild(lifeCounter_, 0, 40);

    engine::NotificationCenter::instance().addObserver(
        this, "NotifAlertCallback", [this](const engine::Notification& n) {
          if (n.get("tag") == "77") bump(menuCounter_, 0, static_cast<float>(std::stoi(n.get("index")) + 1));
        });

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setAccelerometerEnabled(true);
    scheduleUpdate();
    showClock();
    return true;
  }

  bool onTouchBegan(engine::Touch* touch) override {
    const Vec2 p = touch->getLocation();
    moveMarker(p);
    bump(touchCounter_, 1, 0);
    if (box_->getBoundingBox().containsPoint(p)) box_->setColor(box_->getColor() == kRed ? kGreen : kRed);
    return true;
  }
  void onTouchMoved(engine::Touch* touch) override { moveMarker(touch->getLocation()); }
  void onTouchEnded(engine::Touch* touch) override {
    moveMarker(touch->getLocation());
    bump(touchCounter_, 0, 1);
  }
  void keyBackClicked() override { bump(keyCounter_, 1, 0); }
  void keyMenuClicked() override {
    bump(menuCounter_, 1, 0);
    Host::get().showAlert(77, "test", "menu key", {"no", "yes", "maybe"});
  }
  void didAccelerate(const engine::Acceleration& a) override {
    if (std::abs(a.x) > 1.85 || std::abs(a.y) > 1.85 || std::abs(a.z) > 1.85) bump(keyCounter_, 0, 1);
  }
  void update(float) override { showClock(); }

  void countLifeCycle(bool background) { bump(lifeCounter_, background ? 1 : 0, background ? 0 : 1); }

 private:
  static void bump(engine::Node* n, float dx, float dy) {
    n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
  }
  void moveMarker(Vec2 p) { marker_->setPosition(p.x - 10, p.y - 10); }
  void showClock() {
    const int64_t now = engine::Clock::get().now();
    clock_->setPosition(static_cast<float>(now % 100000), static_cast<float>((now / 100000) % 100000));
  }

  ColorBox* box_ = nullptr;
  ColorBox* marker_ = nullptr;
  engine::Node* clock_ = nullptr;
  engine::Node* touchCounter_ = nullptr;
  engine::Node* keyCounter_ = nullptr;
  engine::Node* menuCounter_ = nullptr;
  engine::Node* lifeCounter_ = nullptr;
};

class TestApp : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    auto* scene = engine::Scene::create();
    layer_ = engine::create<TestLayer>();
    scene->addChild(layer_);
    engine::Director::instance().runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {
    engine::Director::instance().stopAnimation();
    if (layer_) layer_->countLifeCycle(true);
  }
  void applicationWillEnterForeground() override {
    engine::Director::instance().startAnimation();
    if (layer_) layer_->countLifeCycle(false);
  }

 private:
  TestLayer* layer_ = nullptr;  // owned by the scene, which lives as long as the run
};

}  // namespace

int main(int argc, char** argv) {
  // The factory runs again when the surface is re-created; the application already exists then.
  return desktop::runMain(argc, argv, []() -> engine::Application* {
    static bool made = false;
    if (made) return nullptr;
    made = true;
    return new TestApp;
  });
}
