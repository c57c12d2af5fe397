/*
 * Pins down how errors are carried and worded: a failed result has a message even when given none,
 * errorAt joins source, place and reason, and quoteText makes arbitrary bytes printable and short.
 */
#include "engine/result.h"

#include <gtest/gtest.h>

#include <string>

using engine::quoteText;

TEST(Result, FailureAlwaysCarriesAMessage) {
  EXPECT_TRUE(engine::Result<int>::success(3).ok());
  EXPECT_EQ(engine::Result<int>::success(3).value, 3);
  const auto failed = engine::Result<int>::failure("");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.value, 0);
  EXPECT_FALSE(failed.error.empty());
  // A failure can be passed on to a result of another value type, and its message stays unchanged.
  EXPECT_EQ(engine::Result<std::string>::failure(failed).error, failed.error);
  EXPECT_EQ(engine::errorAt("a.fnt", engine::atLine(3), "bad char line"), "a.fnt: line 3: bad char line");
  // Negative offsets are raised to 0.
  EXPECT_EQ(engine::errorAt("a.plist", engine::atOffset(-4), "x"), "a.plist: offset 0: x");
  EXPECT_EQ(engine::errorAt("p.plist", engine::atKey("speed"), "x"), "p.plist: key \"speed\": x");
  // An empty place drops out together with its separator.
  EXPECT_EQ(engine::errorAt("a.png", "", "not found"), "a.png: not found");
}

TEST(Result, QuotedTextIsEscapedAndShort) {
  // A truncated UTF-8 sequence is escaped byte by byte, while a valid character such as the (
  // after 0xC3 stays readable.
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"tap 1 2", "\"tap 1 2\""},
      {"", "\"\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},  // a NUL does not cut the text
      {"\f\v\x1b[2J\x7f", "\"\\x0C\\x0B\\x1B[2J\\x7F\""},
      {"\t\r\n\\\"", "\"\\t\\r\\n\\\\\\\"\""},
      {"あいう", "\"あいう\""},                          // UTF-8 as it is
      {"\xff\xc3(\xe3\x81", "\"\\xFF\\xC3(\\xE3\\x81\""},  // bytes that are not UTF-8
      {"\xc2\x85", "\"\\xC2\\x85\""},                    // a C1 control
      {std::string(200, 'x'), "\"" + std::string(engine::kQuoteMaxBytes, 'x') + "\"..."},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteText(c.text), c.quoted);
  // The quote mark in use is the one that gets escaped.
  EXPECT_EQ(quoteText("it's", '\''), "'it\\'s'");
  // The worst case stays within four bytes per byte quoted.
  EXPECT_LE(quoteText(std::string(1 << 20, '\x01')).size(), 4 * engine::kQuoteMaxBytes + 8);
}
