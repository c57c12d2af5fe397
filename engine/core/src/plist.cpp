/*
 * Converts XML property lists to Value trees and back. For reading, pugixml parses the text,
 * parsePlist checks that the root holds exactly one value, and Mapper turns that element into a
 * Value by recursion, stopping at the first failure, which is reported with the source name and an
 * offset. The array and dictionary readers log a failure and return an empty container. For
 * writing, writeValue builds the text recursively, with strings and keys escaped, and
 * writePlistDict hands the finished text to an atomic file write.
 */
#include "engine/plist.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <pugixml.hpp>

#include "engine/atomic_file.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "text_codec.h"

// pugixml builds its tree without recursion (checked with two million nested elements on a
// 256 KiB stack), so the text goes to it as it is; the depth cap is enforced while mapping
// the tree to values, which is the only recursive walk.

namespace engine {
namespace {

// pugixml reports an element at its name; a reader looks for the '<' before it.
std::ptrdiff_t offsetOf(pugi::xml_node node) {
  const std::ptrdiff_t at = node.offset_debug();
  return node.type() == pugi::node_element && at > 0 ? at - 1 : at;
}

// An element name for a message; long ones are quoted and cut like any outside text.
std::string tagName(const char* tag) {
  const std::string_view t(tag);
  return t.size() <= kQuoteMaxBytes ? std::string(t) : quoteText(t);
}

struct Failure {
  std::ptrdiff_t offset;
  std::string reason;
};

bool allBlank(std::string_view t) {
  for (char c : t) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
    t.remove_suffix(1);
  return t;
}

// Maps one document. Each step returns false on an error and its callers pass that straight up, so
// the walk ends there; failure then says where and why. It is never reset, so a new document needs
// a new Mapper.
class Mapper {
 public:
  std::optional<Failure> failure;

  // The text of a leaf element: its character data and CDATA sections joined; elements inside
  // are an error.
  bool text(pugi::xml_node node, std::string* out) {
    out->clear();
    // A comment splits character data into several nodes, hence the joining: 12<!--x-->34 reads as
    // 1234.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      switch (c.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
          *out += c.value();
          break;
        case pugi::node_comment:
        case pugi::node_pi:
          break;
        default:
          return fail(c, "unexpected <" + tagName(c.name()) + "> inside <" + tagName(node.name()) + ">");
      }
    }
    return true;
  }

  bool fail(pugi::xml_node node, std::string reason) {
    if (!failure) failure = Failure{offsetOf(node), std::move(reason)};
    return false;
  }

