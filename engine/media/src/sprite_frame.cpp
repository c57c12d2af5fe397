#include "engine/sprite_frame.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "sdl_backend.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
  if (!texture) return nullptr;
  auto* f = new SpriteFrame;
  f->texture_ = texture;
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  f->original_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
  f->autorelease();
  return f;
}

namespace {

// Numbers of a "{{x,y},{w,h}}" / "{x,y}" text, in order; false when it has none or junk.
bool numbersOf(const std::string& text, std::vector<float>& out) {
  out.clear();
  const char* p = text.c_str();
  while (*p) {
    if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p) return false;
    out.push_back(v);
    p = end;
  }
  return !out.empty();
}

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

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache* cache = new SpriteFrameCache;
  return *cache;
}

SheetResult SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  return addSpriteFramesWithFile(plist, "");
}

SheetResult SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                                      const std::string& textureFile) {
  SheetResult result;
  std::string path = FileUtils::instance().fullPathForName(plist);
  if (path.empty()) {
    result.error = plist + ": sheet not found";
    logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
    return result;
  }
  PlistResult parsed = readPlistFile(path);
  if (!parsed.ok) {
    result.error = parsed.error;
    logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
    return result;
  }
  const Value* frames = parsed.value.find("frames");
  if (!frames || !frames->isDict()) {
    result.error = plist + ": no \"frames\" dictionary";
    logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
    return result;
  }
  const Value* meta = parsed.value.find("metadata");
  int format = meta ? static_cast<int>(meta->find("format") ? meta->find("format")->asInt() : 2) : 2;

  std::string texName = textureFile;
  if (texName.empty() && meta) {
    texName = meta->stringFor("textureFileName");
    if (texName.empty()) texName = meta->stringFor("realTextureFileName");
    if (!texName.empty() && texName.find('/') == std::string::npos)
      texName = media::folderOf(plist) + texName;
  }
  if (texName.empty()) {
    texName = plist;
    auto dot = texName.rfind('.');
    if (dot != std::string::npos) texName.erase(dot);
    texName += ".png";
  }
  Texture* texture = TextureCache::instance().addImage(texName);
  if (!texture) {
    result.error = plist + ": texture " + texName + " cannot be loaded";
    logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
    return result;
  }

  // Registered only once the whole sheet has been read: a bad sheet adds nothing.
  std::vector<RefPtr<SpriteFrame>> read;
  for (const auto& [name, entry] : frames->asDict()) {
    if (!entry.isDict()) {
      result.error = plist + ": frame \"" + name + "\" is not a dictionary";
      logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
      return result;
    }
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size source;
    bool ok = true;
    if (entry.find("frame") || entry.find("textureRect")) {
      bool v3 = entry.find("textureRect") != nullptr;
      ok = rectOf(entry.find(v3 ? "textureRect" : "frame"), rect);
      const Value* rot = entry.find(v3 ? "textureRotated" : "rotated");
      rotated = rot && rot->asBool();
      const Value* off = entry.find(v3 ? "spriteOffset" : "offset");
      if (ok && off) ok = pairOf(off, offset.x, offset.y);
      const Value* src = entry.find(v3 ? "spriteSourceSize" : "sourceSize");
      if (ok && src) ok = pairOf(src, source.width, source.height);
    } else if (entry.find("width")) {
      rect = Rect(static_cast<float>(entry.find("x") ? entry.find("x")->asDouble() : 0),
                  static_cast<float>(entry.find("y") ? entry.find("y")->asDouble() : 0),
                  static_cast<float>(entry.find("width")->asDouble()),
                  static_cast<float>(entry.find("height") ? entry.find("height")->asDouble() : 0));
      offset = Vec2(static_cast<float>(entry.find("offsetX") ? entry.find("offsetX")->asDouble() : 0),
                    static_cast<float>(entry.find("offsetY") ? entry.find("offsetY")->asDouble() : 0));
      source = Size(
          static_cast<float>(entry.find("originalWidth") ? std::abs(entry.find("originalWidth")->asDouble())
                                                         : 0),
          static_cast<float>(entry.find("originalHeight") ? std::abs(entry.find("originalHeight")->asDouble())
                                                          : 0));
    } else {
      ok = false;
    }
    if (!ok || rect.size.width < 0 || rect.size.height < 0) {
      result.error = plist + ": frame \"" + name + "\" has no readable rectangle (format " +
                     std::to_string(format) + ")";
      logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
      return result;
    }
    // A frame reaching past its picture would give texture coordinates the renderer refuses,
    // and every sprite batched with it would vanish. A turned frame is packed with w and h swapped.
    const float packedW = rotated ? rect.size.height : rect.size.width;
    const float packedH = rotated ? rect.size.width : rect.size.height;
    if (!(rect.origin.x >= 0 && rect.origin.y >= 0 &&
          rect.origin.x + packedW <= static_cast<float>(texture->getPixelsWide()) &&
          rect.origin.y + packedH <= static_cast<float>(texture->getPixelsHigh()))) {
      result.error = plist + ": frame \"" + name + "\" lies outside its " +
                     std::to_string(texture->getPixelsWide()) + "x" + std::to_string(texture->getPixelsHigh()) +
                     " texture";
      logf(LogLevel::Warn, "sheet", "%s", result.error.c_str());
      return result;
    }
    SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, source);
    frame->setName(name);
    read.push_back(frame);
  }
  for (const RefPtr<SpriteFrame>& frame : read) frames_[frame->getName()] = frame;
  result.frames = read.size();
  result.ok = true;
  return result;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frame->setName(name);
  frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second;
  static std::set<std::string> warned;
  if (warned.insert(name).second) logf(LogLevel::Warn, "sheet", "no sprite frame named %s", name.c_str());
  return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

}  // namespace engine
