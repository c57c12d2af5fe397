/*
 * Runs scripts through ScriptPlayer and compares the calls it makes, frame by frame, with an
 * expected log. The play helper parses the text, builds a player and calls runFrame for frames 0,
 * 1, 2 and so on, at 60 frames to the second of script time. The recorder stamps each call with
 * the current frame, so a test checks timing, order and arguments together. Each run gets a new
 * recorder, as nothing clears the log between runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "desktop/script.h"

namespace {

// Writes every call as one line "frame: call args", so a test compares whole sequences.
class Recorder : public desktop::ScriptTarget {
 public:
  // The player does not tell its target the frame, so play sets this before each runFrame.
  int64_t frame = 0;
  std::vector<std::string> log;
  // Holds the full samples, since the log says only "accel". Indexes here match those in the log
  // only when a script sends nothing but acceleration.
  std::vector<engine::Acceleration> samples;

  void touchBegan(int id, engine::Vec2 p) override { add("began", id, p); }
  void touchMoved(int id, engine::Vec2 p) override { add("moved", id, p); }
  void touchEnded(int id, engine::Vec2 p) override { add("ended", id, p); }
  void key(const std::string& name) override { line("key " + name); }
  void acceleration(const engine::Acceleration& s) override {
    samples.push_back(s);
    line("accel");
  }
  void brightness(int v) override { line("brightness " + std::to_string(v)); }
  void answer(const std::string& kind, int v) override { line("answer " + kind + " " + std::to_string(v)); }
  void clockJump(int64_t s) override { line("clock " + std::to_string(s)); }
  void screenshot(const std::string& p) override { line("screenshot " + p); }
  void tree(const std::string& p) override { line("tree " + p); }

 private:
  void add(const char* what, int id, engine::Vec2 p) {
    // Default stream formatting prints whole coordinates without decimals and rounds to six
    // digits, so tiny float errors in a swipe do not show in the log.
    std::ostringstream o;
    o << what << " " << id << " " << p.x << "," << p.y;
    line(o.str());
  }
  void line(const std::string& s) { log.push_back(std::to_string(frame) + ": " + s); }
};

// Plays `script` for `frames` frames; returns whether the player says it is finished.
bool play(const std::string& script, int64_t frames, Recorder& rec) {
  auto parsed = desktop::parseScript(script, "t");
  // ASSERT_TRUE cannot be used in a function that returns a value. After a parse error the event
  // list is empty, so the run goes on harmlessly.
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  desktop::ScriptPlayer player(parsed.value);
  for (rec.frame = 0; rec.frame < frames; ++rec.frame) player.runFrame(rec.frame, rec);
  return player.finished();
}

using Log = std::vector<std::string>;

TEST(ScriptPlayer, EventsStartAtTheFirstFrameThatReachesTheirTime) {
  const struct {
    // Times between two frames round up: 2.51 s is 150.6 frames, so the event waits for frame 151.
    double seconds;
    int64_t frame;
  } cases[] = {{0, 0}, {1.0 / 60, 1}, {0.001, 1}, {0.5, 30}, {2.5, 150}, {2.51, 151}, {3600, 216000}};
  for (const auto& c : cases) EXPECT_EQ(desktop::ScriptPlayer::frameOf(c.seconds), c.frame) << c.seconds;
}

TEST(ScriptPlayer, TapGoesDownInItsFrameAndUpInTheNext) {
  Recorder rec;
  EXPECT_TRUE(play("0.5 tap 320 480\n", 40, rec));
  EXPECT_EQ(rec.log, (Log{"30: began 1000 320,480", "31: ended 1000 320,480"}));
}

TEST(ScriptPlayer, HoldStaysDownForItsDuration) {
  Recorder rec;
  play("1 hold 10 20 0.5\n", 120, rec);
  // The hold lasts 0.5 * 60 = 30 frames, from 60 to 90.
  EXPECT_EQ(rec.log, (Log{"60: began 1000 10,20", "90: ended 1000 10,20"}));
}

TEST(ScriptPlayer, SwipeMovesOncePerFrameAndEndsOnItsEndPoint) {
  Recorder rec;
  play("0 swipe 0 100 60 40 0.05\n", 10, rec);  // three frames
  // Each of the three frames moves a third of the way, 20 right and 20 down in y. The last move
  // reaches the end point before the touch ends there.
  EXPECT_EQ(rec.log, (Log{"0: began 1000 0,100", "1: moved 1000 20,80", "2: moved 1000 40,60",
                          "3: moved 1000 60,40", "3: ended 1000 60,40"}));
}

TEST(ScriptPlayer, GesturesGetTheirOwnTouchIds) {
  Recorder rec;
  play("0 hold 1 1 0.1\n0 tap 2 2\n", 10, rec);
  // Ids count up from 1000 in starting order. The tap ends in frame 1 under its own id while the
  // hold stays down until frame 6.
  EXPECT_EQ(rec.log,
            (Log{"0: began 1000 1,1", "0: began 1001 2,2", "1: ended 1001 2,2", "6: ended 1000 1,1"}));
}

TEST(ScriptPlayer, AccelerometerSendsOneSamplePerFrameForItsDuration) {
  Recorder rec;
  play("0.5 accel 0.5 -0.25 1 0.1\n", 60, rec);
  ASSERT_EQ(rec.samples.size(), 6u);
  for (std::size_t i = 0; i < rec.samples.size(); ++i) {
    EXPECT_EQ(rec.log[i], std::to_string(30 + i) + ": accel");
    EXPECT_DOUBLE_EQ(rec.samples[i].x, 0.5);
    EXPECT_DOUBLE_EQ(rec.samples[i].y, -0.25);
    EXPECT_DOUBLE_EQ(rec.samples[i].z, 1);
    // The timestamp is the frame's time since the start of the run, not since the start of the
    // event.
    EXPECT_DOUBLE_EQ(rec.samples[i].timestamp, (30.0 + i) / 60);
  }
}

TEST(ScriptPlayer, ShakeSamplesAreStrongAndChangeDirection) {
  Recorder rec;
  play("0 shake 0.5\n", 60, rec);
  ASSERT_EQ(rec.samples.size(), 30u);
  for (std::size_t i = 0; i < rec.samples.size(); ++i) {
    const auto& s = rec.samples[i];
    EXPECT_GT(std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}), 1.85) << i;
    if (i > 0) {
      // A negative product means that x changed sign since the previous sample, which also rules
      // out an x of 0.
      EXPECT_LT(s.x * rec.samples[i - 1].x, 0) << i;
    }
  }
}

// Answers go first: they only wait for a question, which the frame's other input may raise.
TEST(ScriptPlayer, InstantEventsKeepFileOrderWithinAFrame) {
  Recorder rec;
  EXPECT_TRUE(
      play("1 screenshot a.png\n"
           "0.99 key back\n"  // frame 60 too
           "1 answer alert 2\n"
           "1 brightness 12\n"
           "1 clock -30\n"
           "1 tree a.json\n"
           "2 key menu\n",
           200, rec));
  // The key at 0.99 s (59.4 frames, so frame 60) precedes the screenshot at 1 s because events are
  // sorted by time before file order counts. The clock jump of -30 does not move later events: the
  // menu key still comes in frame 120.
  EXPECT_EQ(rec.log, (Log{"60: answer alert 2", "60: key back", "60: screenshot a.png", "60: brightness 12",
                          "60: clock -30", "60: tree a.json", "120: key menu"}));
}

TEST(ScriptPlayer, NotFinishedWhileAGestureIsDown) {
  Recorder rec;
  // The hold would end in frame 60, but the run stops after 30 frames. The tap below is due in
  // frame 300 and has not even begun.
  EXPECT_FALSE(play("0 hold 1 1 1\n", 30, rec));
  Recorder rec2;
  EXPECT_FALSE(play("5 tap 1 1\n", 30, rec2));
  Recorder rec3;
  EXPECT_TRUE(play("", 1, rec3));
}

}  // namespace
