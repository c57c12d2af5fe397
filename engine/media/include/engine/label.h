#pragma once
// Text labels: TrueType (rasterised into a texture) and AngelCode bitmap fonts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/result.h"
#include "engine/sprite.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// Anything that shows a text (menu items change it through this).
class LabelProtocol {
 public:
  virtual ~LabelProtocol() = default;
  virtual void setString(const std::string& text) = 0;
  virtual const std::string& getString() const = 0;
};

/// A TrueType label. The text (UTF-8, "\n" breaks lines) is rasterised in white into a texture
/// of its own, and the node colour tints it, so colour and opacity changes cost nothing. It is
/// rasterised again only when the text, font, size, dimensions or alignment change, at once, so
/// the content size is right after every setter.
///
/// Size: without dimensions, the measured text (widest line x lines); with dimensions (w, h),
/// w x h, where h = 0 means "as tall as the wrapped text". With a width the text wraps at spaces,
/// and per character where a word does not fit (Japanese has no spaces). Anchor: the centre.
class LabelTTF : public Sprite, public LabelProtocol {
 public:
  static LabelTTF* create();
  /// `fontName` goes through FontRegistry; `fontSize` in design units (pixels of the em).
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                          Size dimensions, TextHAlignment hAlign,
                          TextVAlignment vAlign = TextVAlignment::Top);
  bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                      TextHAlignment hAlign, TextVAlignment vAlign);

  void setString(const std::string& text) override;
  const std::string& getString() const override { return text_; }
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  /// Box size in design units; (0, 0) for none.
  void setDimensions(Size dimensions);
  Size getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextHAlignment a);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  void setVerticalAlignment(TextVAlignment a);
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  /// A dark edge `width` design units wide around the glyphs (0, the default: none). The label
  /// grows by 2 x width each way. The edge stays dark under the node's colour, so a light or
  /// saturated text reads on any background.
  void setOutline(int width);
  int getOutline() const { return outline_; }
  /// Times this label rasterised its text (tests check nothing is redone needlessly).
  uint64_t getRasterCount() const { return rasterCount_; }
  /// Rasterisations by all labels since start.
  static uint64_t totalRasterCount();
  /// The lines a label of that font, size and box `width` shows for `text`: broken at "\n" and
  /// wrapped as the label wraps (no wrapping when `width` <= 0). Empty when no font opens.
  /// Lets a long text be shown a line per node, each line rasterised only while in view.
  static std::vector<std::string> wrapLines(const std::string& text, const std::string& fontName,
                                            float fontSize, float width);
  /// Distance between two lines of that font and size, design units; 0 when no font opens.
  static float lineHeight(const std::string& fontName, float fontSize);
  void describe(NodeProperties& props) const override;

 private:
  void rasterise();
  std::string text_, fontName_;
  float fontSize_ = 12;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  int outline_ = 0;
  bool ready_ = false;  // setters during init rasterise once at its end
  uint64_t rasterCount_ = 0;
};

/// A parsed AngelCode text .fnt file (UTF-8; char ids are Unicode code points).
struct BMFontConfig {
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
  };
  int lineHeight = 0;
  int base = 0;
  std::vector<std::string> pages;  // picture files, beside the .fnt
  std::map<uint32_t, Glyph> glyphs;
  std::map<uint64_t, int> kerning;  // (first << 32 | second) -> amount
};

/// Outcome of parsing a .fnt: the configuration, or a message naming the file and the line.
using BMFontResult = Result<BMFontConfig>;
/// Largest magnitude of any number in a .fnt (positions, sizes, offsets, advances, kerning),
/// texels: beyond any page the renderer takes, and small enough that a label's pen, which adds
/// an advance and a kerning amount per character, stays far from overflow.
constexpr int kMaxBMFontCoordinate = 16384;
/// Parses .fnt text; `name` is used in messages only. Numbers beyond kMaxBMFontCoordinate are
/// refused on their line.
BMFontResult parseBMFont(const std::string& text, const std::string& name);

/// A label drawn from the glyphs of a bitmap font (no rasterisation). Size: widest line x
/// (lines x line height); anchor: the centre. Unknown characters are skipped (logged once).
class LabelBMFont : public Node, public LabelProtocol {
 public:
  /// `fntFile`: asset name or path of the .fnt (parsed once and cached). Null (logged) when it
  /// or its page picture cannot be read.
  static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                             TextHAlignment align = TextHAlignment::Left);
  bool initWithString(const std::string& text, const std::string& fntFile, TextHAlignment align);
  void setString(const std::string& text) override;
  const std::string& getString() const override { return text_; }
  void setAlignment(TextHAlignment align);
  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;
  void describe(NodeProperties& props) const override;

 private:
  struct Quad {
    Rect local;
    Rect uv;
    int page;
  };
  void layout();
  std::string text_, file_;
  TextHAlignment align_ = TextHAlignment::Left;
  const BMFontConfig* config_ = nullptr;
  std::vector<RefPtr<Texture>> pages_;
  std::vector<Quad> quads_;
};

}  // namespace engine
