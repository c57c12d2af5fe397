// ShareTextFormat: which texts are safe placeholders, and filling them without printf.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "share/ShareTextFormat.h"

namespace {

// Counts each "%s", takes "%%" as a literal percent sign, and gives -1 for any other use of a
// percent sign. One bad sequence spoils the whole text, so "%x%s" is -1 and not 1. Reading goes
// left to right in pairs: "%%%s" is "%%" and then "%s", which makes 1.
TEST(ShareTextFormat, PlaceholderCount) {
  struct Case {
    std::string text;
    int count;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"トルピ", 0},
      {"%s", 1},
      {"死因: [%s]\n体重：%skg", 2},
      {"100%%", 0},
      {"%%s", 0},  // a percent sign followed by the letter s
      {"%%%s", 1},
      {"%s%s%s", 3},
      {"%", -1},
      {"abc %", -1},
      {"%s%", -1},
      {"%d", -1},
      {"%n", -1},
      {"%1$s", -1},
      {"%2000000000s", -1},
      {"%-5s", -1},
      {"%.3s", -1},
      {"%ls", -1},
      {"%S", -1},
      {"% s", -1},
      {"%x%s", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShareTextFormat::placeholderCount(c.text), c.count) << "\"" << c.text << "\"";
  }
}

TEST(ShareTextFormat, Fill) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string out;
  };
  // Filling never fails: a missing argument becomes empty text, a surplus one is dropped, and a
  // percent sequence it does not know is copied as it stands.
  const std::vector<Case> cases = {
      {"トルピが%sに進化しました！", {"ギャル"}, "トルピがギャルに進化しました！"},
      {"[%s] %skg", {"毒", "1.5"}, "[毒] 1.5kg"},
      {"100%%", {}, "100%"},
      {"%%s", {"x"}, "%s"},
      // Arguments are inserted as they are, never read as placeholders themselves.
      {"%s and %s", {"%s%n%%", "b"}, "%s%n%% and b"},
      {"%s %s", {"only"}, "only "},
      {"%s", {"a", "extra"}, "a"},
      {"lone %", {}, "lone %"},
      {"%d stays", {"x"}, "%d stays"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShareTextFormat::fill(c.text, c.args), c.out) << "\"" << c.text << "\"";
  }
}

TEST(ShareTextFormat, EscapedTextsComeBackUnchanged) {
  for (const std::string literal : {"", "plain", "https://a.test/%E3%83%88?q=50%", "%s%n%1$s%", "%%"}) {
    const std::string escaped = ShareTextFormat::escape(literal);
    EXPECT_EQ(ShareTextFormat::placeholderCount(escaped), 0) << literal;
    // The surplus "x" would appear in the result if escaping had left a placeholder open.
    EXPECT_EQ(ShareTextFormat::fill(escaped, {"x"}), literal);
  }
}

}  // namespace
