/*
 * Exercises the queue of scripted answers, the headless message box that draws on it, and the
 * registration of the application instance and its factory. ScriptAnswers is one object shared by
 * these tests, so each test that uses it clears it first. The box tests read their results from
 * the log as well as from the return value, through a sink that is installed for the calls and
 * taken out again before the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/message_box.h"
#include "desktop/script_answers.h"
#include "engine/application.h"
#include "engine/log.h"

namespace {

TEST(ScriptAnswers, AnswersAreTakenOncePerKindInOrder) {
  auto& a = desktop::ScriptAnswers::instance();
  a.clear();
  a.push("alert", 1);
  a.push("share", -1);
  a.push("alert", 0);
  EXPECT_EQ(a.pending("alert"), 2u);
  // A kind with nothing queued gives nullopt, which differs from a queued -1: that is handed back
  // as an ordinary answer.
  EXPECT_EQ(a.take("save"), std::nullopt);
  EXPECT_EQ(a.take("alert"), 1);
  EXPECT_EQ(a.take("share"), -1);
  EXPECT_EQ(a.take("alert"), 0);
  EXPECT_EQ(a.take("alert"), std::nullopt);
  EXPECT_EQ(a.take("share"), std::nullopt);
}

TEST(ScriptAnswers, BrightnessHoldsUntilChanged) {
  auto& a = desktop::ScriptAnswers::instance();
  a.clear();
  EXPECT_EQ(a.brightness(), std::nullopt);
  a.setBrightness(10);
  EXPECT_EQ(a.brightness(), 10);
  EXPECT_EQ(a.brightness(), 10);
  // Zero is a value like any other here; only clear() brings back the unset state.
  a.setBrightness(0);
  EXPECT_EQ(a.brightness(), 0);
  a.clear();
  EXPECT_EQ(a.brightness(), std::nullopt);
}

TEST(MessageBox, HeadlessIsAnsweredFromTheScriptWithoutBlocking) {
  desktop::setMessageBoxHeadless(true);
  auto& a = desktop::ScriptAnswers::instance();
  a.clear();
  std::vector<std::string> lines;
  engine::setLogSink([&](engine::LogLevel, const std::string& tag, const std::string& m) {
    if (tag == "msgbox") lines.push_back(m);
  });
  a.push("alert", 2);
  EXPECT_EQ(desktop::showMessageBox("title", "text", {"a", "b", "c"}), 2);
  EXPECT_EQ(desktop::showMessageBox("second", "text", {"a", "b"}), 0);  // nothing queued: the first button
  // With no buttons given the box still counts one, as the third log line shows, so answer 0 is a
  // valid index.
  EXPECT_EQ(desktop::showMessageBox("none", "text", {}), 0);
  // The sink holds a reference to the local lines, so it goes before an ASSERT can leave the
  // function early.
  engine::setLogSink({});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("[title] 3 button(s): answered 2 (script)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("[second] 2 button(s): answered 0"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("1 button(s)"), std::string::npos) << lines[2];
}

TEST(MessageBox, MoreThanThreeButtonsAreCutAndLogged) {
  desktop::setMessageBoxHeadless(true);
  desktop::ScriptAnswers::instance().clear();
  std::vector<std::string> lines;
  engine::setLogSink([&](engine::LogLevel, const std::string& tag, const std::string& m) {
    if (tag == "msgbox") lines.push_back(m);
  });
  desktop::showMessageBox("many", "text", {"1", "2", "3", "4", "5"});
  engine::setLogSink({});
  // One line reports the cut from five buttons to three, the next reports the answered box.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("has 5 buttons; only the first 3"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("3 button(s)"), std::string::npos) << lines[1];
}

class CountingApp : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST(Application, InstanceAndFactory) {
  EXPECT_EQ(engine::Application::getInstance(), nullptr);
  EXPECT_FALSE(engine::Application::registeredFactory());
  int made = 0;
  engine::Application::registerFactory([&made]() -> engine::Application* {
    ++made;
    return new CountingApp;
  });
  ASSERT_TRUE(engine::Application::registeredFactory());
  // The first pair of parentheses fetches the factory, the second runs it. Constructing the
  // application makes it the current instance, and deleting it clears that again.
  engine::Application* app = engine::Application::registeredFactory()();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(engine::Application::getInstance(), app);
  delete app;
  EXPECT_EQ(engine::Application::getInstance(), nullptr);
  // An empty function unregisters the factory, whose lambda refers to the local counter and must
  // not outlive this test.
  engine::Application::registerFactory({});
  EXPECT_FALSE(engine::Application::registeredFactory());
}

}  // namespace