  // Depth is the number of containers around this node, 0 for the top value. On failure *out is
  // left as it was.
  bool map(pugi::xml_node node, int depth, Value* out) {
    const char* tag = node.name();
    if (!std::strcmp(tag, "dict") || !std::strcmp(tag, "array")) {
      // Checked before descending, which bounds the recursion between map, mapDict and mapArray.
      // Exactly kPlistMaxDepth nested containers are accepted; leaves do not count.
      if (depth + 1 > kPlistMaxDepth) {
        return fail(node, "nesting deeper than " + std::to_string(kPlistMaxDepth));
      }
    }
    if (!std::strcmp(tag, "dict")) return mapDict(node, depth + 1, out);
    if (!std::strcmp(tag, "array")) return mapArray(node, depth + 1, out);
    std::string t;
    // What remains must be a leaf. The text is read before the tag is checked, so an unknown tag
    // with an element inside is reported for that inner element.
    if (!text(node, &t)) return false;
    // Strings keep their surrounding white space; numbers and dates are trimmed.
    if (!std::strcmp(tag, "string") || !std::strcmp(tag, "ustring")) {
      *out = Value(std::move(t));
      return true;
    }
    if (!std::strcmp(tag, "integer")) {
      std::string_view s = trimmed(t);
      bool negative = false;
      // The sign is taken off by hand because from_chars reads no sign into an unsigned type. A
      // second sign, as in "--5", is therefore rejected below.
      if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
      }
      int base = 10;
      // Comes after the sign, so "-0x10" gives -16. A bare "0x" is too short for this branch, is
      // read as decimal, stops at the x and is refused.
      if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
      }
      uint64_t magnitude = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
      // Requires the whole text to be used, so "12abc" fails. For a number too large for 64 bits
      // from_chars still moves past all its digits, so that case gets through here to the range
      // message.
      if (s.empty() || r.ec == std::errc::invalid_argument || r.ptr != s.data() + s.size()) {
        return fail(node, "bad integer " + quoteText(t));
      }
      // The negative range reaches one further: 9223372036854775808 is allowed only with a minus.
      // Negating in unsigned arithmetic before the cast lets that lowest value through without
      // signed overflow.
      const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
      if (r.ec == std::errc::result_out_of_range || magnitude > limit) {
        return fail(node, "integer out of range " + quoteText(t));
      }
      *out = Value(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
      return true;
    }
    if (!std::strcmp(tag, "real")) {
      std::string_view s = trimmed(t);
      bool negative = false;
      // from_chars accepts no leading plus, so "+1.5" parses only because the sign is removed
      // first.
      if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
      }
      double v = 0;
      // from_chars takes a sign of its own, which would let "--5" through as 5.
      if (!s.empty() && (s[0] == '-' || s[0] == '+')) return fail(node, "bad real " + quoteText(t));
      auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
      if (s.empty() || r.ec == std::errc::invalid_argument || r.ptr != s.data() + s.size()) {
        return fail(node, "bad real " + quoteText(t));
      }
      // from_chars leaves v untouched when the value is out of range, so without this step 1e999
      // would come out as 0.
      if (r.ec == std::errc::result_out_of_range) {
        v = codec::leadingReal(s);  // overflow to infinity, underflow to zero
      }
      *out = Value(negative ? -v : v);
      return true;
    }
    if (!std::strcmp(tag, "true") || !std::strcmp(tag, "false")) {
      // White space between the tags is tolerated, so the element may be split over two lines.
      if (!allBlank(t)) return fail(node, std::string("<") + tag + "> must be empty");
      *out = Value(tag[0] == 't');
      return true;
    }
    if (!std::strcmp(tag, "data")) {
      auto bytes = codec::base64Decode(t);
      if (!bytes) return fail(node, "bad base64 in <data>");
      *out = Value::data(std::move(*bytes));
      return true;
    }
    if (!std::strcmp(tag, "date")) {
      auto seconds = codec::parseDate(trimmed(t));
      if (!seconds) return fail(node, "bad date " + quoteText(t));
      *out = Value::date(*seconds);
      return true;
    }
    return fail(node, "unexpected tag <" + tagName(tag) + ">");
  }

  // The depth passed in already counts this array, so it goes to the items unchanged. Items keep
  // document order.
  bool mapArray(pugi::xml_node node, int depth, Value* out) {
    ValueArray items;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) {
        Value v;
        if (!map(c, depth, &v)) return false;
        items.push_back(std::move(v));
      } else if (!ignorable(c)) {
        return fail(c, "text inside <array>");
      }
    }
    *out = Value(std::move(items));
    return true;
  }

  // Expects key and value elements in turn. With <key>a</key><integer>1</integer><key>b</key> the
  // first pair is stored, then b fails for want of a value and the whole dictionary is refused.
  bool mapDict(pugi::xml_node node, int depth, Value* out) {
    ValueMap entries;
    pugi::xml_node c = node.first_child();
    // Finds the next element from n onward. Reaching the end is a success with an empty node, so
    // false always means stray content and each caller must test both results.
    auto nextElement = [&](pugi::xml_node n, pugi::xml_node* found) {
      for (; n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
          *found = n;
          return true;
        }
        if (!ignorable(n)) return fail(n, "text inside <dict>");
      }
      *found = pugi::xml_node();
      return true;
    };
    pugi::xml_node key;
    if (!nextElement(c, &key)) return false;
    while (key) {
      if (std::strcmp(key.name(), "key") != 0) {
        return fail(key, "expected <key> in <dict>, found <" + tagName(key.name()) + ">");
      }
      // The key is used exactly as written, white space included.
      std::string name;
      if (!text(key, &name)) return false;
      pugi::xml_node valueNode;
      if (!nextElement(key.next_sibling(), &valueNode)) return false;
      if (!valueNode) return fail(key, atKey(name) + " has no value");
      Value v;
      if (!map(valueNode, depth, &v)) return false;
      entries[name] = std::move(v);  // a repeated key keeps its last value
      if (!nextElement(valueNode.next_sibling(), &key)) return false;
    }
    *out = Value(std::move(entries));
    return true;
  }

 private:
  // Decides what may stand between the elements of a container: comments, processing instructions
  // and blank text. Other text is an error instead of being dropped silently.
  static bool ignorable(pugi::xml_node n) {
    switch (n.type()) {
      case pugi::node_comment:
      case pugi::node_pi:
        return true;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        return allBlank(n.value());
      default:
        return false;
    }
  }
};

