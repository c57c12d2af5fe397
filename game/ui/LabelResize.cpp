#include "ui/LabelResize.h"

#include <cmath>

#include "engine/label.h"

void LabelResize::shrinkFontSizeToFitWidth(engine::LabelTTF* label, float maxWidth) {
  if (!label) return;
  float size = std::trunc(label->getFontSize());
  // The label re-rasterises on every size change, so its width is current after each step.
  while (label->getContentSize().width > maxWidth) {
    size = std::trunc(size - 0.5f);
    label->setFontSize(size);
    if (size <= 4) break;
  }
}
