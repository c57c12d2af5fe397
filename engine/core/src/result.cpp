/*
 * Builds the text of error messages. errorAt joins a file, an optional place and a reason, and
 * atLine, atOffset and atKey produce text that fits as the place. A key goes through quoteText,
 * which copies printable text and well-formed UTF-8 but escapes control characters and stray
 * bytes, so the quoted part stays on one line.
 */
#include "engine/result.h"

#include <cstdio>

namespace engine {
namespace {

// Length of the well-formed UTF-8 character starting at `p`, or 0 when it is not one.
std::size_t utf8Length(const unsigned char* p, std::size_t left) {
  // Needs `left` to be at least 1, since the first byte is read before any length check.
  const unsigned char c = p[0];
  const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || c > 0xF4 || left < len) return 0;
  unsigned cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
  for (std::size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80. ED A0 80
  // decodes to 0xD800, a surrogate.
  const unsigned minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void appendHex(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  out += buf;
}

}  // namespace

std::string atLine(long line) { return "line " + std::to_string(line); }

std::string atOffset(std::ptrdiff_t offset) { return "offset " + std::to_string(offset < 0 ? 0 : offset); }

std::string atKey(std::string_view key) { return "key " + quoteText(key); }

std::string errorAt(std::string_view file, std::string_view place, std::string_view why) {
  std::string out(file);
  if (!place.empty()) {
    out += ": ";
    out += place;
  }
  out += ": ";
  out += why;
  return out;
}

std::string quoteText(std::string_view text, char quote) {
  std::string out(1, quote);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    // The limit counts input bytes, not escaped output, and is tested only between characters, so
    // a UTF-8 character that straddles it is kept whole.
    if (i >= kQuoteMaxBytes) {
      out += quote;
      out += "...";
      return out;
    }
    const unsigned char c = p[i];
    if (c >= 0x80) {
      const std::size_t len = utf8Length(p + i, text.size() - i);
      if (len == 0 || (c == 0xC2 && p[i + 1] < 0xA0)) {  // not UTF-8, or a C1 control
        appendHex(out, c);
        // Only one byte is consumed, so decoding can resume at the next. For C2 85 the following
        // pass meets 85 alone and escapes it too, giving \xC2\x85.
        ++i;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c == static_cast<unsigned char>(quote)) {
          out += '\\';
          out += quote;
        } else if (c < 0x20 || c == 0x7F) {
          appendHex(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += quote;
  return out;
}

}  // namespace engine
