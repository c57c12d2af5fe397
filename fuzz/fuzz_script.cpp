// The `--script` file of the desktop command, as any bytes: a script parses or names its first
// bad line, never crashes; a message quotes at most a short escaped piece of the line; parsed
// events are sorted by time and every number lies in the ranges the player relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/script.h"
#include "engine/director.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const desktop::ScriptParseResult r = desktop::parseScript(text, "fuzz.txt");
  if (!r.ok()) {
    if (!r.value.empty() || r.error.rfind("fuzz.txt:", 0) != 0) std::abort();
    // Short and without raw control bytes, however long or strange the line.
    if (r.error.size() > 1024) std::abort();
    for (char c : r.error) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    return 0;
  }
  const engine::Size design = engine::Director::kDesignSize;
  double last = 0;
  for (const desktop::ScriptEvent& ev : r.value) {
    if (!std::isfinite(ev.time) || ev.time < last || ev.line < 1) std::abort();
    last = ev.time;
    if (!(ev.duration >= 0) || !std::isfinite(ev.x) || !std::isfinite(ev.y) || !std::isfinite(ev.z)) std::abort();
    for (engine::Vec2 p : {ev.from, ev.to}) {
      if (!(p.x >= 0 && p.x <= design.width && p.y >= 0 && p.y <= design.height)) std::abort();
    }
  }
  // Playing the events turns them into frames without overflow.
  for (const desktop::ScriptEvent& ev : r.value) {
    if (desktop::ScriptPlayer::frameOf(ev.time) < 0) std::abort();
  }
  return 0;
}
