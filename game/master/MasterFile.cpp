/*
 * Loads the master tables and turns their text values into numbers and display strings. The
 * parsers do not throw or report bad input: a missing key or malformed text ends up as 0 or an
 * empty string, so a caller cannot tell a stored 0 from an absent one. The other master classes
 * load their rows through loadArray and read single fields through intValue and textValue.
 */
#include "master/MasterFile.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "save/GameValues.h"

engine::ValueArray MasterFile::loadArray(const std::string& baseName) {
  std::string name = "master_data/" + baseName + ".plist";
  std::string path = engine::FileUtils::instance().fullPathForName(name);
  if (path.empty()) {
    engine::logf(engine::LogLevel::Warn, "master", "%s not found in the asset folder", name.c_str());
    return {};
  }
  engine::ValueArray entries = engine::readPlistArray(path);
  // The check works on the array itself before it is returned, so callers see the replaced
  // numbers.
  GameValues::checkMasterEntries(baseName, entries);
  return entries;
}

// Parsing stops at the first character that is not a digit: " -12kg" gives -12, "3.9" gives 3 and
// "abc" gives 0.
int MasterFile::parseInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // 2147483648, one above the largest int, because that is the magnitude of the smallest int;
  // "-2147483648" therefore survives intact.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int>::max()} + 1;
  // Capping after each digit keeps the next step at 21474836489 or less, far inside 64 bits,
  // however long the digit string is. The cast matters because isdigit is undefined for negative
  // char values.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;  // saturate; the clamp below settles the sign
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

float MasterFile::parseFloat(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // std::from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
  if (i < text.size() && text[i] == '+') ++i;
  float value = 0;
  auto result =
      std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
  // A number out of float range also lands here and reads as 0, whereas parseInt clamps.
  if (result.ec != std::errc()) return 0;
  return value;
}

std::string MasterFile::textValue(const engine::Value& dict, const char* key) { return dict.stringFor(key); }

int MasterFile::intValue(const engine::Value& dict, const char* key) { return parseInt(dict.stringFor(key)); }

std::string MasterFile::unescapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bounds test keeps a lone backslash at the end of the text as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}
