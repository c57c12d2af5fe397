/*
 * Checks object lifetimes under manual reference counting with a shared autorelease pool. Objects
 * add to a counter in their destructors, so a test can tell when one died without touching it. A
 * new object starts with a count of one, which autoreleased hands to the pool, and a drain gives
 * that reference up, so what lives on is held by a retain, a RefPtr or a parent node. The pool is
 * one instance for the whole process, so the tests that expect it to be empty rely on earlier ones
 * having drained it.
 */
#include "engine/ref.h"

#include <gtest/gtest.h>

#include "engine/create.h"
#include "engine/director.h"
#include "engine/node.h"

using namespace engine;

namespace {

// Counts destructions, so lifetimes can be checked without touching freed memory.
struct Tracked : Ref {
  // The counter is borrowed and written to by the destructor, so it must outlive the object. That
  // is why the tests declare it before any RefPtr.
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

// Same counting for objects that can stand in a node tree.
struct TrackedNode : Node {
  explicit TrackedNode(int* deaths) : deaths_(deaths) {}
  ~TrackedNode() override { ++*deaths_; }
  int* deaths_;
};

TEST(RefTest, AutoreleasedObjectWithoutOwnerDiesAtTheDrain) {
  int deaths = 0;
  Tracked* t = autoreleased(new Tracked(&deaths));
  EXPECT_EQ(t->referenceCount(), 1);
  EXPECT_TRUE(AutoreleasePool::instance().contains(t));
  EXPECT_EQ(deaths, 0);
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST(RefTest, RetainedObjectOutlivesTheDrainAndDiesAtTheLastRelease) {
  int deaths = 0;
  Tracked* t = autoreleased(new Tracked(&deaths));
  // The count is now 2, one for the pool and one for this caller. The drain takes the first and
  // the explicit release the second.
  t->retain();
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(t->referenceCount(), 1);
  t->release();
  EXPECT_EQ(deaths, 1);
}

// Ties the pool to the frame: an object nobody retained lives no longer than the end of the
// current step.
TEST(RefTest, DirectorStepDrainsThePool) {
  int deaths = 0;
  autoreleased(new Tracked(&deaths));
  Director::instance().step();
  EXPECT_EQ(deaths, 1);
}

// Each dying Chain puts a successor into the pool while the drain is running. Starting with 3
// gives objects with 3, 2, 1 and 0 left, hence four deaths. The drain must go on until the pool is
// empty and must cope with the list growing under it.
TEST(RefTest, ObjectsAutoreleasedDuringTheDrainAreReleasedToo) {
  int deaths = 0;
  struct Chain : Ref {
    Chain(int* d, int more) : d_(d), more_(more) {}
    ~Chain() override {
      ++*d_;
      if (more_ > 0) autoreleased(new Chain(d_, more_ - 1));
    }
    int* d_;
    int more_;
  };
  autoreleased(new Chain(&deaths, 3));
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST(RefTest, RefPtrRetainsAndReleases) {
  int deaths = 0;
  Tracked* t = autoreleased(new Tracked(&deaths));
  {
    // The count is 2 because the pool still holds its reference beside the pointer's own.
    RefPtr<Tracked> a(t);
    EXPECT_EQ(t->referenceCount(), 2);
    RefPtr<Tracked> b = a;  // copy retains
    EXPECT_EQ(t->referenceCount(), 3);
    RefPtr<Tracked> c = std::move(b);  // move transfers
    EXPECT_EQ(t->referenceCount(), 3);
    EXPECT_FALSE(b);
    // Takes away the pool's share, so from here a and c are the sole owners.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(t->referenceCount(), 2);
    c.reset();
    EXPECT_EQ(t->referenceCount(), 1);
    a = a;  // self-assignment keeps it
    EXPECT_EQ(t->referenceCount(), 1);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(RefTest, RefPtrResetToTheSameObjectKeepsItAlive) {
  int deaths = 0;
  // The pointer's retain comes before the drain below. In the other order the object would already
  // be gone.
  RefPtr<Tracked> a(autoreleased(new Tracked(&deaths)));
  AutoreleasePool::instance().drain();
  ASSERT_EQ(a->referenceCount(), 1);
  a.reset(a.get());  // retains before releasing, so the count never touches zero
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(a->referenceCount(), 1);
}

TEST(RefTest, ParentsRetainChildrenAndReleaseThemOnRemoval) {
  int deaths = 0;
  // The parent is held by a RefPtr so that it survives the drain, while the two tracked nodes
  // depend on the tree alone.
  RefPtr<Node> parent(Node::create());
  auto* child = autoreleased(new TrackedNode(&deaths));
  auto* grandchild = autoreleased(new TrackedNode(&deaths));
  parent->addChild(child);
  child->addChild(grandchild);
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(child->referenceCount(), 1);
  // The parent held the last reference, so the child is destroyed by this call and the raw
  // pointers to both nodes must not be used after it.
  child->removeFromParent();
  EXPECT_EQ(deaths, 2);  // the child, and with it the grandchild it held
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(RefTest, DroppingTheRootReleasesTheWholeTree) {
  int deaths = 0;
  {
    RefPtr<Node> root(autoreleased(new TrackedNode(&deaths)));
    // The children are never stored here, so after the drain the root is their one owner. One root
    // and three children make the four deaths expected.
    for (int i = 0; i < 3; ++i) root->addChild(autoreleased(new TrackedNode(&deaths)));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 4);
}

TEST(RefTest, CreateReturnsNullAndFreesTheObjectWhenInitFails) {
  // Static because a local class may not use an automatic variable of the enclosing function, and
  // create is given no argument through which a pointer could come.
  static int deaths = 0;
  struct Failing : Node {
    ~Failing() override { ++deaths; }
    bool init() override { return false; }
  };
  EXPECT_EQ(create<Failing>(), nullptr);
  EXPECT_EQ(deaths, 1);
  // The failed object must not be left in the pool either, where a later drain would release it a
  // second time.
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

// An object whose initialiser takes arguments, answering what it was told to.
struct Initialised : Ref {
  // The default lets createWith build the object without arguments, as its own arguments go to the
  // initialiser.
  explicit Initialised(int* deaths = nullptr) : deaths_(deaths) {}
  ~Initialised() override {
    // The pointer stays null until initWith has run, so an object destroyed before that is not
    // counted.
    if (deaths_) ++*deaths_;
  }
  bool initWith(int* deaths, int value, bool ok) {
    // Stored before the outcome is returned, so the destruction that follows a failed
    // initialisation is counted too.
    deaths_ = deaths;
    value_ = value;
    return ok;
  }
  int* deaths_;
  int value_ = 0;
};

TEST(RefTest, CreateWithRunsTheInitialiserWithItsArgumentsAndAutoreleases) {
  int deaths = 0;
  Initialised* made = createWith<Initialised>(&Initialised::initWith, &deaths, 42, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value_, 42);
  EXPECT_EQ(made->referenceCount(), 1);
  EXPECT_TRUE(AutoreleasePool::instance().contains(made));
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 1);
}

TEST(RefTest, CreateWithReturnsNullAndFreesTheObjectWhenTheInitialiserFails) {
  int deaths = 0;
  EXPECT_EQ(createWith<Initialised>(&Initialised::initWith, &deaths, 7, false), nullptr);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);

  // A set-up of several steps, written as a callable: the first failing step frees the object.
  int steps = 0;
  // The comma expression counts the second step and then yields secondOk. It is reached just when
  // the first step succeeded, so steps being 2 after the failing call shows that the failure came
  // from the second.
  auto twoSteps = [&steps, &deaths](Initialised* object, bool secondOk) {
    ++steps;
    return object->initWith(&deaths, 1, true) && (++steps, secondOk);
  };
  EXPECT_EQ(createWith<Initialised>(twoSteps, false), nullptr);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(deaths, 2);
  // The result is not kept because the pool owns it, and the drain below brings the third death.
  EXPECT_NE(createWith<Initialised>(twoSteps, true), nullptr);
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 3);
}

}  // namespace
