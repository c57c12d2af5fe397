/*
 * Turns a text script of timed input events into calls on a target, frame by frame. parseScript()
 * feeds each line through parseScriptLine() and parseEvent(), which check words and ranges, and
 * sorts the resulting events by time; parseRecording() does the same for a recording after reading
 * its seed and start time. ScriptPlayer owns the sorted events: runFrame() starts those that have
 * come due and keeps longer gestures in active_ until their last frame. It has to be called with
 * rising frame numbers, and finished() tells when nothing is left to start or end.
 */
#include "desktop/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "desktop/options.h"
#include "engine/director.h"
#include "engine/result.h"

namespace desktop {
namespace {

// The one definition of white space between words, used by trimming and splitting alike (they
// once disagreed on form feed and vertical tab, and a line of only those had no first word).
constexpr const char* kBlank = " \t\r\n";

// The early return matters: with no non-blank character both searches give npos, and substr()
// would throw on that start. For "  tap " b is 2 and e is 4, so the length is 3.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(kBlank);
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(kBlank);
  return s.substr(b, e - b + 1);
}

// A run of blanks counts as one separator, so no word is ever empty; parseEvent() relies on this
// when it looks at the first character of a word.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::size_t at = s.find_first_not_of(kBlank);
  while (at != std::string::npos) {
    const std::size_t end = s.find_first_of(kBlank, at);
    out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : s.find_first_not_of(kBlank, end);
  }
  return out;
}

// A word of the script in a message: quoted, escaped and cut like any outside text.
std::string q(const std::string& word) { return engine::quoteText(word, '\''); }

// strtod() stops at the first character it cannot use, so comparing the end pointer with the full
// length rejects "2.5x". The isfinite() test rejects "nan", "inf" and overflow such as "1e999";
// later range checks need that, since comparisons with NaN are false.
bool toDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// from_chars() accepts a leading '-' but no '+', so the plus is skipped by hand: "+30" gives 30.
// The second sign test keeps "+-5" from being read as -5. A lone "+" and a value beyond 64 bits
// fail in from_chars().
bool toInt(const std::string& text, int64_t& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') {
    ++b;
    if (b != e && *b == '-') return false;
  }
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && b != e;
}

// A year: frame numbers stay far from overflow, and nothing a run needs is longer.
constexpr double kMaxSeconds = 60.0 * 60 * 24 * 366;
// In seconds, applied in both directions. The product 3162240000 does not fit in 32 bits, hence
// the LL.
constexpr int64_t kMaxClockJump = 100LL * 60 * 60 * 24 * 366;

// The names are C strings, but comparing them with a std::string compares the text, not the
// pointers.
template <std::size_t N>
bool oneOf(const std::string& word, const char* const (&names)[N]) {
  return std::find_if(std::begin(names), std::end(names), [&](const char* n) { return word == n; }) !=
         std::end(names);
}

