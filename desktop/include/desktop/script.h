#pragma once
// Timed input for unattended runs: one event per line, "<seconds> <event> <arguments>", '#'
// starts a comment. See docs/desktop.md for the events. Positions are design units (origin
// bottom left, y up); times are simulated seconds since the start.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/result.h"

namespace desktop {

struct ScriptEvent {
  enum class Kind {
    Tap, Swipe, Hold, Key, Accel, Shake, Brightness, Answer, Clock, Screenshot, Tree,
    Down, Move, Up, Cancel,   ///< one raw touch (id in `value`, point in `from`), as recordings hold them
    Background, Foreground,   ///< the window lost or regained the player (the application's hooks)
  };
  Kind kind = Kind::Tap;
  double time = 0;             ///< simulated seconds
  int line = 0;                ///< 1-based line in the script
  engine::Vec2 from;           ///< tap, hold, swipe start
  engine::Vec2 to;             ///< swipe end
  double duration = 0;         ///< swipe, hold, accel, shake: seconds
  double x = 0, y = 0, z = 0;  ///< accel sample, g
  std::string name;            ///< key name, answer kind, or the file of screenshot/tree
  int64_t value = 0;           ///< brightness, answer value, clock jump in seconds, touch id
};

/// Key names a script may press.
inline constexpr const char* kScriptKeys[] = {"back", "menu", "shake", "brightness"};
/// Request kinds a script may answer.
inline constexpr const char* kScriptAnswerKinds[] = {"alert", "share", "save", "signin"};

/// Parses one line. Returns nullopt for a blank or comment-only line; sets `error` (and returns
/// nullopt) when the line is malformed.
std::optional<ScriptEvent> parseScriptLine(const std::string& line, int lineNumber, std::string& error);

/// The events of a script, sorted by time (equal times keep file order), or the first fault:
/// "<name>:<line>: \"<text>\": <why>", the text escaped and cut as engine::quoteText does.
using ScriptParseResult = engine::Result<std::vector<ScriptEvent>>;
/// Parses a whole script; `name` is used in the error. Stops at the first bad line.
ScriptParseResult parseScript(const std::string& text, const std::string& name);

/// A recording: a script headed by the seed and start time of the session it came from.
struct Recording {
  uint32_t seed = 0;
  int64_t startTime = 0;
  std::vector<ScriptEvent> events;
};
using RecordingResult = engine::Result<Recording>;
/// Header lines of a recording, comments to the script parser: "#! seed N" and "#! start-time T".
inline constexpr const char* kRecordingSeed = "#! seed ";
inline constexpr const char* kRecordingStart = "#! start-time ";
/// Parses a recording. A last line without its line end (a session that crashed mid-write) is
/// ignored; a missing or bad header, or any bad line, is an error as parseScript gives.
RecordingResult parseRecording(const std::string& text, const std::string& name);

/// Longest script file read, bytes: hours of scripted play are a few hundred kilobytes.
constexpr std::size_t kMaxScriptBytes = 4u * 1024 * 1024;

/// Where a playing script sends its input. Implemented by the runner (and by tests).
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual void touchBegan(int id, engine::Vec2 p) = 0;
  virtual void touchMoved(int id, engine::Vec2 p) = 0;
  virtual void touchEnded(int id, engine::Vec2 p) = 0;
  virtual void key(const std::string& name) = 0;
  virtual void acceleration(const engine::Acceleration& sample) = 0;
  virtual void brightness(int value) = 0;
  virtual void answer(const std::string& kind, int value) = 0;
  virtual void clockJump(int64_t seconds) = 0;
  /// Photographs are taken after the frame is drawn; the runner queues them.
  virtual void screenshot(const std::string& path) = 0;
  virtual void tree(const std::string& path) = 0;
  virtual void touchCancelled(int /*id*/) {}
  virtual void background() {}
  virtual void foreground() {}
};

/// Plays parsed events frame by frame. Frame f starts at simulated time f / 60 s; an event is
/// applied at the first frame whose start reaches its time. A tap goes down in its frame and up
/// in the next; a hold goes up after its duration; a swipe moves once per frame and ends at its
/// end point; accelerometer and shake events send one sample per frame for their duration.
/// A frame's answers are queued before its other input, so an answer recorded after the touch
/// that raised its alert still answers that alert.
class ScriptPlayer {
 public:
  static constexpr int kFirstTouchId = 1000;
  static constexpr int kFramesPerSecond = 60;
  /// Strength of the samples of `shake` and of the shake key, g.
  static constexpr double kShakeStrength = 2.5;

  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  /// Applies everything due at the start of frame `frame` (0, 1, 2, ...; call once per frame, in order).
  void runFrame(int64_t frame, ScriptTarget& target);
  /// True when every event has started and every gesture has ended.
  bool finished() const;
  /// The frame an event at `seconds` is applied in.
  static int64_t frameOf(double seconds);

 private:
  struct Gesture {
    const ScriptEvent* event;
    int id;
    int64_t start;
    int64_t frames;
  };
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  std::vector<Gesture> active_;
  int nextId_ = kFirstTouchId;
};

/// One strong shake sample; alternates direction with `frame` so that successive samples shake.
engine::Acceleration shakeSample(int64_t frame, double timestamp);

}  // namespace desktop
