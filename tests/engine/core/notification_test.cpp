/*
 * Checks whom a post calls, in which order and with what payload, and what happens when a callback
 * changes the list it is called from. An observer is known by its owner's address together with
 * the name it listens to. Callbacks capture the test's local variables by reference, so they must
 * be removed before another test posts the same name; Owners does that when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/notification_center.h"

using engine::Notification;
using engine::NotificationCenter;

namespace {

// The centre is a process-wide singleton; each test uses its own owners and names and removes
// them, so tests also pass when the binary runs them all in one process.
struct Owners {
  // The values are never read; only the four distinct addresses matter, as owner keys.
  int a, b, c, d;
  ~Owners() {
    for (const void* o : {static_cast<const void*>(&a), static_cast<const void*>(&b),
                          static_cast<const void*>(&c), static_cast<const void*>(&d)}) {
      NotificationCenter::instance().removeAllObservers(o);
    }
  }
};

}  // namespace

TEST(Notification, ObserversAreCalledInOrderWithThePayload) {
  NotificationCenter& nc = NotificationCenter::instance();
  Owners o;
  std::vector<std::string> calls;
  nc.addObserver(&o.a, "NotifAlertCallback", [&](const Notification& n) {
    calls.push_back("a:" + n.get("tag") + "/" + n.get("index") + "/" + n.get("missing") + n.text());
  });
  nc.addObserver(&o.b, "NotifAlertCallback", [&](const Notification& n) { calls.push_back("b:" + n.name); });
  nc.addObserver(&o.c, "NotifDeadDetailTouched",
                 [&](const Notification& n) { calls.push_back("c:" + n.text() + n.get("x")); });
  nc.post("NotifAlertCallback", std::map<std::string, std::string>{{"tag", "7"}, {"index", "1"}});
  nc.post("NotifDeadDetailTouched", std::string("12"));
  // A post that nobody listens to does nothing and is not an error.
  nc.post("NotifNobody");
  // In the first entry, the missing key and the text of a map payload both read as empty, leaving
  // "7/1/". In the last one, looking up a key in a text payload is empty as well.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:7/1/", "b:NotifAlertCallback", "c:12"}));
  EXPECT_EQ(nc.observerCount("NotifAlertCallback"), 2u);
}

TEST(Notification, AddingTwiceReplacesAndRemovalIsPerNameOrPerOwner) {
  NotificationCenter& nc = NotificationCenter::instance();
  Owners o;
  int first = 0, second = 0, other = 0;
  nc.addObserver(&o.a, "N1", [&](const Notification&) { ++first; });
  // Same owner and same name: this takes the place of the first callback instead of adding a
  // second one.
  nc.addObserver(&o.a, "N1", [&](const Notification&) { ++second; });
  nc.addObserver(&o.a, "N2", [&](const Notification&) { ++other; });
  nc.post("N1");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(nc.observerCount("N1"), 1u);
  // Removal by name leaves the owner's other names alone, so N2 still fires below.
  nc.removeObserver(&o.a, "N1");
  nc.post("N1");
  nc.post("N2");
  EXPECT_EQ(second, 1);
  EXPECT_EQ(other, 1);
  nc.removeAllObservers(&o.a);
  nc.post("N2");
  EXPECT_EQ(other, 1);
  EXPECT_EQ(nc.observerCount("N2"), 0u);
}

// What one observer does to the centre while a post runs, and who is then called.
TEST(Notification, ChangesDuringAPostAreSafe) {
  struct Case {
    const char* label;
    // Runs inside b's call; gets the owners.
    void (*action)(Owners&);
    std::vector<std::string> expectedFirstPost;
    std::vector<std::string> expectedSecondPost;
  } cases[] = {
      {"b removes itself",
       [](Owners& o) { NotificationCenter::instance().removeObserver(&o.b, "N"); },
       {"a", "b", "c"},
       {"a", "c"}},
      {"b removes the later c",
       [](Owners& o) { NotificationCenter::instance().removeObserver(&o.c, "N"); },
       {"a", "b"},
       {"a", "b"}},
      {"b removes the earlier a",
       [](Owners& o) { NotificationCenter::instance().removeObserver(&o.a, "N"); },
       {"a", "b", "c"},
       {"b", "c"}},
      {"b removes everything of c and itself",
       [](Owners& o) {
         // c is removed before its turn and must be skipped by the post that is already running; a
         // has already been called and is not affected.
         NotificationCenter::instance().removeAllObservers(&o.c);
         NotificationCenter::instance().removeAllObservers(&o.b);
       },
       {"a", "b"},
       {"a"}},
      {"b adds d (not called by this post)",
       [](Owners& o) { NotificationCenter::instance().addObserver(&o.d, "N", [](const Notification&) {}); },
       {"a", "b", "c"},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NotificationCenter& nc = NotificationCenter::instance();
    // Fresh owners for each row: their destructor clears the list, so no observer of the row
    // before is left under the same name.
    Owners o;
    std::vector<std::string> calls;
    bool acted = false;
    nc.addObserver(&o.a, "N", [&](const Notification&) { calls.push_back("a"); });
    nc.addObserver(&o.b, "N", [&](const Notification&) {
      calls.push_back("b");
      // b acts in the first post only, so the second post shows the list that the change left
      // behind.
      if (!acted) {
        acted = true;
        c.action(o);
      }
    });
    nc.addObserver(&o.c, "N", [&](const Notification&) { calls.push_back("c"); });
    nc.post("N");
    EXPECT_EQ(calls, c.expectedFirstPost);
    calls.clear();
    nc.post("N");
    // In the last row d is called by this post too, but its callback records nothing, so the
    // expected list stays the same.
    EXPECT_EQ(calls, c.expectedSecondPost);
  }
}

TEST(Notification, AnObserverMayGrowTheListOrReplaceItselfWhileRunning) {
  NotificationCenter& nc = NotificationCenter::instance();
  Owners o;
  // Each extra observer needs an address of its own; a shared owner would just replace its
  // callback 500 times.
  std::vector<int> extraOwners(500);
  std::string captured = std::string(200, 'x');  // big capture: the callback lives on the heap
  int grownCalls = 0, replacedCalls = 0;
  std::string seen;
  nc.addObserver(&o.a, "Grow", [&, captured](const Notification&) {
    // Forces the vector to reallocate under the running callback.
    for (int& extra : extraOwners) nc.addObserver(&extra, "Grow", [&](const Notification&) { ++grownCalls; });
    // The running callback replaces itself here and reads its own capture afterwards. If the
    // centre destroyed the old callback at once, that read would touch freed memory.
    nc.addObserver(&o.a, "Grow", [&](const Notification&) { ++replacedCalls; });
    seen = captured;  // the running callback's captures are still alive
  });
  nc.post("Grow");
  EXPECT_EQ(seen, captured);
  // Observers added during a post wait for the next one.
  EXPECT_EQ(grownCalls, 0);
  nc.post("Grow");
  EXPECT_EQ(replacedCalls, 1);
  EXPECT_EQ(grownCalls, 500);
  // These owners are outside Owners, so its destructor would not remove them.
  for (int& extra : extraOwners) nc.removeAllObservers(&extra);
  EXPECT_EQ(nc.observerCount("Grow"), 1u);
}

TEST(Notification, NestedPostsAndRemovalInsideThem) {
  NotificationCenter& nc = NotificationCenter::instance();
  Owners o;
  std::vector<std::string> calls;
  nc.addObserver(&o.a, "Outer", [&](const Notification&) {
    calls.push_back("outer-a");
    nc.post("Inner");
  });
  nc.addObserver(&o.b, "Inner", [&](const Notification&) {
    calls.push_back("inner-b");
    nc.removeAllObservers(&o.c);  // c observes Outer, later in the outer post
  });
  // Added after a, so its turn in the outer post comes only once the nested post has removed it.
  nc.addObserver(&o.c, "Outer", [&](const Notification&) { calls.push_back("outer-c"); });
  nc.post("Outer");
  // A removal made inside a nested post also counts for the outer post that is still running, so
  // outer-c is missing.
  EXPECT_EQ(calls, (std::vector<std::string>{"outer-a", "inner-b"}));
  EXPECT_EQ(nc.observerCount("Outer"), 1u);
}
