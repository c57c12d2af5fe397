// PopupBaseLayer's show and close convention on a running scene, stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "ui/PopupBaseLayer.h"

namespace {

using engine::Director;

// Shows itself by the convention with a plain container (no pictures needed).
class PlainPopup : public PopupBaseLayer {
 public:
  static PlainPopup* create() { return engine::create<PlainPopup>(); }
  // growInContainer comes last because it attaches the finished container to the popup, sets it to
  // scale 0 and starts the growth. The tag set here is how the tests find the container again.
  void showOnLayer(engine::Node* layer) {
    addToLayerAndDim(layer);
    container = engine::Node::create();
    container->setTag(kContainerTag);
    auto* background = engine::Node::create();
    background->setTag(kBackgroundTag);
    container->addChild(background);
    growInContainer(container);
  }
  // Not an owning pointer: closing removes the container from the popup, so a test that looks at
  // it afterwards has to retain it first.
  engine::Node* container = nullptr;
};

class PopupBaseLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    scene_ = engine::Scene::create();
    owner_ = engine::Layer::create();
    scene_->addChild(owner_);
    Director::instance().runWithScene(scene_);
    Director::instance().step();
  }
  void TearDown() override {
    // The close test installs a sink that refers to a local vector. Clearing it here also covers a
    // test that returns early on a fatal check.
    engine::setLogSink({});
    Director::instance().reset();
  }
  static void steps(int n) {
    for (int i = 0; i < n; ++i) Director::instance().step();
  }

  engine::Scene* scene_ = nullptr;
  engine::Layer* owner_ = nullptr;
};

TEST_F(PopupBaseLayerTest, IsATransparentBlackLayerOfTheWindowSizeTakenAtConstruction) {
  // The design size is changed just while the popup is constructed and is put back before the
  // checks. Reading 320 x 480 afterwards shows that the popup stored the size and does not ask the
  // director again.
  Director::instance().setDesignSize(engine::Size(320, 480));
  PlainPopup* popup = PlainPopup::create();
  Director::instance().setDesignSize(Director::kDesignSize);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getWinSize(), engine::Size(320, 480));
  EXPECT_EQ(popup->getContentSize(), engine::Size(320, 480));
  EXPECT_EQ(popup->getOpacity(), 0);
  EXPECT_EQ(popup->getColor(), engine::Color3B(0, 0, 0));
  EXPECT_FALSE(popup->isTouchEnabled());
}

TEST_F(PopupBaseLayerTest, ShowingDimsTo80AndGrowsTheContainerToScale1In04Seconds) {
  PlainPopup* popup = PlainPopup::create();
  popup->showOnLayer(owner_);
  ASSERT_EQ(popup->getParent(), owner_);
  EXPECT_EQ(popup->getZOrder(), PopupBaseLayer::kPopupZOrder);
  EXPECT_EQ(popup->getChildByTag(PopupBaseLayer::kContainerTag), popup->container);
  EXPECT_EQ(popup->container->getZOrder(), PopupBaseLayer::kContainerZOrder);
  EXPECT_EQ(popup->container->getScale(), 0.0f);
  EXPECT_EQ(popup->getOpacity(), 0);

  float largest = 0;
  // 0.4 s is 24 steps of 1/60 s, so the loop stops one short of the end, where the dimming must
  // still be below 80.
  for (int i = 1; i <= 23; ++i) {
    steps(1);
    largest = std::max(largest, popup->container->getScale());
    EXPECT_LT(popup->getOpacity(), 80) << "step " << i;
  }
  EXPECT_GT(largest, 1.0f) << "back-out overshoots before it settles";
  steps(1);
  EXPECT_EQ(popup->getOpacity(), 80);
  EXPECT_FLOAT_EQ(popup->container->getScale(), 1.0f);
  EXPECT_FLOAT_EQ(popup->container->getScaleY(), 1.0f);
  // Half a second more shows that the end values hold and nothing keeps animating them.
  steps(30);
  EXPECT_EQ(popup->getOpacity(), 80);
  EXPECT_FLOAT_EQ(popup->container->getScale(), 1.0f);
}

TEST_F(PopupBaseLayerTest, CloseReturnsAtOnceThenShrinksFadesAndEmptiesTheLayer) {
  std::vector<std::string> logged;
  engine::setLogLevel(engine::LogLevel::Debug);
  engine::setLogSink(
      [&](engine::LogLevel, const std::string&, const std::string& m) { logged.push_back(m); });

  PlainPopup* popup = PlainPopup::create();
  popup->showOnLayer(owner_);
  steps(24);
  engine::Node* container = popup->container;
  // The close ends by taking the container out of the popup, which would free it before the last
  // checks. The release at the end of the test pairs with this.
  container->retain();

  PopupBaseLayer::closeAlert(container, popup);
  EXPECT_NE(std::find(logged.begin(), logged.end(), "PopupBaseLayer::closeAlert"), logged.end());
  // Nothing has happened yet: the caller tells its delegate now, while the animation runs.
  EXPECT_EQ(popup->getChildrenCount(), 1u);
  EXPECT_EQ(popup->getOpacity(), 80);

  // Half of the 24 steps: scale and opacity are both between their ends, and the container is
  // still attached.
  steps(12);
  EXPECT_GT(container->getScale(), 0.0f);
  EXPECT_LT(container->getScale(), 1.0f);
  EXPECT_GT(popup->getOpacity(), 0);
  EXPECT_LT(popup->getOpacity(), 80);
  EXPECT_EQ(popup->getChildrenCount(), 1u);

  // The second half completes 0.4 s. Once it is over, the container has been removed and its
  // actions stopped, while the popup itself stays on its owner.
  steps(12);
  EXPECT_EQ(container->getScale(), 0.0f);
  EXPECT_EQ(popup->getOpacity(), 0);
  EXPECT_EQ(popup->getChildrenCount(), 0u);
  EXPECT_EQ(container->getParent(), nullptr);
  EXPECT_EQ(container->getNumberOfRunningActions(), 0u);
  // The emptied layer stays attached and running.
  EXPECT_EQ(popup->getParent(), owner_);
  EXPECT_TRUE(popup->isRunning());
  container->release();
}

TEST_F(PopupBaseLayerTest, RemoveAlertCleansUpTheChildren) {
  auto* node = engine::Node::create();
  owner_->addChild(node);
  auto* child = engine::Node::create();
  node->addChild(child);
  child->retain();
  // No step runs in this test, so the five-second action cannot finish by itself; a count of zero
  // later can come just from the cleanup.
  child->runAction(engine::ScaleTo::create(5.0f, 2.0f));
  PopupBaseLayer::removeAlert(node);
  EXPECT_EQ(node->getChildrenCount(), 0u);
  EXPECT_EQ(node->getParent(), owner_);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  child->release();
  // Null arguments have to be ignored; returning without a crash is the whole check.
  PopupBaseLayer::removeAlert(nullptr);
  PopupBaseLayer::closeAlert(nullptr, nullptr);
}

}  // namespace
