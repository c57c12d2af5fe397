/*
 * Implements two text nodes that share a UTF-8 decoder. LabelTTF wraps its text, renders the lines
 * with SDL_ttf onto one canvas and shows the result as a sprite texture; its setters store a
 * changed value and call rasterise(). LabelBMFont reads a .fnt description and its page pictures,
 * and layout() turns the text into one textured quad per visible glyph, which draw() sends out.
 * Parsed .fnt data is shared between labels through a cache, while the quads belong to each label.
 */
#include "engine/label.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/log.h"
#include "sdl_backend.h"

namespace engine {

namespace {

uint64_t gTotalRasters = 0;

// Decodes the UTF-8 character at `i` (advancing it); invalid bytes count as one character each.
uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xE3 starts with 1110, so three bytes. A stray
  // continuation byte counts as one.
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the string is taken as a single byte, so nothing past the end
  // is read.
  if (i + len > s.size()) len = 1;
  // The lead byte gives its low bits and each following byte six more: E3 81 82 goes 0x3, 0xC1,
  // 0x3042.
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

// From the CJK radicals upwards. That takes in kana, kanji, Hangul and full-width forms, and also
// emoji.
bool isWide(uint32_t cp) { return cp >= 0x2E80; }

// Characters that must not begin a line (Japanese punctuation and small marks).
bool noBreakBefore(uint32_t cp) {
  static const std::set<uint32_t> kSet = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x300D, 0x300F, 0xFF09, 0x3011,
                                          0xFF01, 0xFF1F, 0x30FC, 0x2026, 0x3063, 0x30C3, 0x3083, 0x3085,
                                          0x3087, 0x30E3, 0x30E5, 0x30E7, 0x3041, 0x3043, 0x3045, 0x3047,
                                          0x3049, '!',    '?',    '.',    ',',    ')'};
  return kSet.count(cp) != 0;
}

int textWidth(TTF_Font* font, const std::string& text) {
  if (text.empty()) return 0;
  int w = 0, h = 0;
  // Text that cannot be measured counts as width 0 and therefore fits on any line.
  if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

void trimSpaces(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Greedy wrapping: at spaces where possible, else between characters (always between wide ones).
void wrapParagraph(TTF_Font* font, const std::string& para, float width, std::vector<std::string>& out) {
  // A width of 0 or less turns wrapping off. An empty paragraph also leaves here, as one empty
  // line, which keeps blank lines in the text.
  if (width <= 0 || textWidth(font, para) <= width) {
    out.push_back(para);
    return;
  }
  // All three are byte offsets into para; lastBreak is the best place to cut the current line, or
  // npos while there is none.
  std::size_t lineStart = 0, lastBreak = std::string::npos, i = 0;
  uint32_t prev = 0;
  while (i < para.size()) {
    std::size_t charStart = i;
    std::size_t next = i;
    uint32_t cp = nextCodePoint(para, next);
    // Noted before the width test, so that a line can be cut right in front of the character that
    // overflows it.
    if (charStart > lineStart && cp != ' ' && !noBreakBefore(cp) && (isWide(cp) || isWide(prev)))
      lastBreak = charStart;
    // Spaces never overflow a line; they are trimmed when it is cut. Requiring charStart >
    // lineStart leaves at least one character on each line, so the loop advances even if the width
    // is smaller than a glyph.
    if (cp != ' ' && textWidth(font, para.substr(lineStart, next - lineStart)) > width &&
        charStart > lineStart) {
      // If "hello world" overflows at the "r", lastBreak is 6: the line becomes "hello" and the
      // next one starts at "w".
      std::size_t cut = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : charStart;
      std::string line = para.substr(lineStart, cut - lineStart);
      trimSpaces(line);
      out.push_back(line);
      lineStart = cut;
      while (lineStart < para.size() && para[lineStart] == ' ') ++lineStart;
      lastBreak = std::string::npos;
      // Goes back to the cut, since the characters between it and the overflow have to be measured
      // again as part of the new line.
      i = lineStart;
      prev = 0;
      continue;
    }
    // The break lies after the space, so the next line begins with the following word.
    if (cp == ' ') lastBreak = next;
    prev = cp;
    i = next;
  }
  if (lineStart < para.size()) out.push_back(para.substr(lineStart));
}

// Splits at newlines and wraps each part by itself. A newline at the end adds an empty last line:
// "a\n" gives "a" and "".
void wrapText(TTF_Font* font, const std::string& text, float width, std::vector<std::string>& out) {
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    wrapParagraph(font, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), width,
                  out);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

}  // namespace

// ---- LabelTTF ---------------------------------------------------------------------------

LabelTTF* LabelTTF::create() { return create("", "", 12); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return createWith<LabelTTF>(&LabelTTF::initWithString, text, fontName, fontSize, dimensions, hAlign,
                              vAlign);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  if (!Sprite::init()) return false;
  text_ = text;
  fontName_ = fontName;
  // The size is kept positive here and in setFontSize(), so the rounded pixel size is not
  // negative.
  fontSize_ = fontSize > 0 ? fontSize : 1;
  dimensions_ = dimensions;
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  // rasterise() does nothing before this point, so a setter used earlier only stores its value.
  // The fields above must be set first, as the first picture is made from them.
  ready_ = true;
  rasterise();
  return true;
}

uint64_t LabelTTF::totalRasterCount() { return gTotalRasters; }

std::vector<std::string> LabelTTF::wrapLines(const std::string& text, const std::string& fontName,
                                             float fontSize, float width) {
  std::vector<std::string> lines;
  // Wraps with the same font size rounding and the same code as rasterise(), so the lines match
  // those of a label of this width. Without a font the list is empty.
  if (TTF_Font* font =
          media::sdl(FontRegistry::instance().font(fontName, static_cast<int>(std::lround(fontSize))))) {
    wrapText(font, text, width, lines);
  }
  return lines;
}

float LabelTTF::lineHeight(const std::string& fontName, float fontSize) {
  TTF_Font* font =
      media::sdl(FontRegistry::instance().font(fontName, static_cast<int>(std::lround(fontSize))));
  return font ? static_cast<float>(std::max(TTF_FontLineSkip(font), 1)) : 0;
}

void LabelTTF::setString(const std::string& text) {
  // An unchanged value returns early because each rasterise() renders the lines anew and builds a
  // new texture.
  if (text == text_) return;
  text_ = text;
  rasterise();
}

void LabelTTF::setFontName(const std::string& fontName) {
  if (fontName == fontName_) return;
  fontName_ = fontName;
  rasterise();
}

void LabelTTF::setFontSize(float size) {
  // Corrected before the comparison, so repeated calls with 0 do not rasterise again.
  if (size <= 0) size = 1;
  if (size == fontSize_) return;
  fontSize_ = size;
  rasterise();
}

void LabelTTF::setDimensions(Size dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  rasterise();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
  if (a == hAlign_) return;
  hAlign_ = a;
  rasterise();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
  if (a == vAlign_) return;
  vAlign_ = a;
  rasterise();
}

// Rebuilds the whole picture: wrap and measure the lines, size the canvas, render each line onto
// it, then copy the pixels into a new texture. Every setter that changes the look ends here.
void LabelTTF::rasterise() {
  if (!ready_) return;
  ++rasterCount_;
  ++gTotalRasters;
  TTF_Font* font =
      media::sdl(FontRegistry::instance().font(fontName_, static_cast<int>(std::lround(fontSize_))));
  std::vector<std::string> lines;
  if (font) wrapText(font, text_, dimensions_.width, lines);
  const int lineSkip = font ? std::max(TTF_FontLineSkip(font), 1) : 0;
  int maxWidth = 0;
  std::vector<int> widths;
  for (const std::string& l : lines) {
    // widths runs parallel to lines; the alignment below uses the same index for both.
    widths.push_back(font ? textWidth(font, l) : 0);
    maxWidth = std::max(maxWidth, widths.back());
  }
  const bool empty = text_.empty() || !font;
  const int edge = outline_;
  // A given dimension wins over the measured one, and the outline is added on both sides either
  // way: an 80 pixel line with outline 2 needs 84.
  int W = (dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width)) : maxWidth) + 2 * edge;
  int textH = empty ? 0 : static_cast<int>(lines.size()) * lineSkip;
  int H = (dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height)) : textH) + 2 * edge;
  // With nothing to draw the texture is dropped, but the node keeps its size: an empty label of
  // fixed 100 by 40 without outline still measures 100 by 40.
  if (empty || W <= 0 || H <= 0) {
    texture_ = nullptr;
    setTextureRect(Rect(0, 0, static_cast<float>(std::max(W, 0)), static_cast<float>(std::max(H, 0))));
    return;
  }
  // RGBA32 means the bytes lie as R, G, B, A on either endianness, which is the order the texture
  // is made from below.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
  if (!canvas) return;
  // Transparent in the colour the glyph edges blend towards: white, or black under an outline.
  const Uint8 clear = outline_ > 0 ? 0 : 255;
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, clear, clear, clear, 0));
  const int innerW = W - 2 * edge, innerH = H - 2 * edge;
  // For an inner height of 100 and 40 of text, the block starts at 0, 30 or 60 plus the edge. Text
  // taller than the box gives a negative offset for centre and bottom, and SDL clips what falls
  // outside.
  int y0 = edge + (vAlign_ == TextVAlignment::Top      ? 0
                   : vAlign_ == TextVAlignment::Center ? (innerH - textH) / 2
                                                       : innerH - textH);
  // Takes ownership of the line's surface and frees it after copying.
  auto blit = [&](SDL_Surface* ls, int x, int y) {
    SDL_Rect dst{x, y, ls->w, ls->h};
    SDL_SetSurfaceBlendMode(ls, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(ls, nullptr, canvas, &dst);
    SDL_FreeSurface(ls);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // There is nothing to render, but the row keeps its place because y is computed from i.
    if (lines[i].empty()) continue;
    const int x = edge + (hAlign_ == TextHAlignment::Left     ? 0
                          : hAlign_ == TextHAlignment::Center ? (innerW - widths[i]) / 2
                                                              : innerW - widths[i]);
    const int y = y0 + static_cast<int>(i) * lineSkip;
    if (edge > 0) {
      // The font is shared: its outline is set for this line only.
      TTF_SetFontOutline(font, edge);
      SDL_Surface* dark = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{0, 0, 0, 255});
      TTF_SetFontOutline(font, 0);
      // The outlined rendering is larger by edge on each side, so it starts that much further up
      // and left: with edge 2 the outline sits at x 0 and the white glyphs at x 2. It goes first
      // so that the white lies on top.
      if (dark) blit(dark, x - edge, y - edge);
    }
    if (SDL_Surface* ls = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255})) {
      blit(ls, x, y);
    }
  }
  std::vector<uint8_t> rgba(static_cast<std::size_t>(W) * H * 4);
  for (int y = 0; y < H; ++y) {
    // Copied row by row, since the surface's pitch may be larger than the W * 4 bytes of a packed
    // row.
    std::copy_n(static_cast<uint8_t*>(canvas->pixels) + y * canvas->pitch, W * 4, rgba.data() + y * W * 4);
  }
  SDL_FreeSurface(canvas);
  texture_ = Texture::createFromRGBA(rgba.data(), W, H, "label");
  setTextureRect(Rect(0, 0, static_cast<float>(W), static_cast<float>(H)));
}

