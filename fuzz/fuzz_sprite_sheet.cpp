// Sprite-sheet files, as any bytes: a sheet is read whole or refused with a message naming the
// file; every frame read has finite numbers within the bound, and a sheet said to fit a
// texture has every frame inside it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/plist.h"
#include "engine/sprite_frame.h"

namespace {

bool sane(float v) { return std::isfinite(v) && std::fabs(v) <= engine::kMaxSheetCoordinate; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::setLogLevel(engine::LogLevel::Off);
    return true;
  }();
  (void)quiet;
  const engine::PlistResult parsed =
      engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
  if (!parsed.ok()) return 0;
  const engine::Result<engine::SheetData> sheet = engine::parseSpriteSheet(parsed.value, "textures/fuzz.plist");
  if (!sheet.ok()) {
    if (sheet.error.rfind("textures/fuzz.plist", 0) != 0) std::abort();
    return 0;
  }
  for (const engine::SheetData::Frame& f : sheet.value.frames) {
    const engine::Rect& r = f.rect;
    if (!sane(r.origin.x) || !sane(r.origin.y) || !sane(r.size.width) || !sane(r.size.height)) std::abort();
    if (r.size.width < 0 || r.size.height < 0) std::abort();
    if (!sane(f.offset.x) || !sane(f.offset.y) || !sane(f.originalSize.width) || !sane(f.originalSize.height))
      std::abort();
  }
  constexpr int kSide = 64;
  if (engine::checkSheetFits(sheet.value, kSide, kSide, "textures/fuzz.plist").ok()) {
    for (const engine::SheetData::Frame& f : sheet.value.frames) {
      const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
      const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
      if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > kSide || f.rect.origin.y + h > kSide)
        std::abort();
    }
  }
  return 0;
}
