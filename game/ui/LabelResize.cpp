#include "ui/LabelResize.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/label.h"

namespace {

enum class Script { Hiragana, Katakana, Kanji, Other };

// Code point and byte length of the UTF-8 sequence at `s[i]` (a stray byte counts as one).
char32_t decode(const std::string& s, std::size_t i, std::size_t& length) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + length > s.size()) length = 1;
  if (length == 1) return c;
  char32_t cp = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

Script scriptOf(char32_t cp) {
  if (cp >= 0x3040 && cp <= 0x309F) return Script::Hiragana;
  if (cp >= 0x30A0 && cp <= 0x30FF) return Script::Katakana;  // with the long-vowel mark
  if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF)) return Script::Kanji;
  return Script::Other;
}

}  // namespace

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

void LabelResize::fitWidthReadably(engine::LabelTTF* label, float maxWidth, float maxHeight, float readableSize) {
  if (!label) return;
  const std::string oneLine = label->getString();
  const float startSize = label->getFontSize();
  shrinkFontSizeToFitWidth(label, maxWidth);
  const float oneLineSize = label->getFontSize();
  if (oneLineSize >= readableSize) return;
  const std::string broken = twoLines(oneLine);
  if (broken == oneLine) return;
  label->setString(broken);
  label->setFontSize(startSize);
  float size = std::trunc(startSize);
  while ((label->getContentSize().width > maxWidth || label->getContentSize().height > maxHeight) && size > 4) {
    size = std::trunc(size - 0.5f);
    label->setFontSize(size);
  }
  if (label->getFontSize() <= oneLineSize) {
    label->setString(oneLine);
    label->setFontSize(oneLineSize);
  }
}

std::string LabelResize::twoLines(const std::string& text) {
  if (text.find('\n') != std::string::npos) return text;
  std::vector<std::size_t> starts;  // byte offset of every character
  std::vector<Script> scripts;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    starts.push_back(i);
    scripts.push_back(scriptOf(decode(text, i, n)));
  }
  const std::size_t count = starts.size();
  if (count < 2) return text;
  // Break before character `best`: the script change nearest the middle, ties to the earlier.
  const double middle = count / 2.0;
  std::size_t best = 0;
  for (std::size_t k = 1; k < count; ++k) {
    if (scripts[k] == scripts[k - 1]) continue;
    if (best == 0 || std::abs(k - middle) < std::abs(best - middle)) best = k;
  }
  if (best == 0) return text;  // one script: a break would split a word
  return text.substr(0, starts[best]) + "\n" + text.substr(starts[best]);
}
