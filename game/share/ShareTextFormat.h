#pragma once
// The placeholders of the share texts. A share text may hold "%s" (filled in order by the game)
// and "%%" (a percent sign), nothing else. Texts that arrive from the network are checked with
// placeholderCount before they are used, and every share text is filled with fill(), never with a
// printf-style function.
#include <string>
#include <vector>

class ShareTextFormat {
 public:
  /// Number of "%s" in `text`; -1 when it holds any other use of '%' (a width, a flag, a
  /// positional or other conversion, a lone '%' at the end).
  static int placeholderCount(const std::string& text);
  /// `text` with each "%s" replaced by the next of `args` ("" once they run out) and each "%%"
  /// by '%'. Any other '%' is copied as it stands.
  static std::string fill(const std::string& text, const std::vector<std::string>& args);
  /// `literal` with each '%' doubled, so that fill() gives it back unchanged.
  static std::string escape(const std::string& literal);
};
