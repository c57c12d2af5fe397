// AngelCode .fnt files, as any bytes: a font is read or refused with a message naming the file
// and the line; what is read has every number within the bound a label's pen can add up, and
// every glyph names a page the font lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/label.h"

namespace {

bool bounded(int v) { return v >= -engine::kMaxBMFontCoordinate && v <= engine::kMaxBMFontCoordinate; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const engine::BMFontResult r = engine::parseBMFont(text, "fonts/fuzz.fnt");
  if (!r.ok()) {
    if (r.error.rfind("fonts/fuzz.fnt: line ", 0) != 0) std::abort();
    return 0;
  }
  const engine::BMFontConfig& c = r.value;
  if (c.lineHeight <= 0 || !bounded(c.lineHeight) || !bounded(c.base) || c.pages.empty()) std::abort();
  for (const auto& [id, g] : c.glyphs) {
    if (id > 0x10FFFF || g.page < 0 || static_cast<std::size_t>(g.page) >= c.pages.size()) std::abort();
    if (g.width < 0 || g.height < 0) std::abort();
    for (int v : {g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance}) {
      if (!bounded(v)) std::abort();
    }
  }
  for (const auto& [pair, amount] : c.kerning) {
    if (!bounded(amount)) std::abort();
  }
  return 0;
}
