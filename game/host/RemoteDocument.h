#pragma once
// The small JSON documents fetched from the static file host at launch. They are outside input:
// parsed without exceptions, with the nesting depth checked before the parser sees the text.
#include <nlohmann/json.hpp>
#include <string>

/// The outcome of reading one remote document.
struct RemoteDocument {
  /// True when `value` holds a JSON object.
  bool ok = false;
  /// The parsed object (null unless ok).
  nlohmann::json value;
  /// Why the document was refused ("" when ok); for the log.
  std::string error;

  /// Deepest nesting of arrays and objects accepted (the documents are flat objects).
  static constexpr int kMaxDepth = 4;
  /// Longest body accepted, bytes.
  static constexpr std::size_t kMaxBytes = 16 * 1024;

  /// Parses `body` as a JSON object. Refused (ok false, with a reason): an empty or over-long
  /// body, nesting deeper than kMaxDepth, text that is not JSON, a value that is not an object.
  static RemoteDocument parseObject(const std::string& body);
  /// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count),
  /// stopping early once `limit` is exceeded (the result is then limit + 1).
  static int nestingDepth(const std::string& text, int limit);
};