PlistResult failed(const std::string& name, std::ptrdiff_t offset, const std::string& reason) {
  return PlistResult::failure(errorAt(name, atOffset(offset), reason));
}

// Characters XML 1.0 cannot carry at all, even as references; plistlib refuses them too.
bool xmlForbidden(uint32_t cp) {
  return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF ||
         (cp >= 0xD800 && cp <= 0xDFFF);
}

// Appends `text` escaped for element content. Invalid UTF-8 and characters XML cannot hold
// become U+FFFD so that the file stays readable by every reader; `replaced` counts them.
void appendEscaped(std::string& out, std::string_view text, int* replaced) {
  // Unsigned bytes are needed for the comparisons with 0x80 and above.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else if (c == '\r')
        out += "&#13;";  // a literal CR would be folded into LF on reading
      else if (xmlForbidden(c)) {
        out += "\xEF\xBF\xBD";
        ++*replaced;
      } else
        out += static_cast<char>(c);
      ++p;
      continue;
    }
    // The first byte gives the sequence length. A continuation byte (0x80 to 0xBF) cannot start a
    // character, gets length 0 and is rejected below.
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // Keeps the payload bits of the first byte; the loop adds six more per byte. For E2 82 AC:
    // 0x2, then 0x82, then 0x20AC.
    uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
    // The remaining length is tested before any following byte is read, so a sequence cut off at
    // the end of the text does not read past it.
    bool good = len >= 2 && c < 0xF5 && end - p >= len;
    for (int i = 1; good && i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80)
        good = false;
      else
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (good) {
      // Refuses characters written with more bytes than they need: C0 AF decodes to 0x2F, below
      // the two-byte minimum of 0x80.
      const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      good = cp >= minimum && cp <= 0x10FFFF && !xmlForbidden(cp);
    }
    if (good) {
      out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
      p += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++*replaced;
      // Moves on by a single byte so that valid text right after a bad byte survives: E2 41 gives
      // U+FFFD and then "A". A cut-off E2 82 gives two replacements, since the stray 82 is judged
      // by itself.
      ++p;
    }
  }
}

// Writes one value with its line end, indented by tabs, and recurses into containers.
void writeValue(std::string& out, const Value& v, int indent, int* replaced) {
  const std::string pad(static_cast<std::size_t>(indent), '\t');
  switch (v.type()) {
    case Value::Type::Null:
      // In an array this shifts the later items: 1, null, 2 reads back as 1, 2.
      return;  // nothing to say; a null entry is left out
    case Value::Type::Bool:
      out += pad + (v.asBool() ? "<true/>\n" : "<false/>\n");
      return;
    case Value::Type::Integer:
      out += pad + "<integer>" + v.asString() + "</integer>\n";
      return;
    case Value::Type::Real:
      out += pad + "<real>" + v.asString() + "</real>\n";
      return;
    case Value::Type::Date:
      out += pad + "<date>" + v.asString() + "</date>\n";
      return;
    case Value::Type::Data:
      out += pad + "<data>" + codec::base64Encode(v.asString()) + "</data>\n";
      return;
    case Value::Type::String:
      out += pad + "<string>";
      appendEscaped(out, v.asString(), replaced);
      out += "</string>\n";
      return;
    case Value::Type::Array:
      if (v.asArray().empty()) {
        out += pad + "<array/>\n";
        return;
      }
      out += pad + "<array>\n";
      for (const Value& item : v.asArray()) writeValue(out, item, indent + 1, replaced);
      out += pad + "</array>\n";
      return;
    case Value::Type::Dict:
      if (v.asDict().empty()) {
        out += pad + "<dict/>\n";
        return;
      }
      out += pad + "<dict>\n";
      for (const auto& [key, item] : v.asDict()) {
        // Must be tested before the key is written, because writeValue writes nothing for null and
        // mapDict refuses a key without a value.
        if (item.isNull()) continue;
        out += pad + "\t<key>";
        appendEscaped(out, key, replaced);
        out += "</key>\n";
        writeValue(out, item, indent + 1, replaced);
      }
      out += pad + "</dict>\n";
      return;
  }
}

}  // namespace

