/*
 * Reads sprite sheets and keeps their frames by name. Loading runs in a fixed order: the property
 * list is parsed into plain frame data, the texture is looked up, every rectangle is checked
 * against the texture's size, and only then are frames created and registered. Each step can fail
 * with a message naming the sheet, and the cache is left as it was. Frames of one sheet share one
 * texture, and the cache's reference to a frame keeps it available until it is removed or
 * replaced.
 */
#include "engine/sprite_frame.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "sdl_backend.h"

namespace engine {

// The new frame is autoreleased, so a caller that wants to keep it must take a reference, as the
// cache does.
SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
  if (!texture) return nullptr;
  auto* f = new SpriteFrame;
  f->texture_ = texture;
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  // Both sides must be positive for the given original size to count. Otherwise the frame is
  // treated as untrimmed, which also covers sheets that record no source size.
  f->original_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
  f->autorelease();
  return f;
}

namespace {

bool sane(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSheetCoordinate; }

// Numbers of a "{{x,y},{w,h}}" / "{x,y}" text, in order; false when it has none, junk, or a
// number that is not finite or beyond any texture.
bool numbersOf(const std::string& text, std::vector<float>& out) {
  out.clear();
  const char* p = text.c_str();
  // Braces, commas and spaces are all plain separators, so nesting is not checked:
  // "{{2,4},{30,40}}" and "2 4 30 40" give the same four numbers. Callers check the count instead.
  while (*p) {
    if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    float v = std::strtof(p, &end);
    // strtof leaves end at p when it finds no number, and without this test the loop would never
    // advance. It also accepts words such as "nan" and "inf", which sane() turns away.
    if (end == p || !sane(v)) return false;
    out.push_back(v);
    p = end;
  }
  return !out.empty();
}

// Needs exactly four numbers and leaves r untouched on failure.
bool rectOf(const Value* v, Rect& r) {
  std::vector<float> n;
  if (!v || !numbersOf(v->asString(), n) || n.size() != 4) return false;
  r = Rect(n[0], n[1], n[2], n[3]);
  return true;
}

bool pairOf(const Value* v, float& a, float& b) {
  std::vector<float> n;
  if (!v || !numbersOf(v->asString(), n) || n.size() != 2) return false;
  a = n[0];
  b = n[1];
  return true;
}

// A number of the older formats; false when it is there but not sane.
bool numberOf(const Value& entry, const char* key, float& out) {
  const Value* v = entry.find(key);
  // A missing key is a success that leaves out at its earlier value, which is how optional offsets
  // keep their defaults.
  if (!v) return true;
  const double d = v->asDouble();
  // Checked as a double, before narrowing, because converting a value too large for a float is
  // undefined.
  if (!sane(d)) return false;
  out = static_cast<float>(d);
  return true;
}

// The layout is chosen by the keys present, not by the sheet's format number. If both
// "textureRect" and "frame" exist, "textureRect" decides. Offset and source size may be absent,
// but a malformed one fails the frame. On failure f may be partly filled, so the caller must
// discard it.
bool readFrame(const Value& entry, SheetData::Frame& f) {
  if (entry.find("frame") || entry.find("textureRect")) {
    const bool v3 = entry.find("textureRect") != nullptr;
    if (!rectOf(entry.find(v3 ? "textureRect" : "frame"), f.rect)) return false;
    const Value* rot = entry.find(v3 ? "textureRotated" : "rotated");
    f.rotated = rot && rot->asBool();
    const Value* off = entry.find(v3 ? "spriteOffset" : "offset");
    if (off && !pairOf(off, f.offset.x, f.offset.y)) return false;
    const Value* src = entry.find(v3 ? "spriteSourceSize" : "sourceSize");
    if (src && !pairOf(src, f.originalSize.width, f.originalSize.height)) return false;
  } else if (entry.find("width")) {
    float x = 0, y = 0, w = 0, h = 0;
    if (!numberOf(entry, "x", x) || !numberOf(entry, "y", y) || !numberOf(entry, "width", w) ||
        !numberOf(entry, "height", h) || !numberOf(entry, "offsetX", f.offset.x) ||
        !numberOf(entry, "offsetY", f.offset.y) || !numberOf(entry, "originalWidth", f.originalSize.width) ||
        !numberOf(entry, "originalHeight", f.originalSize.height)) {
      return false;
    }
    f.rect = Rect(x, y, w, h);
    // The sign of an original size is dropped, so -64 is read as 64. Left negative, it would fail
    // the positive test in SpriteFrame::create and the trimmed size would be used instead.
    f.originalSize = Size(std::fabs(f.originalSize.width), std::fabs(f.originalSize.height));
  } else {
    return false;
  }
  // Zero sizes pass, and a sprite showing such a frame draws nothing. A negative position is left
  // for checkSheetFits to refuse.
  return f.rect.size.width >= 0 && f.rect.size.height >= 0;
}

}  // namespace

