// The frame entry a host calls once per frame: the host's queued answers, the director's step,
// then the HTTP answers, in that order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/AppEntry.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "game/share/LoopbackServer.h"
#include "game/support/GameTestEnv.h"
#include "host/NativeEntryPoints.h"

namespace {

// A recording host that, like a host answering from its own thread, holds its answers until the
// frame entry asks for them.
class QueueingHost : public RecordingHost {
 public:
  explicit QueueingHost(std::vector<std::string>& log) : log_(log) {}
  void update() override {
    log_.push_back("host");
    deliverAnswers();
  }

 private:
  std::vector<std::string>& log_;
};

class FrameEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.host().uninstall();
    host_.install();
    engine::Director::instance().reset();
    engine::Scene* scene = engine::Scene::create();
    scene->schedule("probe", [this](float) { log_.push_back(alertSeen_ ? "step (answered)" : "step"); });
    engine::Director::instance().runWithScene(scene);
    engine::NotificationCenter::instance().addObserver(
        this, "NotifAlertCallback", [this](const engine::Notification&) { alertSeen_ = true; });
  }
  void TearDown() override {
    engine::NotificationCenter::instance().removeAllObservers(this);
    engine::HttpClient::instance().shutdown();
    engine::Director::instance().reset();
  }

  GameTestEnv env_;
  std::vector<std::string> log_;
  QueueingHost host_{log_};
  bool alertSeen_ = false;
};

}  // namespace

TEST_F(FrameEntryTest, HostAnswersComeBeforeTheStepThatSeesThem) {
  host_.queueAlertAnswer(1);
  Host::get().showAlert(3, "t", "m", {"a", "b"});
  EXPECT_FALSE(alertSeen_) << "queued, not posted inside the request";
  // The first step applies the scene; its timer runs from the second.
  tolpiFrame();
  tolpiFrame();
  EXPECT_TRUE(alertSeen_);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.front(), "host");
  EXPECT_EQ(log_.back(), "step (answered)") << "the answer reached the observer before that step's timers";
  EXPECT_EQ(engine::Director::instance().getTotalFrames(), 2u);
}

TEST_F(FrameEntryTest, HttpAnswersArriveAfterTheFramesStepsOnly) {
  LoopbackServer server;
  server.setRoute("/doc.json", 200, "{}");
  auto& http = engine::HttpClient::instance();
  http.setAllowPlainHttp(true);
  tolpiFrame();  // the scene comes in; its timer runs from the next step
  http.get(server.base() + "/doc.json", [this](const engine::HttpResponse&) { log_.push_back("http"); });
  tolpiFrame();
  // Steps alone never hand over an HTTP answer, however long the answer has been waiting.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (http.pending() > 0 && std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 3; ++i) tolpiStepFrame();
    ASSERT_NE(log_.back(), "http");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    tolpiFinishFrame();
  }
  ASSERT_EQ(http.pending(), 0u) << "no answer from the loopback server";
  ASSERT_GE(log_.size(), 3u);
  EXPECT_EQ(log_.back(), "http");
  EXPECT_EQ(log_[log_.size() - 2], "step") << "after the last step of its frame";
  // From the first step that runs timers on, every host update is followed by its step.
  for (std::size_t i = 1; i + 1 < log_.size(); ++i) {
    if (log_[i] == "host") {
      EXPECT_EQ(log_[i + 1], "step") << "at " << i;
    }
  }
}
