/*
 * Holds one value of a changing type and converts it on request. The codec functions turn numbers,
 * dates and bytes into text and back, and the Value accessors switch on `type_` and call them
 * where text is involved. Only the member that `type_` selects has meaning, and several types
 * share one: `i_` serves Integer and Date, `s_` serves String and Data. Reads that do not fit the
 * type give an empty or zero result instead of an error.
 */
#include "engine/value.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "text_codec.h"

namespace engine {
namespace codec {

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 0.1 gives "0.1" and 1.0 gives "1". That form fits easily in 64 characters.
std::string formatReal(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string formatInt(int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string formatDate(int64_t seconds) {
  using namespace std::chrono;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division truncates toward zero, so times before 1970 leave a negative remainder. For -1, days
  // 0 and rest -1 become day -1 and 86399, which prints as 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  char buf[64];
  // Integer conversions of snprintf do not depend on the locale.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return buf;
}

// Accepts exactly the 20-character UTC form that formatDate writes for four-digit years. The
// length test comes first in the chain, so the separator lookups stay in bounds.
std::optional<int64_t> parseDate(std::string_view t) {
  auto digits = [&](std::size_t pos, std::size_t n, int* out) {
    if (pos + n > t.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v = v * 10 + (t[i] - '0');
    }
    *out = v;
    return true;
  };
  int y, mo, d, h, mi, s;
  if (t.size() != 20 || !digits(0, 4, &y) || t[4] != '-' || !digits(5, 2, &mo) || t[7] != '-' ||
      !digits(8, 2, &d) || t[10] != 'T' || !digits(11, 2, &h) || t[13] != ':' || !digits(14, 2, &mi) ||
      t[16] != ':' || !digits(17, 2, &s) || t[19] != 'Z') {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses days such as 30 February. Second 60 is let through for leap seconds and rolls
  // into the next minute: 1970-01-01T00:00:60Z gives 60, the same as 00:01:00.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  const int64_t days = sys_days{ymd}.time_since_epoch().count();
  return days * 86400 + h * 3600 + mi * 60 + s;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The uint8_t casts stop bytes from 0x80 up from being sign-extended, where char is signed,
    // and overwriting the neighbouring bits.
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes may remain and are padded to a full group of four. For "M" (77) the digits
  // are 19 and 16, giving "TQ==". Empty input takes neither branch.
  if (i + 1 == bytes.size()) {
    const uint32_t v = uint8_t(bytes[i]) << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Blanks are skipped anywhere and padding may be left out, so "TQ==" and "TQ" both decode to "M".
// Failure is nullopt, which keeps it apart from a valid empty result.
std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  int pad = 0;
  std::size_t count = 0;  // alphabet characters and padding seen
  for (char c : text) {
    if (isBlank(c)) continue;
    if (c == '=') {
      ++pad;
      ++count;
      continue;
    }
    if (pad) return std::nullopt;  // data after padding
    const int d = base64Digit(c);
    if (d < 0) return std::nullopt;
    ++count;
    // Old bits are never masked off; they fall off the top of the unsigned accumulator. At most 12
    // bits are pending at once, so the byte taken below is unaffected.
    acc = (acc << 6) | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  // Padding, once used, must complete a group of four: "TQ=" is refused.
  if (pad > 2 || (pad && count % 4 != 0)) return std::nullopt;
  // A lone last character carries only 6 bits, too few for a byte.
  if (!pad && count % 4 == 1) return std::nullopt;
  return out;
}

// Reads a number prefix and ignores what follows: " -12px" gives -12, "abc" gives 0. Values beyond
// int64 saturate at the nearer end.
int64_t leadingInt(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && isBlank(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::size_t j = i;
  while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
  if (j == i) return 0;
  uint64_t magnitude = 0;
  auto r = std::from_chars(t.data() + i, t.data() + j, magnitude);
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  if (r.ec == std::errc::result_out_of_range || magnitude > limit) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  // Negating in unsigned arithmetic lets a magnitude of 2^63 become the int64 minimum, which
  // signed negation could not produce.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// The real counterpart of leadingInt: "1.5e3x" gives 1500. The sign is applied last, so "-1e999"
// becomes negative infinity.
double leadingReal(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && isBlank(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // from_chars takes no '+' and would read "inf"/"nan"; a number must start with a digit or '.'.
  if (i >= t.size() || !((t[i] >= '0' && t[i] <= '9') || t[i] == '.')) return 0;
  double v = 0;
  auto r = std::from_chars(t.data() + i, t.data() + t.size(), v, std::chars_format::general);
  // A lone "." passes the check above but holds no number.
  if (r.ec == std::errc::invalid_argument) return 0;
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow goes to infinity, underflow to zero; from_chars leaves v unchanged there.
    std::size_t k = i;
    while (k < t.size() && ((t[k] >= '0' && t[k] <= '9') || t[k] == '.')) ++k;
    bool tiny = false;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
      tiny = k + 1 < t.size() && t[k + 1] == '-';
    }
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -v : v;
}

}  // namespace codec

Value::Value(bool b) : type_(Type::Bool), b_(b) {}
// Without this overload a plain int would convert equally well to bool, int64_t and double, and
// the call would be ambiguous.
Value::Value(int v) : type_(Type::Integer), i_(v) {}
Value::Value(int64_t v) : type_(Type::Integer), i_(v) {}
Value::Value(double v) : type_(Type::Real), d_(v) {}
// A null pointer becomes an empty String, not a Null value. This overload also keeps literals from
// converting to bool.
Value::Value(const char* s) : type_(Type::String), s_(s ? s : "") {}
Value::Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
Value::Value(ValueArray a) : type_(Type::Array), a_(std::move(a)) {}
Value::Value(ValueMap m) : type_(Type::Dict), m_(std::move(m)) {}

Value Value::data(std::string bytes) {
  Value v;
  v.type_ = Type::Data;
  v.s_ = std::move(bytes);
  return v;
}

Value Value::date(int64_t seconds) {
  Value v;
  v.type_ = Type::Date;
  v.i_ = seconds;
  return v;
}

// Data comes back as its raw bytes, not as base64. Null, Array and Dict give empty text.
std::string Value::asString() const {
  switch (type_) {
    case Type::Bool:
      return b_ ? "true" : "false";
    case Type::Integer:
      return codec::formatInt(i_);
    case Type::Real:
      return codec::formatReal(d_);
    case Type::String:
    case Type::Data:
      return s_;
    case Type::Date:
      return codec::formatDate(i_);
    default:
      return std::string();
  }
}

int64_t Value::asInt() const {
  switch (type_) {
    case Type::Bool:
      return b_ ? 1 : 0;
    case Type::Integer:
      return i_;
    case Type::Real: {
      if (std::isnan(d_)) return 0;
      // Clamp before converting: a double outside int64's range is undefined to convert.
      if (d_ >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
      // Both bounds are powers of two as doubles: the upper literal rounds to 2^63, so `>=`
      // catches the first double that does not fit. What remains truncates toward zero, -2.7 to
      // -2.
      if (d_ <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(d_);
    }
    case Type::String:
      return codec::leadingInt(s_);
    case Type::Date:
      return i_;
    default:
      return 0;
  }
}

double Value::asDouble() const {
  switch (type_) {
    case Type::Bool:
      return b_ ? 1 : 0;
    case Type::Integer:
    case Type::Date:
      // Integers beyond 2^53 may round to a neighbouring double.
      return static_cast<double>(i_);
    case Type::Real:
      return d_;
    case Type::String:
      return codec::leadingReal(s_);
    default:
      return 0;
  }
}

// Text is false only when empty, "0" or "false", so "0.0" is true. Array and Dict have empty text
// and are false whatever they hold, while a Date is true even at 0 seconds.
bool Value::asBool() const {
  switch (type_) {
    case Type::Null:
      return false;
    case Type::Bool:
      return b_;
    case Type::Integer:
      return i_ != 0;
    case Type::Real:
      return d_ != 0;
    default: {
      const std::string t = asString();
      return !(t.empty() || t == "0" || t == "false");
    }
  }
}

const ValueArray& Value::asArray() const {
  static const ValueArray kEmpty;
  return type_ == Type::Array ? a_ : kEmpty;
}

ValueArray& Value::asArray() {
  // A mutable view of a non-array would let callers scribble into a shared empty array.
  if (type_ != Type::Array) {
    // Writes to the scratch array never reach this Value, and the next such call on the same
    // thread clears it, so the reference must not be kept.
    thread_local ValueArray scratch;
    scratch.clear();
    return scratch;
  }
  return a_;
}

const ValueMap& Value::asDict() const {
  static const ValueMap kEmpty;
  return type_ == Type::Dict ? m_ : kEmpty;
}

ValueMap& Value::asDict() {
  if (type_ != Type::Dict) {
    thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
  }
  return m_;
}

// Null means a missing key or a value that is not a Dict; a key holding a Null value still gives a
// pointer. It points into `m_` and lasts no longer than that entry.
const Value* Value::find(const std::string& key) const {
  if (type_ != Type::Dict) return nullptr;
  auto it = m_.find(key);
  return it == m_.end() ? nullptr : &it->second;
}

std::string Value::stringFor(const std::string& key) const {
  const Value* v = find(key);
  return v ? v->asString() : std::string();
}

// Types must match first, so Integer 1 differs from Real 1.0, and a Date differs from an Integer
// with the same `i_`.
bool Value::operator==(const Value& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
      return b_ == o.b_;
    case Type::Integer:
    case Type::Date:
      return i_ == o.i_;
    case Type::Real:
      // NaN counts as equal to NaN here, so a Real holding it still equals its own copy.
      return d_ == o.d_ || (std::isnan(d_) && std::isnan(o.d_));
    case Type::String:
    case Type::Data:
      return s_ == o.s_;
    case Type::Array:
      return a_ == o.a_;
    case Type::Dict:
      return m_ == o.m_;
  }
  return false;
}

}  // namespace engine
