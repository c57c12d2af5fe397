/*
 * Fixes how the engine's Value type converts between text, numbers, booleans, dates and
 * containers, and when two values are equal. Most tests walk a table of inputs with their expected
 * results. The conversions do not fail on odd input; they fall back to zero, empty text, an empty
 * container or a null pointer. That lets callers read saved data without checking its type first.
 */
#include "engine/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Value;

TEST(Value, EveryValueReadsAsText) {
  struct Case {
    Value value;
    const char* text;
  } cases[] = {
      {Value(), ""},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value(0), "0"},
      {Value(-12), "-12"},
      {Value(int64_t{9223372036854775807}), "9223372036854775807"},
      {Value(0.1), "0.1"},
      {Value(3.0), "3"},
      {Value(-2.5), "-2.5"},
      {Value(1e300), "1e+300"},
      {Value("トルピ"), "トルピ"},
      {Value::date(0), "1970-01-01T00:00:00Z"},
      {Value::date(2147483648LL), "2038-01-19T03:14:08Z"},
      {Value::date(-1), "1969-12-31T23:59:59Z"},
      {Value::data("ab\0c"), "ab"},
      {Value(engine::ValueArray{Value(1)}), ""},
      {Value(engine::ValueMap{{"a", Value(1)}}), ""},
  };
  // Reals use a short form, so 3.0 reads as 3. The dates cover one second before 1970 and one past
  // the signed 32-bit limit. Containers have no text form and read as empty.
  for (const Case& c : cases) EXPECT_EQ(c.value.asString(), c.text);
}

TEST(Value, IntegersAreTheLeadingNumberOfTheText) {
  struct Case {
    Value value;
    int64_t expected;
  } cases[] = {
      {Value("12abc"), 12},
      {Value(""), 0},
      {Value("abc"), 0},
      {Value("  -7 "), -7},
      {Value("+5"), 5},
      {Value("3.9"), 3},
      {Value(3.9), 3},
      {Value(-3.9), -3},
      {Value(true), 1},
      {Value("99999999999999999999"), std::numeric_limits<int64_t>::max()},
      {Value("-99999999999999999999"), std::numeric_limits<int64_t>::min()},
      {Value(1e300), std::numeric_limits<int64_t>::max()},
      {Value(std::nan("")), 0},
      {Value("1700000000123"), 1700000000123LL},
  };
  // Blanks and a sign may come first, and reading stops at the first character that does not fit,
  // so "12abc" gives 12. Reals are cut towards zero, -3.9 to -3. Numbers out of range stop at the
  // nearest int64_t limit, and NaN gives 0.
  for (const Case& c : cases) EXPECT_EQ(c.value.asInt(), c.expected) << c.value.asString();
}

TEST(Value, RealsAreTheLeadingNumberOfTheText) {
  EXPECT_DOUBLE_EQ(Value("1.25kg").asDouble(), 1.25);
  EXPECT_DOUBLE_EQ(Value(" -0.5").asDouble(), -0.5);
  EXPECT_DOUBLE_EQ(Value(".5").asDouble(), 0.5);
  EXPECT_DOUBLE_EQ(Value("x1").asDouble(), 0);
  EXPECT_DOUBLE_EQ(Value("nan").asDouble(), 0);  // only digits start a number
  EXPECT_DOUBLE_EQ(Value(7).asDouble(), 7);
  // Too large a real becomes infinity, unlike integers, which stop at their limit; too small a one
  // becomes 0.
  EXPECT_TRUE(std::isinf(Value("1e999").asDouble()));
  EXPECT_EQ(Value("1e-999").asDouble(), 0);
}

TEST(Value, BooleansAcceptBothSavedEncodings) {
  struct Case {
    Value value;
    bool expected;
  } cases[] = {
      {Value(), false},   {Value(false), false}, {Value(true), true},  {Value(0), false},
      {Value(2), true},   {Value(""), false},    {Value("0"), false},  {Value("false"), false},
      {Value("1"), true}, {Value("true"), true}, {Value("yes"), true}, {Value(0.0), false},
      {Value(0.5), true}, {Value("00"), true},
  };
  // Only the texts "", "0" and "false" are false. "00" is true, so text is compared and not parsed
  // as a number, and 0.5 is true although it would be cut to 0 as an integer.
  for (const Case& c : cases) EXPECT_EQ(c.value.asBool(), c.expected) << c.value.asString();
}

TEST(Value, ContainersAndLookups) {
  Value dict(engine::ValueMap{{"id", Value("3")}, {"list", Value(engine::ValueArray{Value(1), Value(2)})}});
  EXPECT_TRUE(dict.isDict());
  EXPECT_EQ(dict.stringFor("id"), "3");
  EXPECT_EQ(dict.stringFor("missing"), "");
  ASSERT_NE(dict.find("list"), nullptr);
  EXPECT_EQ(dict.find("list")->asArray().size(), 2u);
  // A null pointer tells a missing key from an empty value, which stringFor cannot do as it gives
  // "" for both.
  EXPECT_EQ(dict.find("nope"), nullptr);
  EXPECT_TRUE(Value("x").asArray().empty());
  EXPECT_TRUE(Value("x").asDict().empty());
  EXPECT_EQ(Value(1).find("id"), nullptr);

  // A mutable view of a non-container never leaks writes into later views.
  Value text("x");
  text.asArray().push_back(Value(1));
  EXPECT_TRUE(text.asArray().empty());
  EXPECT_EQ(text.type(), Value::Type::String);
}

TEST(Value, EveryIntegerTypeIsAnInteger) {
  // long long and int64_t are different types on some platforms, so both need a constructor that
  // fits without ambiguity.
  EXPECT_EQ(Value(5LL), Value(int64_t{5}));
  EXPECT_EQ(Value(std::size_t{7}).type(), Value::Type::Integer);
  EXPECT_EQ(Value(3u).asInt(), 3);
  EXPECT_EQ(Value(static_cast<short>(-2)).asString(), "-2");
  EXPECT_EQ(Value(1.5f).type(), Value::Type::Real);
  EXPECT_EQ(Value(true).type(), Value::Type::Bool);
}

TEST(Value, EqualityComparesTypeAndContent) {
  EXPECT_EQ(Value(1), Value(int64_t{1}));
  EXPECT_NE(Value(1), Value("1"));
  // The type counts even when the text is the same: both of these read as "1".
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value::data("a"), Value("a"));
  EXPECT_NE(Value::date(5), Value(5));
  // Differs from plain floating-point comparison, where NaN never equals itself.
  EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
  EXPECT_EQ(Value(engine::ValueMap{{"a", Value(1)}}), Value(engine::ValueMap{{"a", Value(1)}}));
  EXPECT_NE(Value(engine::ValueMap{{"a", Value(1)}}), Value(engine::ValueMap{{"a", Value(2)}}));
}
