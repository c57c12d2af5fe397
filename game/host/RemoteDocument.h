#pragma once
// The small JSON documents fetched from the static file host at launch. They are outside input:
// parsed without exceptions, with the nesting depth checked before the parser sees the text.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/result.h"

/// The outcome of reading one remote document: a JSON object (null on failure), or why it was
/// refused, naming the document and, for text that is not JSON, the offset.
using RemoteDocumentResult = engine::Result<nlohmann::json>;

/// Reading the remote documents.
struct RemoteDocument {
  /// Deepest nesting of arrays and objects accepted (the documents are flat objects).
  static constexpr int kMaxDepth = 4;
  /// Longest body accepted, bytes.
  static constexpr std::size_t kMaxBytes = 16 * 1024;

  /// Parses `body` as a JSON object; `name` (the document's path on the host) is used in
  /// messages. Refused: an empty or over-long body, nesting deeper than kMaxDepth, text that is
  /// not JSON, a value that is not an object.
  static RemoteDocumentResult parseObject(const std::string& body, const std::string& name);
  /// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count),
  /// stopping early once `limit` is exceeded (the result is then limit + 1).
  static int nestingDepth(const std::string& text, int limit);
};