// Parses the words of one event; returns the reason it is wrong, or "".
std::string parseEvent(const std::vector<std::string>& w, const std::string& rest, ScriptEvent& ev) {
  using Kind = ScriptEvent::Kind;
  // The caller must pass at least the time and the verb; with fewer words the unsigned subtraction
  // below would wrap. Arguments therefore start at w[2].
  const std::string& verb = w[1];
  const std::size_t args = w.size() - 2;
  // Each helper returns "" for success or the message to report. need() has to run before
  // number(), point() or duration(), because those index w without a bounds check.
  auto need = [&](std::size_t n, const char* form) -> std::string {
    return args == n ? "" : verb + " takes " + form;
  };
  auto number = [&](std::size_t i, const char* what, double& out) -> std::string {
    return toDouble(w[i], out) ? "" : std::string(what) + " " + q(w[i]) + " is not a number";
  };
  const engine::Size design = engine::Director::kDesignSize;
  // Reads words i and i + 1. Both edges of the screen are allowed, and p is written only after
  // both numbers pass, so a failed point leaves the event's position alone.
  auto point = [&](std::size_t i, engine::Vec2& p) -> std::string {
    double x = 0, y = 0;
    if (auto e = number(i, "x", x); !e.empty()) return e;
    if (auto e = number(i + 1, "y", y); !e.empty()) return e;
    if (x < 0 || x > design.width || y < 0 || y > design.height) {
      return "point (" + q(w[i]) + ", " + q(w[i + 1]) + ") is outside the 640 x 1136 screen";
    }
    p = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return "";
  };
  // Zero is accepted here; framesOf() later stretches it to one frame.
  auto duration = [&](std::size_t i) -> std::string {
    if (auto e = number(i, "duration", ev.duration); !e.empty()) return e;
    if (ev.duration < 0) return "duration " + q(w[i]) + " is negative";
    return ev.duration > kMaxSeconds ? "duration " + q(w[i]) + " is longer than a year" : "";
  };

  // A tap takes no duration: runFrame() gives it a fixed length of one frame.
  if (verb == "tap" || verb == "hold") {
    ev.kind = verb == "tap" ? Kind::Tap : Kind::Hold;
    if (auto e = need(verb == "tap" ? 2 : 3, verb == "tap" ? "x y" : "x y seconds"); !e.empty()) return e;
    if (auto e = point(2, ev.from); !e.empty()) return e;
    return verb == "hold" ? duration(4) : "";
  }
  if (verb == "swipe") {
    ev.kind = Kind::Swipe;
    if (auto e = need(5, "x1 y1 x2 y2 seconds"); !e.empty()) return e;
    if (auto e = point(2, ev.from); !e.empty()) return e;
    if (auto e = point(4, ev.to); !e.empty()) return e;
    return duration(6);
  }
  if (verb == "key") {
    ev.kind = Kind::Key;
    if (auto e = need(1, "a key name (back, menu, shake, brightness)"); !e.empty()) return e;
    if (!oneOf(w[2], kScriptKeys)) return "unknown key " + q(w[2]) + " (back, menu, shake, brightness)";
    ev.name = w[2];
    return "";
  }
  // The three axis values have no range check beyond being finite; only the duration is bounded.
  if (verb == "accel") {
    ev.kind = Kind::Accel;
    if (auto e = need(4, "x y z seconds"); !e.empty()) return e;
    if (auto e = number(2, "x", ev.x); !e.empty()) return e;
    if (auto e = number(3, "y", ev.y); !e.empty()) return e;
    if (auto e = number(4, "z", ev.z); !e.empty()) return e;
    return duration(5);
  }
  if (verb == "shake") {
    ev.kind = Kind::Shake;
    if (auto e = need(1, "seconds"); !e.empty()) return e;
    return duration(2);
  }
  if (verb == "brightness") {
    ev.kind = Kind::Brightness;
    if (auto e = need(1, "a value 0..255"); !e.empty()) return e;
    if (!toInt(w[2], ev.value) || ev.value < 0 || ev.value > 255)
      return "brightness " + q(w[2]) + " is not 0..255";
    return "";
  }
  // The value is held to the 32-bit range because runFrame() casts it to int before handing it to
  // the target. The kind is kept in ev.name.
  if (verb == "answer") {
    ev.kind = Kind::Answer;
    if (auto e = need(2, "alert|share|save|signin and a value"); !e.empty()) return e;
    if (!oneOf(w[2], kScriptAnswerKinds)) return "cannot answer " + q(w[2]) + " (alert, share, save, signin)";
    if (!toInt(w[3], ev.value) || ev.value < INT32_MIN || ev.value > INT32_MAX) {
      return "answer " + q(w[3]) + " is not an integer";
    }
    ev.name = w[2];
    return "";
  }
  // The sign is mandatory, which marks the number as a jump and not a time of day: "+3600" and
  // "-3600" pass, "3600" does not.
  if (verb == "clock") {
    ev.kind = Kind::Clock;
    if (auto e = need(1, "+seconds or -seconds"); !e.empty()) return e;
    // Bounded so the clock's sum of start, steps and jumps cannot overflow.
    if ((w[2][0] != '+' && w[2][0] != '-') || !toInt(w[2], ev.value) || ev.value < -kMaxClockJump ||
        ev.value > kMaxClockJump) {
      return "clock jump " + q(w[2]) + " is not +N or -N seconds (at most a century)";
    }
    return "";
  }
  if (verb == "screenshot" || verb == "tree") {
    ev.kind = verb == "tree" ? Kind::Tree : Kind::Screenshot;
    if (args == 0) return verb + " takes a file name";
    ev.name = rest;  // the rest of the line, so a name may hold spaces
    return "";
  }
  // The touch id travels in ev.value and the position in ev.from, also for a move or an up; ev.to
  // is used by swipes alone.
  if (verb == "down" || verb == "move" || verb == "up") {
    ev.kind = verb == "down" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
    if (auto e = need(3, "a touch id and x y"); !e.empty()) return e;
    if (!toInt(w[2], ev.value) || ev.value < 0 || ev.value > INT32_MAX) return "touch id " + q(w[2]) + " is not 0 or more";
    return point(3, ev.from);
  }
  if (verb == "cancel") {
    ev.kind = Kind::Cancel;
    if (auto e = need(1, "a touch id"); !e.empty()) return e;
    if (!toInt(w[2], ev.value) || ev.value < 0 || ev.value > INT32_MAX) return "touch id " + q(w[2]) + " is not 0 or more";
    return "";
  }
  // Having no arguments to store, these return the result of the count check directly.
  if (verb == "background" || verb == "foreground") {
    ev.kind = verb == "background" ? Kind::Background : Kind::Foreground;
    return need(0, "nothing");
  }
  return "unknown event " + q(verb);
}

}  // namespace

