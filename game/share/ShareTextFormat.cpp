/*
 * Counting, filling and escaping each walk the text once, byte by byte. In UTF-8 no multi-byte
 * character contains the byte of '%', so Japanese text passes through intact.
 */
#include "share/ShareTextFormat.h"

int ShareTextFormat::placeholderCount(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 >= text.size()) return -1;
    // The index moves past the second byte too, so "%%s" counts as a percent sign and a plain s,
    // not as a placeholder.
    const char next = text[++i];
    if (next == 's') {
      ++count;
    } else if (next != '%') {
      return -1;
    }
  }
  return count;
}

std::string ShareTextFormat::fill(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  std::size_t arg = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      if (arg < args.size()) out += args[arg];
      ++arg;
      ++i;
    } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ShareTextFormat::escape(const std::string& literal) {
  std::string out;
  out.reserve(literal.size());
  for (char c : literal) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}