void LabelTTF::setOutline(int width) {
  width = std::max(width, 0);
  if (width == outline_) return;
  outline_ = width;
  rasterise();
}

void LabelTTF::describe(NodeProperties& props) const {
  props["text"] = text_;
  const Color3B c = getDisplayedColor();
  props["color"] = std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  props["fontSize"] = std::to_string(static_cast<int>(std::lround(fontSize_)));
}

// ---- bitmap fonts -----------------------------------------------------------------------

namespace {

// key=value pairs of one .fnt line; values may be quoted.
bool fieldsOf(const std::string& line, std::string& tag, std::map<std::string, std::string>& fields) {
  // The line "char id=65 x=10" gives the tag "char" and the fields id "65" and x "10". A key given
  // twice keeps its last value.
  fields.clear();
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t start = i;
  while (i < line.size() && line[i] != ' ') ++i;
  tag = line.substr(start, i - start);
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::size_t ks = i;
    while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
    // A word without "=" makes the whole line malformed.
    if (i >= line.size() || line[i] != '=') return false;
    std::string key = line.substr(ks, i - ks);
    ++i;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      // A quoted value may hold spaces, as file names do; there is no escape for a quote inside
      // it.
      std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      std::size_t vs = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      value = line.substr(vs, i - vs);
    }
    fields[key] = value;
  }
  return true;
}