// There are three outcomes: an event; nullopt with an empty error for a blank or comment line;
// nullopt with a message for a bad line. Callers must look at error to tell the last two apart. A
// '#' starts a comment anywhere, even inside a file name.
std::optional<ScriptEvent> parseScriptLine(const std::string& raw, int lineNumber, std::string& error) {
  error.clear();
  const std::string line = trim(raw.substr(0, raw.find('#')));
  if (line.empty()) return std::nullopt;
  const auto words = split(line);
  ScriptEvent ev;
  ev.line = lineNumber;
  if (!toDouble(words[0], ev.time) || ev.time < 0 || ev.time > kMaxSeconds) {
    error = "the time " + q(words[0]) + " is not a number of seconds from 0 to a year";
    return std::nullopt;
  }
  if (words.size() < 2) {
    error = "no event after the time";
    return std::nullopt;
  }
  // Text after the event word, for file names.
  std::string rest;
  {
    // The line is trimmed, so the time begins at 0 and the search starts just past it; only blanks
    // lie between, so the first match is the event word itself. Cutting from the line and not
    // joining words keeps inner spacing: "5 tree a  b.txt" gives "a  b.txt".
    std::size_t pos = line.find(words[1], words[0].size());
    rest = trim(line.substr(pos + words[1].size()));
  }
  error = parseEvent(words, rest, ev);
  if (!error.empty()) return std::nullopt;
  return ev;
}

// The first bad line ends the parse and no events are returned. The message carries name, line
// number, the quoted line and the reason.
ScriptParseResult parseScript(const std::string& text, const std::string& name) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string error;
    auto ev = parseScriptLine(line, number, error);
    if (!error.empty()) {
      return ScriptParseResult::failure(name + ":" + std::to_string(number) + ": " +
                                        engine::quoteText(trim(line)) + ": " + error);
    }
    if (ev) events.push_back(std::move(*ev));
  }
  // Lines may be written in any time order. The sort is stable, so events with equal times stay in
  // file order, which a down followed by an up at the same time depends on.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return ScriptParseResult::success(std::move(events));
}

