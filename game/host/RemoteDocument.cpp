#include "host/RemoteDocument.h"

int RemoteDocument::nestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        if (deepest > limit) return limit + 1;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

RemoteDocument RemoteDocument::parseObject(const std::string& body) {
  RemoteDocument doc;
  if (body.empty()) {
    doc.error = "empty body";
    return doc;
  }
  if (body.size() > kMaxBytes) {
    doc.error = "body of " + std::to_string(body.size()) + " bytes is too long";
    return doc;
  }
  // Checked before parsing so that a hostile document never builds a deep tree.
  if (nestingDepth(body, kMaxDepth) > kMaxDepth) {
    doc.error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return doc;
  }
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded()) {
    doc.error = "not JSON";
    return doc;
  }
  if (!parsed.is_object()) {
    doc.error = std::string("a JSON ") + parsed.type_name() + ", not an object";
    return doc;
  }
  doc.ok = true;
  doc.value = std::move(parsed);
  return doc;
}