// A whole number within kMaxBMFontCoordinate (ids are checked where they are read).
bool intField(const std::map<std::string, std::string>& f, const char* key, int& out, bool required = true,
              int64_t limit = kMaxBMFontCoordinate) {
  auto it = f.find(key);
  // A missing optional field succeeds and leaves out untouched, so the caller's default stands.
  if (it == f.end()) return !required;
  const char* b = it->second.data();
  const char* e = b + it->second.size();
  // from_chars accepts a minus sign but no plus sign.
  if (b != e && *b == '+') ++b;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole value must be a number, so "12px" fails. The range is checked in 64 bits before the
  // cast, and out is not written on failure.
  if (ec != std::errc() || p != e || b == e || v < -limit || v > limit) return false;
  out = static_cast<int>(v);
  return true;
}

// Code points and page numbers.
constexpr int64_t kMaxCodePoint = 0x10FFFF;

}  // namespace

BMFontResult parseBMFont(const std::string& text, const std::string& name) {
  BMFontResult r;
  BMFontConfig& config = r.value;
  std::istringstream in(text);
  std::string line, tag;
  std::map<std::string, std::string> f;
  int lineNo = 0;
  bool common = false;
  auto fail = [&](const std::string& why) { return BMFontResult::failure(errorAt(name, atLine(lineNo), why)); };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // Every line that is not blank must be well formed, even one whose tag is not used below; such
    // tags are otherwise skipped.
    if (!fieldsOf(line, tag, f)) return fail("malformed key=value pairs");
    if (tag == "common") {
      if (!intField(f, "lineHeight", config.lineHeight) || !intField(f, "base", config.base, false))
        return fail("bad common line");
      if (config.lineHeight <= 0) return fail("lineHeight must be positive");
      common = true;
    } else if (tag == "page") {
      int id = 0;
      // The limit of 255 also bounds the resize below, so a huge id cannot make the page list
      // huge.
      if (!intField(f, "id", id, true, 255) || !f.count("file") || id < 0) return fail("bad page line");
      // Pages may come in any order. A skipped number leaves an empty name, which is an error only
      // if a glyph uses that page.
      if (config.pages.size() <= static_cast<std::size_t>(id)) config.pages.resize(id + 1);
      config.pages[id] = f["file"];
    } else if (tag == "char") {
      int id = 0;
      BMFontConfig::Glyph g;
      if (!intField(f, "id", id, true, kMaxCodePoint) || id < 0 || !intField(f, "x", g.x) || !intField(f, "y", g.y) ||
          !intField(f, "width", g.width) || !intField(f, "height", g.height) ||
          !intField(f, "xoffset", g.xoffset) || !intField(f, "yoffset", g.yoffset) ||
          !intField(f, "xadvance", g.xadvance) || !intField(f, "page", g.page, false, 255))
        return fail("bad char line");
      if (g.width < 0 || g.height < 0) return fail("negative glyph size");
      config.glyphs[static_cast<uint32_t>(id)] = g;
    } else if (tag == "kerning") {
      int a = 0, b = 0, amount = 0;
      if (!intField(f, "first", a, true, kMaxCodePoint) || !intField(f, "second", b, true, kMaxCodePoint) ||
          !intField(f, "amount", amount))
        return fail("bad kerning line");
      // First character in the high 32 bits, second in the low ones: 65 and 86 give
      // 0x0000004100000056. layout() builds its lookup key the same way.
      config.kerning[(static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b)] =
          amount;
    }
  }
  if (!common) return fail("no common line");
  if (config.pages.empty()) return fail("no page line");
  // Checked after the last line because a page line may follow the char lines that name it.
  for (const auto& [id, g] : config.glyphs) {
    if (g.page < 0 || static_cast<std::size_t>(g.page) >= config.pages.size() ||
        config.pages[g.page].empty())
      return fail("char " + std::to_string(id) + " names a missing page");
  }
  return r;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, TextHAlignment align) {
  return createWith<LabelBMFont>(&LabelBMFont::initWithString, text, fntFile, align);
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, TextHAlignment align) {
  if (!Node::init()) return false;
  // Keyed by resolved path and never emptied. Labels keep a plain pointer to the parsed data in
  // config_, which stays valid because the map holds each config by unique_ptr and no entry is
  // removed.
  static std::map<std::string, std::unique_ptr<BMFontConfig>> cache;
  std::string path = FileUtils::instance().fullPathForName(fntFile);
  if (path.empty()) {
    logf(LogLevel::Warn, "bmfont", "font file not found: %s", fntFile.c_str());
    return false;
  }
  auto it = cache.find(path);
  std::unique_ptr<BMFontConfig> fresh;  // parsed now; cached once its glyphs fit their pages
  if (it == cache.end()) {
    auto content = FileUtils::instance().readFile(path);
    if (!content) {
      logf(LogLevel::Warn, "bmfont", "cannot read %s", path.c_str());
      return false;
    }
    BMFontResult r = parseBMFont(*content, fntFile);
    if (!r.ok()) {
      logf(LogLevel::Warn, "bmfont", "%s", r.error.c_str());
      return false;
    }
    fresh = std::make_unique<BMFontConfig>(std::move(r.value));
  }
  const BMFontConfig& config = fresh ? *fresh : *it->second;
  for (const std::string& page : config.pages) {
    // Beside the .fnt: through the asset name first (search paths may be relative), else its path.
    std::string pageName = page;
    if (!page.empty() && page[0] != '/') {
      pageName = media::folderOf(fntFile) + page;
      if (FileUtils::instance().fullPathForName(pageName).empty()) pageName = media::folderOf(path) + page;
    }
    Texture* t = page.empty() ? nullptr : TextureCache::instance().addImage(pageName);
    if (!page.empty() && !t) {
      logf(LogLevel::Warn, "bmfont", "%s: page picture %s cannot be loaded", fntFile.c_str(), page.c_str());
      return false;
    }
    // A page without a name is stored as null, so that the index in pages_ stays equal to the page
    // number in the glyphs.
    pages_.push_back(t);
  }
  if (fresh) {
    // A glyph reaching past its page would give texture coordinates the renderer refuses, and
    // the whole label (and anything batched with it) would vanish.
    for (const auto& [id, g] : config.glyphs) {
      const Texture* t = pages_[g.page].get();
      // Glyphs without an area, such as a space, are never drawn, so their position does not
      // matter.
      if (g.width == 0 || g.height == 0 || !t) continue;
      // Touching the border is allowed: on a page 256 wide, x 250 with width 6 passes and width 7
      // does not.
      if (g.x < 0 || g.y < 0 || static_cast<int64_t>(g.x) + g.width > t->getPixelsWide() ||
          static_cast<int64_t>(g.y) + g.height > t->getPixelsHigh()) {
        logf(LogLevel::Warn, "bmfont", "%s: char %u lies outside its %dx%d page", fntFile.c_str(), id,
             t->getPixelsWide(), t->getPixelsHigh());
        return false;
      }
    }
    // Reached only when every check passed, so a font that failed is read and parsed again by the
    // next label that asks for it.
    it = cache.emplace(path, std::move(fresh)).first;
  }
  config_ = it->second.get();
  file_ = fntFile;
  text_ = text;
  align_ = align;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  layout();
  return true;
}

