#pragma once
// Shrinks a text label's font until the label fits a width.
#include <string>

namespace engine {
class LabelTTF;
}

class LabelResize {
 public:
  /// Leaves `label` alone when its width (content size, design units) is at most `maxWidth`;
  /// otherwise lowers the font size one whole size at a time from the whole part of the current
  /// size until it fits, stopping at the first size of 4 or less even if it still does not fit.
  /// Null labels are ignored.
  static void shrinkFontSizeToFitWidth(engine::LabelTTF* label, float maxWidth);

  /// Like shrinkFontSizeToFitWidth, but when one line would end below `readableSize` the text is
  /// broken into two lines (see twoLines) and shrunk until it fits `maxWidth` and `maxHeight`;
  /// whichever of the two is set in the larger font is kept. The label's text is the one-line
  /// text on entry. Null labels are ignored.
  static void fitWidthReadably(engine::LabelTTF* label, float maxWidth, float maxHeight, float readableSize);

  /// `text` (UTF-8) broken once, where the kind of script changes (kana, katakana, kanji, other)
  /// nearest its middle (ties to the earlier). Texts in one script (a break would split a word),
  /// or already of several lines, come back unchanged.
  static std::string twoLines(const std::string& text);
};
