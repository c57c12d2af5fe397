#pragma once
// Shrinks a text label's font until the label fits a width.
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
};