void LabelBMFont::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void LabelBMFont::setAlignment(TextHAlignment align) {
  if (align == align_) return;
  align_ = align;
  layout();
}

// Places the glyphs in two passes. The first walks the text with a pen and collects quads per
// line, measured from the top left; the second knows the widest line and the total height, and so
// can align the lines and flip y.
void LabelBMFont::layout() {
  quads_.clear();
  if (!config_) return;
  struct Line {
    // The line's quads are raw[first] up to but not including raw[last]; an empty line has first
    // equal to last.
    std::size_t first, last;
    int64_t width;
  };
  std::vector<Line> lines;
  std::vector<Quad> raw;
  // 64 bits: the font's numbers are bounded, the length of the text is not.
  int64_t penX = 0;
  int lineIndex = 0;
  uint32_t prev = 0;
  std::size_t lineFirst = 0;
  // Shared by all labels and fonts, so a missing code point is logged once per run, not on every
  // layout.
  static std::set<uint32_t> warned;
  auto endLine = [&]() {
    lines.push_back({lineFirst, raw.size(), penX});
    lineFirst = raw.size();
    penX = 0;
    // Kerning must not reach across a line break, so the next line starts without a previous
    // character.
    prev = 0;
    ++lineIndex;
  };
  const float lh = static_cast<float>(config_->lineHeight);
  for (std::size_t i = 0; i < text_.size();) {
    uint32_t cp = nextCodePoint(text_, i);
    if (cp == '\n') {
      endLine();
      continue;
    }
    auto g = config_->glyphs.find(cp);
    if (g == config_->glyphs.end()) {
      if (warned.insert(cp).second)
        logf(LogLevel::Debug, "bmfont", "%s has no glyph U+%04X", file_.c_str(), cp);
      // A character without a glyph takes no space and leaves prev alone, so its neighbours are
      // kerned as if it were not there.
      continue;
    }
    auto k = config_->kerning.find((static_cast<uint64_t>(prev) << 32) | cp);
    if (k != config_->kerning.end()) penX += k->second;
    const BMFontConfig::Glyph& gl = g->second;
    // A glyph with no area, like a space, makes no quad but still moves the pen below.
    if (gl.width > 0 && gl.height > 0 && pages_[gl.page]) {
      Texture* t = pages_[gl.page];
      float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
      Quad q;
      // y measured from the top of the text block for now; flipped once the height is known.
      q.local = Rect(static_cast<float>(penX + gl.xoffset), lineIndex * lh + gl.yoffset,
                     static_cast<float>(gl.width), static_cast<float>(gl.height));
      // Page pixels become fractions of the page: x 64 on a page 256 wide is 0.25.
      q.uv = Rect(gl.x / tw, gl.y / th, gl.width / tw, gl.height / th);
      q.page = gl.page;
      raw.push_back(q);
    }
    penX += gl.xadvance;
    prev = cp;
  }
  // The last line has no newline to close it. This also means there is at least one line, so empty
  // text needs its height set to 0 below.
  endLine();
  int64_t maxWidth = 0;
  for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);
  float H = lines.size() * lh;
  if (text_.empty()) H = 0;
  for (const Line& l : lines) {
    // With a widest line of 100, a line of 60 moves right by 0, 20 or 40.
    float shift = align_ == TextHAlignment::Left     ? 0
                  : align_ == TextHAlignment::Center ? (maxWidth - l.width) / 2.0f
                                                     : float(maxWidth - l.width);
    for (std::size_t i = l.first; i < l.last; ++i) {
      Quad q = raw[i];
      q.local.origin.x += shift;
      // Turns a distance from the top into the height of the quad's lower edge: in a block 40
      // high, a glyph 10 high at the very top gets y 30.
      q.local.origin.y = H - q.local.origin.y - q.local.size.height;
      quads_.push_back(q);
    }
  }
  setContentSize(Size(static_cast<float>(maxWidth), H));
}

void LabelBMFont::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  uint8_t a = getDisplayedOpacity();
  if (a == 0) return;
  Color4B c(getDisplayedColor(), a);
  // The page is not null here, because layout() makes quads only for glyphs whose page has a
  // texture.
  for (const Quad& q : quads_) ctx.drawTexturedQuad(pages_[q.page].get(), toWorld, q.local, q.uv, c);
}

void LabelBMFont::describe(NodeProperties& props) const { props["text"] = text_; }

}  // namespace engine
