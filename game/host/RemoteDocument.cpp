/*
 * Turns a body text into a JSON object, or into a failure that names the document and the reason.
 * parseObject goes from cheap checks to costly ones: emptiness, size, a bracket scan by
 * nestingDepth, a SAX pass that locates the first error, and only then the parse that builds the
 * tree.
 */
#include "host/RemoteDocument.h"

// Scans once without recursion, so deep input costs no stack. For {"a":[1,"]"]} the result is 2:
// the brace makes 1, the bracket 2, and the bracket inside the string is skipped.
int RemoteDocument::nestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over whatever it is, so an escaped quote does
      // not end the string.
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
        // Stops at the first bracket beyond the limit: with a limit of 2, "[[[" returns 3 however
        // much text follows.
        if (deepest > limit) return limit + 1;
        break;
      case ']':
      case '}':
        // Surplus closers leave the depth at zero, and bracket kinds are not matched; malformed
        // text is left for the parsers to reject.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

namespace {

// Finds where a text stops being JSON; the parser proper runs only on text that passed.
struct FirstError : nlohmann::json_sax<nlohmann::json> {
  std::size_t offset = 0;
  std::string why;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& last, const nlohmann::detail::exception&) override {
    offset = position;
    why = "not JSON near " + engine::quoteText(last);
    return false;
  }
};

}  // namespace

RemoteDocumentResult RemoteDocument::parseObject(const std::string& body, const std::string& name) {
  using R = RemoteDocumentResult;
  if (body.empty()) return R::failure(engine::errorAt(name, "", "empty body"));
  if (body.size() > kMaxBytes) {
    return R::failure(engine::errorAt(name, "", "body of " + std::to_string(body.size()) + " bytes is too long"));
  }
  // Checked before parsing so that a hostile document never builds a deep tree.
  if (nestingDepth(body, kMaxDepth) > kMaxDepth) {
    return R::failure(engine::errorAt(name, "", "nested deeper than " + std::to_string(kMaxDepth) + " levels"));
  }
  FirstError first;
  if (!nlohmann::json::sax_parse(body, &first, nlohmann::json::input_format_t::json, false)) {
    return R::failure(engine::errorAt(name, engine::atOffset(static_cast<std::ptrdiff_t>(first.offset)),
                                      first.why.empty() ? "not JSON" : first.why));
  }
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  // With exceptions turned off, a failed parse yields a discarded value. This also catches text
  // after the closing brace, which the SAX pass, run non-strict, does not look at.
  if (parsed.is_discarded()) return R::failure(engine::errorAt(name, "", "not JSON"));
  if (!parsed.is_object()) {
    return R::failure(engine::errorAt(name, "", std::string("a JSON ") + parsed.type_name() + ", not an object"));
  }
  return R::success(std::move(parsed));
}