RecordingResult parseRecording(const std::string& text, const std::string& name) {
  // A crash may have cut the last line; everything before its line end was written whole.
  const std::size_t end = text.rfind('\n');
  // A cut line could still parse, as when "320 568" ends up as "320 56", so it is dropped and not
  // tested. Text without any line end becomes empty and fails below as not a recording.
  const std::string whole = end == std::string::npos ? std::string() : text.substr(0, end + 1);
  Recording rec;
  bool seed = false, start = false;
  std::istringstream in(whole);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    return RecordingResult::failure(name + ":" + std::to_string(number) + ": " + engine::quoteText(trim(line)) +
                                    ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    const std::string t = trim(line);
    for (auto [prefix, found] : {std::pair{kRecordingSeed, &seed}, std::pair{kRecordingStart, &start}}) {
      const std::string p = prefix;
      // rfind() with position 0 only tries the start of the line, so this is a prefix test.
      if (t.rfind(p, 0) != 0) continue;
      const std::string v = trim(t.substr(p.size()));
      int64_t n = 0;
      // The seed is compared in 64 bits before the cast below, which would otherwise silently wrap
      // 4294967296 to 0.
      if (!toInt(v, n) || n < 0 || (found == &seed && n > UINT32_MAX) || (found == &start && n > kMaxStartTime)) {
        return fail(found == &seed ? "the seed is not 0..4294967295" : "the start time is not seconds since the epoch");
      }
      if (*found) return fail("given twice");
      *found = true;
      if (found == &seed) {
        rec.seed = static_cast<uint32_t>(n);
      } else {
        rec.startTime = n;
      }
    }
  }
  // Names the line that is missing, or the seed line if both are. No line number is given, as no
  // single line is at fault.
  if (!seed || !start) {
    return RecordingResult::failure(name + ": not a recording: it has no \"" + std::string(seed ? kRecordingStart : kRecordingSeed) +
                                    "N\" line");
  }
  // The seed and start lines go through this parse too, so they must have a form that
  // parseScriptLine() skips. Since whole is an unshifted beginning of text, line numbers in errors
  // match the file.
  ScriptParseResult events = parseScript(whole, name);
  if (!events.ok()) return RecordingResult::failure(events.error);
  rec.events = std::move(events.value);
  return RecordingResult::success(std::move(rec));
}

