/*
 * Checks the text form of recorded input in both directions: times and numbers printed by the
 * recorder must read back unchanged, and parseRecording must give a seed, a start time and events,
 * or an error. The last test passes parsed events through a ScriptPlayer, frame by frame, to a
 * target that logs the calls. A result's value is read only after ok() has been asserted.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/recorder.h"
#include "desktop/script.h"

namespace {

using desktop::parseRecording;

constexpr const char* kHeader = "# tolpi recording\n#! seed 77\n#! start-time 1767225600\n";

TEST(Recording, TimesAreReadBackAsTheFrameTheyWereWrittenIn) {
  // Every frame up to 2000 is tried, then one in 997. 997 has no factor in common with the 60
  // frames of a second, so the long steps still reach every position within a second.
  for (int64_t frame = 0; frame < 200000; frame += (frame < 2000 ? 1 : 997)) {
    const double seconds = std::strtod(desktop::Recorder::timeOf(frame).c_str(), nullptr);
    // frameOf takes the first frame that reaches a time, so a time printed too far above its frame
    // would come back as the next one.
    ASSERT_EQ(desktop::ScriptPlayer::frameOf(seconds), frame) << desktop::Recorder::timeOf(frame);
  }
  const double x = 320.123456789;
  // The text needs enough digits to give back the same float. The double read from it may still
  // differ from x, so both sides are narrowed before the exact comparison.
  EXPECT_EQ(static_cast<float>(std::strtod(desktop::Recorder::number(static_cast<float>(x)).c_str(), nullptr)),
            static_cast<float>(x));
}

TEST(Recording, HeaderAndRawEventsAreRead) {
  auto r = parseRecording(std::string(kHeader) +
                              "0.016666 down 0 320.5 480\n0.033333 move 0 321 479\n0.050000 up 0 321 479\n"
                              "0.1 cancel 3\n0.2 background\n0.3 foreground\n",
                          "rec");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.seed, 77u);
  EXPECT_EQ(r.value.startTime, 1767225600);
  ASSERT_EQ(r.value.events.size(), 6u);
  using K = desktop::ScriptEvent::Kind;
  const K kinds[] = {K::Down, K::Move, K::Up, K::Cancel, K::Background, K::Foreground};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.value.events[i].kind, kinds[i]) << i;
  EXPECT_EQ(r.value.events[0].from.x, 320.5f);
  EXPECT_EQ(r.value.events[3].value, 3);
}

TEST(Recording, ALastLineWithoutItsEndIsIgnored) {
  // Cut inside a line that would be bad if it were read.
  auto r = parseRecording(std::string(kHeader) + "1 key back\n2 down 0 32", "rec");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.value.events.size(), 1u);
  EXPECT_EQ(r.value.events[0].name, "back");
}

TEST(Recording, BadRecordingsAreRefusedWithTheirLine) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"1 tap 10 10\n", "rec: not a recording: it has no \"#! seed N\" line"},
      {"#! seed 5\n", "rec: not a recording: it has no \"#! start-time N\" line"},
      {"#! seed 5\n#! start-time 1\n#! seed 6\n", "rec:3: \"#! seed 6\": given twice"},
      {"#! seed -1\n#! start-time 1\n", "rec:1: \"#! seed -1\": the seed is not 0..4294967295"},
      {"#! seed 1\n#! start-time 999999999999999\n", "the start time is not seconds since the epoch"},
      {std::string(kHeader) + "1 down 0 700 10\n", "rec:4: \"1 down 0 700 10\": point ('700', '10') is outside"},
      {std::string(kHeader) + "1 up x 1 1\n", "touch id 'x' is not 0 or more"},
      {std::string(kHeader) + "1 background now\n", "background takes nothing"},
      {"#! seed 1\n#! start-time 1", "not a recording"},  // the cut header line does not count
  };
  // Messages are matched as part of the error, so some rows leave out the path and line. A missing
  // header line is reported without a line number, as no single line is at fault.
  for (const auto& c : cases) {
    auto r = parseRecording(c.text, "rec");
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

// Logs the order of calls and their ids. Touch points and sample values are dropped, and calls
// with empty bodies leave no trace.
class Target : public desktop::ScriptTarget {
 public:
  std::vector<std::string> log;
  void touchBegan(int id, engine::Vec2) override { log.push_back("down " + std::to_string(id)); }
  void touchMoved(int id, engine::Vec2) override { log.push_back("move " + std::to_string(id)); }
  void touchEnded(int id, engine::Vec2) override { log.push_back("up " + std::to_string(id)); }
  void touchCancelled(int id) override { log.push_back("cancel " + std::to_string(id)); }
  void key(const std::string& n) override { log.push_back("key " + n); }
  void acceleration(const engine::Acceleration&) override { log.push_back("accel"); }
  void brightness(int) override {}
  void answer(const std::string& k, int v) override { log.push_back("answer " + k + " " + std::to_string(v)); }
  void clockJump(int64_t) override {}
  void screenshot(const std::string&) override {}
  void tree(const std::string&) override {}
  void background() override { log.push_back("background"); }
  void foreground() override { log.push_back("foreground"); }
};

TEST(Recording, AFramesAnswersComeBeforeItsOtherInputAndRawTouchesAreImmediate) {
  auto r = parseRecording(std::string(kHeader) +
                              "0 down 0 1 1\n0 up 0 1 1\n0 answer alert 2\n0.016666 background\n"
                              "0.016666 cancel 4\n0.016666 foreground\n0.016666 accel 1 1 1 0\n",
                          "rec");
  ASSERT_TRUE(r.ok()) << r.error;
  desktop::ScriptPlayer player(r.value.events);
  Target t;
  player.runFrame(0, t);
  EXPECT_EQ(t.log, (std::vector<std::string>{"answer alert 2", "down 0", "up 0"}));
  t.log.clear();
  // 0.016666 s times 60 is 0.99996, which rounds up to frame 1. The log was cleared first, so it
  // holds this frame's calls alone.
  player.runFrame(1, t);
  EXPECT_EQ(t.log, (std::vector<std::string>{"background", "cancel 4", "foreground", "accel"}));
  t.log.clear();
  player.runFrame(2, t);  // a sample of duration 0 is one frame only
  EXPECT_TRUE(t.log.empty());
  EXPECT_TRUE(player.finished());
}

}  // namespace
