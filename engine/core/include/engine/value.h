#pragma once
// A property-list value: null, boolean, integer, real, string, data, date, array or dictionary.
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Value;
using ValueArray = std::vector<Value>;
/// Dictionaries keep their keys sorted (as XML property lists are usually written).
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dict };

  Value() = default;
  Value(bool b);                 // NOLINT
  Value(int v);                  // NOLINT
  Value(int64_t v);              // NOLINT
  /// Other integer types (long long, unsigned, size_t) store as a 64-bit integer, so that
  /// `Value(5LL)` is not ambiguous between the int and int64_t forms.
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, int> && !std::is_same_v<T, int64_t>,
                                      int> = 0>
  Value(T v) : Value(static_cast<int64_t>(v)) {}  // NOLINT
  Value(double v);               // NOLINT
  Value(const char* s);          // NOLINT
  Value(std::string s);          // NOLINT
  Value(ValueArray a);           // NOLINT
  Value(ValueMap m);             // NOLINT
  /// Raw bytes (plist <data>).
  static Value data(std::string bytes);
  /// A date, seconds since the Unix epoch (plist <date>, ISO 8601 UTC).
  static Value date(int64_t seconds);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isArray() const { return type_ == Type::Array; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isString() const { return type_ == Type::String; }

  /// Every value reads as text: integers and reals as their decimal text (locale-independent,
  /// reals in shortest round-trip form), booleans as "true"/"false", dates as ISO 8601, data as
  /// its bytes; arrays, dictionaries and null as "".
  std::string asString() const;
  /// The leading decimal integer of the text form ("12abc" -> 12, "" -> 0); reals truncate.
  int64_t asInt() const;
  /// The leading decimal number of the text form; 0 when there is none.
  double asDouble() const;
  /// False for null, false, 0, "", "0" and "false"; true otherwise.
  bool asBool() const;

  /// Elements of an array (empty for other types).
  const ValueArray& asArray() const;
  ValueArray& asArray();
  /// Entries of a dictionary (empty for other types).
  const ValueMap& asDict() const;
  ValueMap& asDict();

  /// Dictionary lookup; null when absent or not a dictionary.
  const Value* find(const std::string& key) const;
  /// Text of a dictionary entry, or "" when absent.
  std::string stringFor(const std::string& key) const;

  bool operator==(const Value& other) const;

 private:
  Type type_ = Type::Null;
  bool b_ = false;
  int64_t i_ = 0;
  double d_ = 0;
  std::string s_;  // String and Data bytes; Date keeps seconds in i_
  ValueArray a_;
  ValueMap m_;
};

}  // namespace engine
