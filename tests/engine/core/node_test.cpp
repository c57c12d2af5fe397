/*
 * Checks the scene graph: transforms, draw order, parent and child rules, life-cycle hooks, and
 * the cascade of opacity and colour. A test usually holds the root in a RefPtr and keeps plain
 * pointers to the children, which live through their parent. Drawing is driven by visit with a
 * context that only counts, while probe nodes record the order and the transform they receive.
 * Hooks, actions and timers need a running scene, so those tests go through the Director
 * singleton, advance it with step and reset it at the end.
 */
#include "engine/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/layer.h"

using namespace engine;

// A game-style class in the global namespace, as the game declares its screens.
class GameLayerLike : public engine::Layer {};

namespace {

// Rotation leaves small rounding errors in float coordinates, so an exact comparison would fail.
void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST(NodeTest, TransformsPointsToTheParent) {
  struct Case {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float sx, sy, rotation;
    Vec2 local, expectedInParent;
  };
  // The anchor is the pivot and lands on the position. In the scale row, (100, 50) lies (50, 25)
  // from the anchor, and times (2, 3) that gives (100, 75). In the last row, (10, 5) lies (5, 0)
  // from the centre, turns clockwise to (0, -5), and adding the position (5, 5) gives (5, 0).
  const Case cases[] = {
      {"translation only", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {1, 2}, {11, 22}},
      {"anchor at the centre", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 25}, {10, 20}},
      {"scale about the anchor", {0, 0}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, {100, 50}, {100, 75}},
      // Positive rotation turns clockwise with y up: +x goes to -y.
      {"rotation 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
      {"rotation -90", {0, 0}, {0, 0}, {10, 10}, 1, 1, -90, {1, 0}, {0, 1}},
      {"rotation about the centre", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, {10, 5}, {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> n(Node::create());
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    expectNear(n->getNodeToParentTransform().apply(c.local), c.expectedInParent);
  }
}

TEST(NodeTest, ConvertsBetweenNodeAndWorldThroughTheParents) {
  RefPtr<Node> root(Node::create());
  Node* a = Node::create();
  Node* b = Node::create();
  root->addChild(a);
  a->addChild(b);
  a->setPosition(100, 200);
  a->setScale(2);
  b->setPosition(10, 0);
  b->setRotation(90);
  // b turns (1, 0) into (0, -1) and moves it to (10, -1); a doubles that to (20, -2) and adds
  // (100, 200), which gives (120, 198). The nodes have no size, so their anchors play no part.
  expectNear(b->convertToWorldSpace({1, 0}), {120, 198});
  expectNear(b->convertToNodeSpace({120, 198}), {1, 0});
  // Going to world space and back must return the starting point, also for points outside the
  // node.
  for (Vec2 p : {Vec2(0, 0), Vec2(3.5f, -7), Vec2(100, 100)}) {
    expectNear(b->convertToNodeSpace(b->convertToWorldSpace(p)), p);
  }
  // Changing a parent changes the world position of its descendants.
  a->setPosition(0, 0);
  expectNear(b->convertToWorldSpace({1, 0}), {20, -2});
}

TEST(NodeTest, BoundingBoxIsInTheParentSpace) {
  RefPtr<Node> n(Node::create());
  n->setContentSize({100, 40});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  // The anchor is the centre, so the lower left corner is half the size away from the position:
  // 200 - 50 and 300 - 20.
  EXPECT_EQ(n->getBoundingBox(), Rect(150, 280, 100, 40));
  n->setScale(2);
  // Scaling grows the box about the centre: 200 by 80 now starts at 200 - 100 and 300 - 40.
  EXPECT_EQ(n->getBoundingBox(), Rect(100, 260, 200, 80));
  n->setScale(1);
  n->setRotation(90);
  // A quarter turn swaps the sides, so the box is 40 by 100 and starts at 200 - 20 and 300 - 50.
  Rect r = n->getBoundingBox();
  EXPECT_NEAR(r.origin.x, 180, 1e-3);
  EXPECT_NEAR(r.origin.y, 250, 1e-3);
  EXPECT_NEAR(r.size.width, 40, 1e-3);
  EXPECT_NEAR(r.size.height, 100, 1e-3);
}

TEST(NodeTest, LayersArePlacedByTheirLowerLeftCorner) {
  Layer* layer = Layer::create();
  RefPtr<Layer> hold(layer);
  EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
  layer->setPosition(10, 20);
  // For a layer the position means the lower left corner, although the pivot is the centre; a
  // plain node would put its anchor there.
  expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
  // Scaling still pivots on the centre.
  layer->setPosition(0, 0);
  layer->setScale(0.5f);
  expectNear(layer->convertToWorldSpace({320, 568}), {320, 568});
  // The corner is (320, 568) from the centre; half of that leaves it at (160, 284).
  expectNear(layer->convertToWorldSpace({0, 0}), {160, 284});
}

// Records the order of drawing and the world transform it was given.
struct DrawProbe : Node {
  // May stay null for probes that are read only through lastWorld. The vector is not owned and
  // must outlive the drawing.
  std::vector<std::string>* log = nullptr;
  std::string name;
  AffineTransform lastWorld;
  void draw(DrawContext&, const AffineTransform& toWorld) override {
    lastWorld = toWorld;
    if (log) log->push_back(name);
  }
};

// Each caller adds the probe to a parent or puts it in a RefPtr.
DrawProbe* probe(std::vector<std::string>* log, const std::string& name) {
  auto* p = create<DrawProbe>();
  p->log = log;
  p->name = name;
  return p;
}

TEST(NodeTest, DrawsInZOrderWithEqualZInOrderOfAddition) {
  std::vector<std::string> log;
  RefPtr<DrawProbe> root(probe(&log, "root"));
  root->addChild(probe(&log, "a0"), 0);
  root->addChild(probe(&log, "b5"), 5);
  root->addChild(probe(&log, "c0"), 0);
  root->addChild(probe(&log, "d-1"), -1);
  root->addChild(probe(&log, "e5"), 5);
  root->addChild(probe(&log, "f-1"), -1);
  NullDrawContext ctx;
  root->visit(ctx);
  // Children with a negative z are drawn before their parent, the others after it, so a parent can
  // have content both behind and in front.
  EXPECT_EQ(log, (std::vector<std::string>{"d-1", "f-1", "root", "a0", "c0", "b5", "e5"}));

  // Reordering puts the child after the others of its new z.
  log.clear();
  // The index counts in z order; in order of addition it would be c0.
  root->reorderChild(root->getChildren()[2], 5);  // a0 (after d-1, f-1) moves to z 5
  root->visit(ctx);
  EXPECT_EQ(log, (std::vector<std::string>{"d-1", "f-1", "root", "c0", "b5", "e5", "a0"}));
}

TEST(NodeTest, HiddenSubtreesAreNotDrawn) {
  std::vector<std::string> log;
  RefPtr<DrawProbe> root(probe(&log, "root"));
  DrawProbe* a = probe(&log, "a");
  root->addChild(a);
  a->addChild(probe(&log, "a.child"));
  root->addChild(probe(&log, "b"));
  // Only a is hidden; its child is still marked visible but is skipped because the visit does not
  // go below a hidden node.
  a->setVisible(false);
  NullDrawContext ctx;
  root->visit(ctx);
  EXPECT_EQ(log, (std::vector<std::string>{"root", "b"}));
}

TEST(NodeTest, VisitPassesAFreshWorldTransformAfterAParentMoves) {
  RefPtr<Node> root(Node::create());
  Node* mid = Node::create();
  DrawProbe* leaf = probe(nullptr, "leaf");
  root->addChild(mid);
  mid->addChild(leaf);
  mid->setPosition(10, 0);
  leaf->setPosition(0, 5);
  NullDrawContext ctx;
  root->visit(ctx);
  expectNear(leaf->lastWorld.apply({0, 0}), {10, 5});
  // Only the grandparent changes: the cached world transform of the leaf must not be stale.
  root->setPosition(100, 100);
  root->visit(ctx);
  // The offsets add up along the parents: (0, 5) + (10, 0) + (100, 100).
  expectNear(leaf->lastWorld.apply({0, 0}), {110, 105});
  mid->setScale(2);
  root->visit(ctx);
  // The leaf's point (1, 0) becomes (1, 5) in mid, doubles to (2, 10), moves to (12, 10) and ends
  // at (112, 110) through the root.
  expectNear(leaf->lastWorld.apply({1, 0}), {112, 110});
}

TEST(NodeTest, AHiddenSubtreeShownAgainDrawsWhereItsParentsAreNow) {
  RefPtr<Node> root(Node::create());
  Node* hidden = Node::create();
  DrawProbe* leaf = probe(nullptr, "leaf");
  root->addChild(hidden);
  hidden->addChild(leaf);
  hidden->setPosition(10, 0);
  NullDrawContext ctx;
  root->visit(ctx);
  expectNear(leaf->lastWorld.apply({0, 0}), {10, 0});
  hidden->setVisible(false);
  // The root moves while the leaf is not visited. If the change were marked for one frame only,
  // the mark would be gone after the two visits below and the leaf would draw at its old place.
  root->setPosition(100, 100);
  root->visit(ctx);
  root->visit(ctx);  // a second frame with nothing changed
  hidden->setVisible(true);
  root->visit(ctx);
  expectNear(leaf->lastWorld.apply({0, 0}), {110, 100});
}

TEST(NodeTest, TagsFindAndRemoveChildren) {
  RefPtr<Node> root(Node::create());
  Node* a = Node::create();
  Node* b = Node::create();
  // The arguments after the child are its z and its tag; lookups go by the tag alone, and an
  // unknown one gives null.
  root->addChild(a, 0, 1122);
  root->addChild(b, 0, 1234);
  EXPECT_EQ(root->getChildByTag(1122), a);
  EXPECT_EQ(root->getChildByTag(1234), b);
  EXPECT_EQ(root->getChildByTag(7), nullptr);
  root->removeChildByTag(1122);
  EXPECT_EQ(root->getChildByTag(1122), nullptr);
  EXPECT_EQ(root->getChildrenCount(), 1u);
  EXPECT_EQ(b->getParent(), root.get());
}

TEST(NodeTest, AChildWithAParentIsRefused) {
  RefPtr<Node> p1(Node::create());
  RefPtr<Node> p2(Node::create());
  Node* c = Node::create();
  p1->addChild(c);
  // The second parent is turned down and the first keeps the child; it is not moved. A caller who
  // wants to move a node has to remove it first.
  p2->addChild(c);
  EXPECT_EQ(c->getParent(), p1.get());
  EXPECT_EQ(p2->getChildrenCount(), 0u);
  // A node cannot be its own child; the one child counted here is c from above.
  p1->addChild(p1);
  EXPECT_EQ(p1->getChildrenCount(), 1u);
}

TEST(NodeTest, AnAncestorCannotBecomeAChild) {
  RefPtr<Node> root(Node::create());
  Node* middle = Node::create();
  Node* leaf = Node::create();
  root->addChild(middle);
  middle->addChild(leaf);
  // Accepting either call would close a ring of nodes that hold each other, which reference
  // counting could never free.
  leaf->addChild(root);
  middle->addChild(root);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(leaf->getChildrenCount(), 0u);
  EXPECT_EQ(middle->getChildrenCount(), 1u);
  // The tree stays a tree: releasing the root frees all of it.
  root->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(middle->getParent(), nullptr);
}

// Logs its life-cycle hooks.
struct HookNode : Node {
  // Must be set before a hook runs: unlike DrawProbe, the hooks write to it without a null test.
  std::vector<std::string>* log = nullptr;
  std::string name;
  void onEnter() override {
    // The base call passes the hook on to the children. Because it comes before the logging, a
    // child's line stands before its parent's.
    Node::onEnter();
    log->push_back(name + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Node::onEnterTransitionDidFinish();
    log->push_back(name + ".enterDone");
  }
  void onExitTransitionDidStart() override {
    Node::onExitTransitionDidStart();
    log->push_back(name + ".exitStart");
  }
  void onExit() override {
    Node::onExit();
    log->push_back(name + ".exit");
  }
};

HookNode* hookNode(std::vector<std::string>* log, const std::string& name) {
  auto* n = create<HookNode>();
  n->log = log;
  n->name = name;
  return n;
}

TEST(NodeTest, LifeCycleHooksReachChildrenAndNodesAddedToARunningScene) {
  std::vector<std::string> log;
  Scene* scene = Scene::create();
  HookNode* parent = hookNode(&log, "p");
  RefPtr<HookNode> holdParent(parent);  // still read after its removal
  parent->addChild(hookNode(&log, "c"));
  scene->addChild(parent);
  EXPECT_TRUE(log.empty());  // nothing runs yet
  Director::instance().runWithScene(scene);
  Director::instance().step();
  // Every node has entered before the first one is told that the transition is done.
  EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.enterDone", "p.enterDone"}));
  EXPECT_TRUE(parent->isRunning());

  log.clear();
  HookNode* late = hookNode(&log, "late");
  parent->addChild(late);
  // A node added to a running parent gets both hooks within addChild; no step is needed.
  EXPECT_EQ(log, (std::vector<std::string>{"late.enter", "late.enterDone"}));
  EXPECT_TRUE(late->isRunning());

  log.clear();
  parent->removeFromParent();
  // The whole subtree hears that the exit starts before any node in it exits, again children
  // first.
  EXPECT_EQ(log, (std::vector<std::string>{"c.exitStart", "late.exitStart", "p.exitStart", "c.exit",
                                           "late.exit", "p.exit"}));
  EXPECT_FALSE(parent->isRunning());
  Director::instance().reset();
}

TEST(NodeTest, RemovalWithCleanupStopsActionsAndTimersWithoutCleanupKeepsThem) {
  Scene* scene = Scene::create();
  Director::instance().runWithScene(scene);
  Director::instance().step();
  Node* kept = Node::create();
  Node* cleaned = Node::create();
  // The scene drops its references on removal, and both nodes are still read after that.
  RefPtr<Node> holdKept(kept), holdCleaned(cleaned);
  int fired = 0;
  for (Node* n : {kept, cleaned}) {
    scene->addChild(n);
    // 60 units in one second make 1 unit for a step of 1/60 second, hence the positions 1 and 2
    // below.
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    // Both nodes share the counter, so a step adds 2 while both run and 1 once only the kept node
    // is back.
    n->schedule("tick", [&fired](float) { ++fired; });
  }
  Director::instance().step();
  EXPECT_EQ(fired, 2);
  // Without cleanup the action and the timer stay attached to the node but pause; with cleanup
  // they are dropped for good.
  kept->removeFromParentAndCleanup(false);
  cleaned->removeFromParentAndCleanup(true);
  EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(cleaned->isScheduled("tick"));
  EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
  EXPECT_TRUE(kept->isScheduled("tick"));
  // Out of the scene the kept node is frozen ...
  Director::instance().step();
  EXPECT_EQ(fired, 2);
  EXPECT_NEAR(kept->getPositionX(), 1, 1e-4);
  // ... and goes on when it is added again.
  scene->addChild(kept);
  Director::instance().step();
  EXPECT_EQ(fired, 3);
  EXPECT_NEAR(kept->getPositionX(), 2, 1e-4);
  Director::instance().reset();
}

TEST(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  RefPtr<Node> parent(Node::create());
  Node* child = Node::create();
  Node* grandchild = Node::create();
  parent->addChild(child);
  child->addChild(grandchild);
  parent->setOpacity(128);
  child->setOpacity(255);
  grandchild->setOpacity(128);
  parent->setColor({255, 0, 128});
  // Cascading is off by default, so the child shows its own values whatever the parent has.
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 255, 255));
  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
  // The grandchild cascades only if the child does.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
  child->setCascadeOpacityEnabled(true);
  // The displayed value is the product scaled to 255: 128 * 128 / 255 is about 64.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST(NodeTest, ClassNameIsTheDynamicTypeWithoutTheEngineNamespace) {
  RefPtr<Node> a(Node::create());
  // Held as a Layer, it still reports the class it was created as; a class outside the engine
  // namespace has no prefix to lose.
  RefPtr<Layer> b(create<GameLayerLike>());
  RefPtr<Layer> c(LayerColor::create());
  EXPECT_EQ(a->getClassName(), "Node");
  EXPECT_EQ(b->getClassName(), "GameLayerLike");
  EXPECT_EQ(c->getClassName(), "LayerColor");
}

TEST(NodeTest, LayerColorFillsItsRectangleUnlessTransparent) {
  RefPtr<LayerColor> layer(LayerColor::create(Color4B(0, 0, 0, 80), 100, 50));
  NullDrawContext ctx;
  layer->visit(ctx);
  // One filled rectangle is two triangles.
  EXPECT_EQ(ctx.triangles(), 2u);
  layer->setOpacity(0);
  // The context adds up over visits, so without this the earlier two triangles would still be
  // counted.
  ctx.resetCounts();
  layer->visit(ctx);
  EXPECT_EQ(ctx.triangles(), 0u);
  RefPtr<LayerColor> clear(LayerColor::create());
  // Created without arguments, the layer is fully transparent and takes the default layer size.
  EXPECT_EQ(clear->getOpacity(), 0);
  EXPECT_EQ(clear->getContentSize(), Size(640, 1136));
}

TEST(NodeTest, DescribeReportsNothingForPlainNodes) {
  struct Labelled : Node {
    // Properties are added to the caller's map; the version in Node adds none, as the empty map
    // below shows.
    void describe(NodeProperties& props) const override { props["text"] = "こんにちは"; }
  };
  RefPtr<Node> plain(Node::create());
  RefPtr<Node> labelled(create<Labelled>());
  NodeProperties p1, p2;
  plain->describe(p1);
  labelled->describe(p2);
  EXPECT_TRUE(p1.empty());
  EXPECT_EQ(p2.at("text"), "こんにちは");
}

}  // namespace