Result<SheetData> parseSpriteSheet(const Value& root, const std::string& name) {
  using R = Result<SheetData>;
  const Value* frames = root.find("frames");
  if (!frames || !frames->isDict()) return R::failure(errorAt(name, "", "no \"frames\" dictionary"));
  const Value* meta = root.find("metadata");
  const Value* formatValue = meta ? meta->find("format") : nullptr;
  // Used only in the error text below; a sheet without metadata is reported as format 2.
  const int64_t format = formatValue ? formatValue->asInt() : 2;

  SheetData sheet;
  if (meta) {
    sheet.textureFile = meta->stringFor("textureFileName");
    if (sheet.textureFile.empty()) sheet.textureFile = meta->stringFor("realTextureFileName");
    // A bare file name is looked for beside the sheet, while one containing a slash is taken as
    // written.
    if (!sheet.textureFile.empty() && sheet.textureFile.find('/') == std::string::npos)
      sheet.textureFile = media::folderOf(name) + sheet.textureFile;
  }
  for (const auto& [frameName, entry] : frames->asDict()) {
    const std::string place = "frame " + quoteText(frameName);
    if (!entry.isDict()) return R::failure(errorAt(name, place, "is not a dictionary"));
    SheetData::Frame f;
    f.name = frameName;
    // One unreadable frame fails the whole sheet, so callers never get a partial list.
    if (!readFrame(entry, f)) {
      return R::failure(errorAt(name, place, "has no readable rectangle (format " + std::to_string(format) + ")"));
    }
    sheet.frames.push_back(std::move(f));
  }
  return R::success(std::move(sheet));
}

Result<Done> checkSheetFits(const SheetData& sheet, int width, int height, const std::string& name) {
  for (const SheetData::Frame& f : sheet.frames) {
    // A frame reaching past its picture would give texture coordinates the renderer refuses,
    // and every sprite batched with it would vanish. A turned frame is packed with w and h swapped.
    const float packedW = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float packedH = f.rotated ? f.rect.size.width : f.rect.size.height;
    // Touching the edge is allowed. A turned frame of 30x50 at x = 90 needs 140 pixels across and
    // is refused in a texture 128 wide, though unturned it would end at 120. Written as a negated
    // "fits", the test also refuses NaN, for which every comparison is false.
    if (!(f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && f.rect.origin.x + packedW <= static_cast<float>(width) &&
          f.rect.origin.y + packedH <= static_cast<float>(height))) {
      return Result<Done>::failure(errorAt(name, "frame " + quoteText(f.name),
                                           "lies outside its " + std::to_string(width) + "x" +
                                               std::to_string(height) + " texture"));
    }
  }
  return Result<Done>::success({});
}

SpriteFrameCache& SpriteFrameCache::instance() {
  // Allocated and never deleted, so no frame or texture is released by static destructors at exit.
  static SpriteFrameCache* cache = new SpriteFrameCache;
  return *cache;
}

SheetResult SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  return addSpriteFramesWithFile(plist, "");
}

SheetResult SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                                      const std::string& textureFile) {
  // Logs the message and returns the same text, so each early return below both warns and reports.
  auto failed = [](std::string message) {
    logf(LogLevel::Warn, "sheet", "%s", message.c_str());
    return SheetResult::failure(std::move(message));
  };
  std::string path = FileUtils::instance().fullPathForName(plist);
  if (path.empty()) return failed(errorAt(plist, "", "sheet not found"));
  PlistResult parsed = readPlistFile(path);
  if (!parsed.ok()) return failed(parsed.error);
  Result<SheetData> sheet = parseSpriteSheet(parsed.value, plist);
  if (!sheet.ok()) return failed(sheet.error);

  // The caller's texture name comes first, then the one in the sheet, and last the sheet's own
  // name with its extension replaced: "ui/icons.plist" gives "ui/icons.png".
  std::string texName = textureFile.empty() ? sheet.value.textureFile : textureFile;
  if (texName.empty()) {
    texName = plist;
    auto dot = texName.rfind('.');
    if (dot != std::string::npos) texName.erase(dot);
    texName += ".png";
  }
  // A sheet's picture is read once a sprite takes one of its frames: the game registers
  // its big creature sheet at launch, long before the first screen that shows it.
  Texture* texture = TextureCache::instance().addImageOnFirstUse(texName);
  if (!texture) return failed(errorAt(plist, "", "texture " + texName + " cannot be loaded"));
  Result<Done> fits = checkSheetFits(sheet.value, texture->getPixelsWide(), texture->getPixelsHigh(), plist);
  if (!fits.ok()) return failed(fits.error);

  // Registered only once the whole sheet has been read: a bad sheet adds nothing.
  for (const SheetData::Frame& f : sheet.value.frames) {
    SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize);
    addSpriteFrame(frame, f.name);
  }
  return SheetResult::success(sheet.value.frames.size());
}

// A name already in use is replaced without notice, and sprites showing the old frame are not
// switched. The name is written into the frame itself, so a frame registered twice reports the
// later name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frame->setName(name);
  frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second;
  // Each missing name is logged once per run, so a lookup repeated every frame does not flood the
  // log. Use hasSpriteFrame to ask without a warning.
  static std::set<std::string> warned;
  if (warned.insert(name).second) logf(LogLevel::Warn, "sheet", "no sprite frame named %s", name.c_str());
  return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

// Counts, for each texture, the frames that nothing but this cache refers to. With three frames of
// which a sprite holds one, frameHolds_ becomes 2. The caller must pass a new sweep number each
// time, or the counts add up across calls.
void SpriteFrameCache::countIdleHolds(uint64_t sweep) const {
  for (const auto& [name, frame] : frames_) {
    Texture* t = frame->getTexture();
    if (!t) continue;
    // The first frame met for a texture in this sweep resets its count, which saves a separate
    // clearing pass. A texture with no frame here keeps its old sweep number, so its count can be
    // told from a fresh one.
    if (t->holdSweep_ != sweep) {
      t->holdSweep_ = sweep;
      t->frameHolds_ = 0;
    }
    // A count of one means the cache's own reference is the last.
    if (frame->referenceCount() == 1) ++t->frameHolds_;
  }
}

}  // namespace engine
