/*
 * Checks how script text becomes events, first one line at a time and then as a whole script.
 * parseScriptLine gives an event or nothing, and its error string tells a blank line (empty) from
 * a bad one (a reason). parseScript numbers the lines, sorts the events by time, and on a bad line
 * returns an error and no events. The line tests are tables, with SCOPED_TRACE naming the failing
 * row.
 */
#include <gtest/gtest.h>

#include "desktop/script.h"

namespace {

using desktop::ScriptEvent;
using Kind = ScriptEvent::Kind;

// One row shape serves all kinds, so a to e change meaning: a and b are a point, c and d the end
// of a swipe, and e a duration. For accel, a, b and c are the three axes and d is unused.
struct GoodLine {
  const char* text;
  Kind kind;
  double time;
  double a, b, c, d, e;  // fields by kind (see the checks)
  const char* name;
  int64_t value;
};

TEST(ScriptParser, GoodLinesGiveTheirEvents) {
  // Besides one form of each event, the rows fix how white space is treated: a leading tab and a
  // trailing carriage return are ignored, and a file name keeps its inner spaces but loses those
  // at its end. The hold at y 1136 shows that the screen's edge is still inside.
  const GoodLine cases[] = {
      {"2.5  tap 320 480", Kind::Tap, 2.5, 320, 480, 0, 0, 0, "", 0},
      {"3.0  swipe 40 500 600 500 0.8   # comment", Kind::Swipe, 3.0, 40, 500, 600, 500, 0.8, "", 0},
      {"3 hold 0 1136 1.5", Kind::Hold, 3.0, 0, 1136, 0, 0, 1.5, "", 0},
      {"5    key back", Kind::Key, 5, 0, 0, 0, 0, 0, "back", 0},
      {"5 key shake", Kind::Key, 5, 0, 0, 0, 0, 0, "shake", 0},
      {"5 key brightness", Kind::Key, 5, 0, 0, 0, 0, 0, "brightness", 0},
      {"6    accel 2.0 0.1 -0.3 1.0", Kind::Accel, 6, 2.0, 0.1, -0.3, 0, 1.0, "", 0},
      {"6.5 shake 2", Kind::Shake, 6.5, 0, 0, 0, 0, 2, "", 0},
      {"7    brightness 10", Kind::Brightness, 7, 0, 0, 0, 0, 0, "", 10},
      {"8    answer alert 1", Kind::Answer, 8, 0, 0, 0, 0, 0, "alert", 1},
      {"8    answer share -1", Kind::Answer, 8, 0, 0, 0, 0, 0, "share", -1},
      {"8 answer signin 0", Kind::Answer, 8, 0, 0, 0, 0, 0, "signin", 0},
      {"9    clock +3600", Kind::Clock, 9, 0, 0, 0, 0, 0, "", 3600},
      {"9 clock -60", Kind::Clock, 9, 0, 0, 0, 0, 0, "", -60},
      {"10   screenshot shots/a.png", Kind::Screenshot, 10, 0, 0, 0, 0, 0, "shots/a.png", 0},
      {"10   tree my shots/a b.json  ", Kind::Tree, 10, 0, 0, 0, 0, 0, "my shots/a b.json", 0},
      {"\t0 tap 0 0\r", Kind::Tap, 0, 0, 0, 0, 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto ev = desktop::parseScriptLine(c.text, 4, error);
    ASSERT_TRUE(ev) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(ev->kind, c.kind);
    EXPECT_DOUBLE_EQ(ev->time, c.time);
    // The line number is the 4 passed in above; the parser sees one line and cannot count for
    // itself.
    EXPECT_EQ(ev->line, 4);
    // Name and value are compared for every kind, so an event that has no use for them must leave
    // them empty and 0.
    EXPECT_EQ(ev->name, c.name);
    EXPECT_EQ(ev->value, c.value);
    switch (c.kind) {
      // Tap shares the checks of hold, with a duration of 0 in its row.
      case Kind::Tap:
      case Kind::Hold:
        EXPECT_FLOAT_EQ(ev->from.x, c.a);
        EXPECT_FLOAT_EQ(ev->from.y, c.b);
        EXPECT_DOUBLE_EQ(ev->duration, c.e);
        break;
      case Kind::Swipe:
        EXPECT_FLOAT_EQ(ev->from.x, c.a);
        EXPECT_FLOAT_EQ(ev->from.y, c.b);
        EXPECT_FLOAT_EQ(ev->to.x, c.c);
        EXPECT_FLOAT_EQ(ev->to.y, c.d);
        EXPECT_DOUBLE_EQ(ev->duration, c.e);
        break;
      case Kind::Accel:
        EXPECT_DOUBLE_EQ(ev->x, c.a);
        EXPECT_DOUBLE_EQ(ev->y, c.b);
        EXPECT_DOUBLE_EQ(ev->z, c.c);
        EXPECT_DOUBLE_EQ(ev->duration, c.e);
        break;
      case Kind::Shake:
        EXPECT_DOUBLE_EQ(ev->duration, c.e);
        break;
      // The remaining kinds carry just a name, a value or both, which were compared before the
      // switch.
      default:
        break;
    }
  }
}

TEST(ScriptParser, BlankAndCommentLinesGiveNothing) {
  for (const char* text : {"", "   ", "# a comment", "   # 1 tap 3 4", "\r"}) {
    // Starting from a non-empty string proves that the call clears the error. Otherwise a caller
    // reusing one string would take a blank line for a bad one.
    std::string error = "stale";
    EXPECT_FALSE(desktop::parseScriptLine(text, 1, error)) << text;
    EXPECT_EQ(error, "") << text;
  }
}

TEST(ScriptParser, BadLinesSayWhatIsWrong) {
  // Several rows sit just past a limit or look like numbers to a loose reader. 1137 is one below
  // the last allowed y of 1136, nan would slip through a plain less-than or greater-than test, and
  // 99999999999 is an integer but too large for a 32-bit int. The clock needs exactly one sign, so
  // both 3600 and +-5 are refused.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"tap 320 480", "time 'tap'"},
      {"-1 tap 3 4", "time '-1'"},
      {"nan tap 3 4", "time 'nan'"},
      {"1e300 tap 3 4", "time '1e300'"},
      {"31622401 tap 3 4", "time '31622401'"},
      {"2.5", "no event"},
      {"2 poke 3 4", "unknown event 'poke'"},
      {"2 tap 320", "tap takes x y"},
      {"2 tap 320 480 7", "tap takes x y"},
      {"2 tap 3x 480", "x '3x' is not a number"},
      {"2 tap 700 480", "outside the 640 x 1136 screen"},
      {"2 tap 10 1137", "outside"},
      {"2 tap 10 -1", "outside"},
      {"2 swipe 1 2 3 4", "swipe takes x1 y1 x2 y2 seconds"},
      {"2 swipe 1 2 3 4 -0.5", "duration '-0.5' is negative"},
      {"2 hold 1 2", "hold takes x y seconds"},
      {"2 hold 1 2 1e300", "duration '1e300' is longer than a year"},
      {"2 shake 1e19", "duration '1e19' is longer than a year"},
      {"2 key", "key takes a key name"},
      {"2 key home", "unknown key 'home'"},
      {"2 accel 1 2 3", "accel takes x y z seconds"},
      {"2 accel 1 2 zz 1", "z 'zz' is not a number"},
      {"2 shake", "shake takes seconds"},
      {"2 brightness 256", "brightness '256' is not 0..255"},
      {"2 brightness -1", "is not 0..255"},
      {"2 brightness dim", "is not 0..255"},
      {"2 answer alert", "answer takes alert|share|save|signin"},
      {"2 answer popup 1", "cannot answer 'popup'"},
      {"2 answer alert one", "answer 'one' is not an integer"},
      {"2 answer alert 99999999999", "is not an integer"},
      {"2 clock 3600", "clock jump '3600' is not +N or -N"},
      {"2 clock +1.5", "is not +N or -N"},
      {"2 clock +-5", "is not +N or -N"},
      {"2 clock +9223372036854775807", "is not +N or -N"},
      {"2 clock -3162240001", "is not +N or -N"},
      {"2 screenshot", "screenshot takes a file name"},
      {"2 tree   # no name", "tree takes a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(desktop::parseScriptLine(c.text, 1, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(ScriptParser, ScriptIsSortedByTimeKeepingFileOrderForTies) {
  auto r = desktop::parseScript(
      "# start\n"
      "3 tap 1 1\n"
      "1 key back\n"
      "\n"
      "3 screenshot a.png\n"
      "1 key menu\n"
      "0.5 clock +5\n",
      "s.txt");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.value.size(), 5u);
  const int lines[] = {7, 3, 6, 2, 5};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r.value[i].line, lines[i]) << i;
}

TEST(ScriptParser, FirstBadLineIsNamedWithItsNumberAndText) {
  auto r = desktop::parseScript("1 tap 1 1\n# fine\n2 tap 1\n3 poke\n", "run/script.txt");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.value.empty());
  EXPECT_EQ(r.error, "run/script.txt:3: \"2 tap 1\": tap takes x y");
}

}  // namespace