PlistResult parsePlist(std::string_view text, const std::string& name) {
  pugi::xml_document doc;
  // The added flag keeps white space that is an element's sole content, so <string> </string>
  // stays a space. Blank text between elements is still dropped.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
  if (!parsed) return failed(name, parsed.offset, parsed.description());

  pugi::xml_node root = doc.document_element();
  if (!root) return failed(name, 0, "no root element");
  if (std::strcmp(root.name(), "plist") != 0) {
    return failed(name, offsetOf(root), "root is <" + tagName(root.name()) + ">, not <plist>");
  }
  pugi::xml_node top;
  // Scans all children of the root even after finding the value, so that a second value or stray
  // text is reported instead of ignored.
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) {
      if (top) return failed(name, offsetOf(c), "more than one value in <plist>");
      top = c;
    } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !allBlank(c.value())) {
      return failed(name, offsetOf(c), "text inside <plist>");
    }
  }
  if (!top) return failed(name, offsetOf(root), "empty <plist>");

  Mapper mapper;
  Value value;
  if (!mapper.map(top, 0, &value)) {
    return failed(name, mapper.failure ? mapper.failure->offset : 0,
                  mapper.failure ? mapper.failure->reason : "unreadable");
  }
  return PlistResult::success(std::move(value));
}

PlistResult readPlistFile(const std::string& path) {
  Result<std::string> content = FileUtils::instance().readFileResult(path);
  if (!content.ok()) return PlistResult::failure(content);
  return parsePlist(content.value, path);
}

// An empty result can mean an unreadable file, a root of another type or a truly empty array.
// Callers that must tell these apart should use readPlistFile.
ValueArray readPlistArray(const std::string& path) {
  PlistResult r = readPlistFile(path);
  if (!r.ok()) {
    logMessage(LogLevel::Warn, "plist", r.error);
    return {};
  }
  if (!r.value.isArray()) {
    logMessage(LogLevel::Warn, "plist", path + ": offset 0: root is not an array");
    return {};
  }
  // The result is a local about to be destroyed, so its array is moved out instead of copied.
  return std::move(r.value.asArray());
}

ValueMap readPlistDict(const std::string& path) {
  PlistResult r = readPlistFile(path);
  if (!r.ok()) {
    logMessage(LogLevel::Warn, "plist", r.error);
    return {};
  }
  if (!r.value.isDict()) {
    logMessage(LogLevel::Warn, "plist", path + ": offset 0: root is not a dictionary");
    return {};
  }
  return std::move(r.value.asDict());
}

// A null root writes no value, and parsePlist refuses the resulting text as an empty plist.
std::string writePlistString(const Value& root) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  int replaced = 0;
  writeValue(out, root, 0, &replaced);
  out += "</plist>\n";
  // Warns once per call with the total, however many strings were affected. The text is still
  // returned.
  if (replaced) {
    logf(LogLevel::Warn, "plist", "%d character(s) that XML cannot hold written as U+FFFD", replaced);
  }
  return out;
}

// The text is complete in memory before the file is touched. Returns false after logging the
// reason when the write fails.
bool writePlistDict(const ValueMap& dict, const std::string& path) {
  std::string error;
  if (!writeFileAtomically(path, writePlistString(Value(dict)), &error)) {
    logMessage(LogLevel::Warn, "plist", path + ": not written: " + error);
    return false;
  }
  return true;
}

}  // namespace engine