// Rounds up, so an event never starts before its time: 0.51 s is 30.6 frames and gives frame 31.
int64_t ScriptPlayer::frameOf(double seconds) {
  // The small tolerance keeps 2.5 s at frame 150 although 2.5 * 60 may round up.
  return static_cast<int64_t>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

namespace {
// Rounds to the nearest frame, unlike frameOf(). The minimum of 1 keeps the swipe's division by
// g.frames from being a division by zero and puts a release at least one frame after its press.
int64_t framesOf(double seconds) {
  return std::max<int64_t>(1, static_cast<int64_t>(std::llround(seconds * ScriptPlayer::kFramesPerSecond)));
}
}  // namespace

// The sign flips with the parity of the absolute frame number, so x and y swing to the opposite
// side each frame while z stays at -1.
engine::Acceleration shakeSample(int64_t frame, double timestamp) {
  const double s = (frame % 2 == 0) ? ScriptPlayer::kShakeStrength : -ScriptPlayer::kShakeStrength;
  return engine::Acceleration{s, -s * 0.6, -1.0, timestamp};
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
  // Sorted here as well, since runFrame() stops at the first event not yet due and would hold back
  // anything earlier behind it. After this events_ must not change: gestures in active_ point into
  // it.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  active_.reserve(8);
}

bool ScriptPlayer::finished() const { return next_ == events_.size() && active_.empty(); }

void ScriptPlayer::runFrame(int64_t frame, ScriptTarget& target) {
  using Kind = ScriptEvent::Kind;
  const double now = static_cast<double>(frame) / kFramesPerSecond;

  // Gestures under way first, so a tap's release comes before anything new in this frame.
  for (std::size_t i = 0; i < active_.size();) {
    Gesture& g = active_[i];
    const ScriptEvent& ev = *g.event;
    // Gestures are added further down, after this loop, so with rising frames k is at least 1
    // here. A tap begun in frame 150 ends in frame 151; a hold of 0.5 s ends in frame 180.
    const int64_t k = frame - g.start;
    bool done = false;
    switch (ev.kind) {
      case Kind::Tap:
      case Kind::Hold:
        if (k >= g.frames) {
          target.touchEnded(g.id, ev.from);
          done = true;
        }
        break;
      case Kind::Swipe: {
        // Clamped so that a skipped frame cannot carry the finger past the end. A swipe from x 100
        // to 400 in 0.1 s has 6 frames; at k = 3, u is 0.5 and x is 250. The last frame sends both
        // the final move and the release.
        const float u = static_cast<float>(std::min<int64_t>(k, g.frames)) / static_cast<float>(g.frames);
        const engine::Vec2 p(ev.from.x + (ev.to.x - ev.from.x) * u, ev.from.y + (ev.to.y - ev.from.y) * u);
        target.touchMoved(g.id, p);
        if (k >= g.frames) {
          target.touchEnded(g.id, ev.to);
          done = true;
        }
        break;
      }
      case Kind::Accel:
      case Kind::Shake:
        // The sample for k = 0 was sent when the event started, so ending here without one gives
        // exactly g.frames samples: 30 for 0.5 s.
        if (k >= g.frames) {
          done = true;
        } else if (ev.kind == Kind::Accel) {
          target.acceleration(engine::Acceleration{ev.x, ev.y, ev.z, now});
        } else {
          target.acceleration(shakeSample(frame, now));
        }
        break;
      default:
        done = true;
        break;
    }
    if (done) {
      // The next gesture slides into slot i, so i stays put. The reference g must not be used
      // after this.
      active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  // Two passes over the due events: answers go first, so an answer written after a tap at the same
  // time is already there when the tap begins. Comparing with <= also catches up on events whose
  // frame was skipped.
  std::size_t due = next_;
  while (due < events_.size() && frameOf(events_[due].time) <= frame) {
    if (events_[due].kind == Kind::Answer) target.answer(events_[due].name, static_cast<int>(events_[due].value));
    ++due;
  }
  while (next_ < due) {
    const ScriptEvent& ev = events_[next_++];
    switch (ev.kind) {
      case Kind::Answer:
        break;  // queued above
      case Kind::Down:
        target.touchBegan(static_cast<int>(ev.value), ev.from);
        break;
      case Kind::Move:
        target.touchMoved(static_cast<int>(ev.value), ev.from);
        break;
      case Kind::Up:
        target.touchEnded(static_cast<int>(ev.value), ev.from);
        break;
      case Kind::Cancel:
        target.touchCancelled(static_cast<int>(ev.value));
        break;
      case Kind::Background:
        target.background();
        break;
      case Kind::Foreground:
        target.foreground();
        break;
      case Kind::Tap:
        // The gesture is stored under the same id that touchBegan() gets; only then does nextId_
        // advance, so overlapping taps, holds and swipes have different ids.
        active_.push_back({&ev, nextId_, frame, 1});
        target.touchBegan(nextId_++, ev.from);
        break;
      case Kind::Hold:
      case Kind::Swipe:
        active_.push_back({&ev, nextId_, frame, framesOf(ev.duration)});
        target.touchBegan(nextId_++, ev.from);
        break;
      case Kind::Accel:
      case Kind::Shake:
        // The id is 0 because no touch is involved. The first sample goes out at once, the rest
        // from the loop above.
        active_.push_back({&ev, 0, frame, framesOf(ev.duration)});
        target.acceleration(ev.kind == Kind::Accel ? engine::Acceleration{ev.x, ev.y, ev.z, now}
                                                   : shakeSample(frame, now));
        break;
      case Kind::Key:
        target.key(ev.name);
        break;
      case Kind::Brightness:
        target.brightness(static_cast<int>(ev.value));
        break;
      case Kind::Clock:
        target.clockJump(ev.value);
        break;
      case Kind::Screenshot:
        target.screenshot(ev.name);
        break;
      case Kind::Tree:
        target.tree(ev.name);
        break;
    }
  }
}

}  // namespace desktop
