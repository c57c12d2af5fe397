/*
 * Exercises the plist reader and writer in both directions, with Python's plistlib as the
 * independent second opinion. Fixtures and files written by plistlib at test time are read here,
 * and a file written here is loaded back by plistlib and compared as printed text. Malformed,
 * truncated and over-deep input must give a null value with an error naming the source and byte
 * offset, while the file readers log the reason and return an empty container. The locale test
 * changes process-wide state and puts it back at its end, and the restart test runs this same
 * binary again as a child process.
 */
#include "engine/plist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale>

#include "coreb_support.h"
#include "engine/atomic_file.h"

using engine::Value;
using engine::ValueArray;
using engine::ValueMap;

// glibc keeps a small buffer for LOCPATH for the life of the process; LeakSanitizer builds
// would report it after the locale test.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// The length of this header takes part in an expected error offset below, so that check computes
// its number from kHead.size() rather than spelling it out.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// The body is not checked or escaped, so a test can pass broken markup and still have the closing
// tag follow it.
std::string doc(const std::string& body) { return kHead + body + "\n</plist>\n"; }

// Puts one string inside `depth` arrays: depth 2 gives
// <array><array><string>deep</string></array></array>. The string is not counted, so
// kPlistMaxDepth here means that many arrays plus a leaf.
std::string nestedArrays(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<array>";
  s += "<string>deep</string>";
  for (int i = 0; i < depth; ++i) s += "</array>";
  return s;
}

// TOLPI_TEST_DATA is a macro supplied by the build, so the fixtures are found whatever the working
// directory is.
std::string fixture(const std::string& name) { return std::string(TOLPI_TEST_DATA) + "/plist/" + name; }

// Builds the German locale (decimal comma) from the system's sources into `folder`; false when
// the machine cannot make it.
bool installDecimalCommaLocale(const std::string& folder) {
  // The first name that works wins and stays in effect after the return, so a machine with just
  // the French locale still gets a decimal comma.
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name)) return true;
  }
  if (::access("/usr/bin/localedef", X_OK) != 0) return false;
  // An output path with a slash makes localedef write a plain folder there instead of adding to
  // the system's archive, so no special rights are needed. The folder carries the locale's name
  // because that is what setlocale looks for under LOCPATH.
  auto made = coreb::run({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"});
  if (made.exitCode != 0) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  // LOCPATH has to be set before this call, since the lookup of the new locale happens here.
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

}  // namespace

// The stringFor checks on numbers and booleans also pin the text form of those types: 42 gives
// "42", 0.1 gives "0.1" with no extra digits, and true gives "true".
TEST(Plist, ReadsEveryTypeWrittenByPlistlib) {
  engine::PlistResult r = engine::readPlistFile(fixture("plistlib_all_types.plist"));
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_TRUE(r.value.isDict());
  const Value& v = r.value;
  EXPECT_EQ(v.stringFor("text"), "トルピ & <friends> \"quoted\"");
  EXPECT_EQ(v.stringFor("empty_text"), "");
  EXPECT_EQ(v.stringFor("spaces"), "  two  ");
  EXPECT_EQ(v.find("count")->type(), Value::Type::Integer);
  EXPECT_EQ(v.stringFor("count"), "42");
  EXPECT_EQ(v.find("negative")->asInt(), -7);
  // 2^62 + 5 needs more than the 53 bits a double can hold exactly, so a reader that went through
  // double would lose the 5.
  EXPECT_EQ(v.find("big")->asInt(), (int64_t{1} << 62) + 5);
  EXPECT_EQ(v.stringFor("ratio"), "0.1");
  EXPECT_EQ(v.find("huge")->asDouble(), 1e300);
  EXPECT_EQ(v.stringFor("minus_half"), "-2.5");
  EXPECT_EQ(v.stringFor("yes"), "true");
  EXPECT_EQ(v.stringFor("no"), "false");
  EXPECT_TRUE(v.find("yes")->asBool());
  EXPECT_FALSE(v.find("no")->asBool());
  std::string bytes;
  // Covers each of the 256 byte values once, including NUL and those above 127, so neither a
  // C-string cut nor a sign mix-up in the base64 decoding can pass unnoticed.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(*v.find("blob"), Value::data(bytes));
  // 2^31 seconds is one past the largest signed 32-bit time, so a reader with a 32-bit clock value
  // would wrap to a negative date.
  EXPECT_EQ(*v.find("when"), Value::date(2147483648LL));
  EXPECT_TRUE(v.find("empty_dict")->isDict());
  EXPECT_TRUE(v.find("empty_list")->isArray());
  const ValueArray& nested = v.find("nested")->asArray();
  ASSERT_EQ(nested.size(), 2u);
  // The expected text holds a backslash followed by the letter n, two characters, because the
  // reader must leave such sequences as they are.
  EXPECT_EQ(nested[0].stringFor("name"), "えさ\\nふたつ");
  EXPECT_EQ(nested[1].asArray()[1].asArray()[1].asArray()[0].asInt(), 3);
}

TEST(Plist, ReadsAMasterArrayInFileOrder) {
  ValueArray rows = engine::readPlistArray(fixture("plistlib_master_array.plist"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].stringFor("name"), "ミジンコ");
  EXPECT_EQ(rows[2].stringFor("id"), "12");
  EXPECT_EQ(rows[2].find("weight")->asInt(), -3);
  EXPECT_EQ(rows[2].find("death_rate")->asInt(), 1000);
}

// Complements the stored fixtures by using the plistlib of the Python found on the machine, so a
// difference in what that one writes shows up here.
TEST(Plist, ReadsWhatPlistlibWritesAtTestTime) {
  coreb::TempDir dir;
  const std::string path = dir.file("from_python.plist");
  auto r = coreb::run({coreb::python(), "-c",
                       "import plistlib,sys,datetime\n"
                       "d={'n':-9007199254740993,'r':1/3,'s':'a\\r\\nb\\tc','t':True,'d':b'\\x00\\xff',"
                       "'when':datetime.datetime(1999,12,31,23,59,59),'arr':[{'k':'v'}]}\n"
                       "plistlib.dump(d,open(sys.argv[1],'wb'))\n",
                       path});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ValueMap m = engine::readPlistDict(path);
  // The magnitude is 2^53 + 1, the first whole number a double cannot represent, so this fails if
  // integers pass through floating point.
  EXPECT_EQ(m["n"].asInt(), -9007199254740993LL);
  // Exact equality is intended: the printed digits of 1/3 must parse back to the very same double.
  EXPECT_EQ(m["r"].asDouble(), 1.0 / 3.0);
  EXPECT_EQ(m["s"].asString(), "a\nb\tc");  // plistlib folds CR LF to LF
  EXPECT_TRUE(m["t"].asBool());
  // The length is given because the data starts with a NUL, at which the plain C-string
  // constructor would stop with an empty string.
  EXPECT_EQ(m["d"], Value::data(std::string("\x00\xff", 2)));
  EXPECT_EQ(m["when"].asString(), "1999-12-31T23:59:59Z");
  EXPECT_EQ(m["arr"].asArray().at(0).stringFor("k"), "v");
}

TEST(Plist, WrittenFilesAreReadByPlistlib) {
  coreb::TempDir dir;
  const std::string path = dir.file("ours.plist");
  // Each entry is a hard case for the writer. "]]>" may not stand unescaped in XML text, a raw CR
  // would be read back as LF unless written as a character reference, and the last entry needs
  // escaping in the key as well as in values.
  ValueMap m{
      {"text", Value("トルピ & <b> ]]> \"q\" 'a'")},
      {"cr", Value("a\rb")},
      {"count", Value(int64_t{-1700000000123})},
      {"real", Value(0.1)},
      {"inf", Value(std::numeric_limits<double>::infinity())},
      {"yes", Value(true)},
      {"no", Value(false)},
      {"blob", Value::data(std::string("\x00\x01\xfe\xff", 4))},
      {"when", Value::date(2147483648LL)},
      {"list", Value(ValueArray{Value(1), Value(ValueArray{}), Value(ValueMap{})})},
      {"key with <&>", Value("")},
  };
  ASSERT_TRUE(engine::writePlistDict(m, path));
  // Keys are sorted before printing, so the comparison does not depend on the order in which the
  // writer put them. The type name is printed too, which tells True from 1 and bytes from str.
  auto r = coreb::run({coreb::python(), "-c",
                       "import plistlib,sys\n"
                       "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                       "for k in sorted(d): print(repr(k), type(d[k]).__name__, repr(d[k]))\n",
                       path});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The date 2147483648 appears as 03:14:08 on 19 January 2038, which confirms that both sides
  // take it as UTC seconds.
  const std::string expected =
      "'blob' bytes b'\\x00\\x01\\xfe\\xff'\n"
      "'count' int -1700000000123\n"
      "'cr' str 'a\\rb'\n"
      "'inf' float inf\n"
      "'key with <&>' str ''\n"
      "'list' list [1, [], {}]\n"
      "'no' bool False\n"
      "'real' float 0.1\n"
      "'text' str 'トルピ & <b> ]]> \"q\" \\'a\\''\n"
      "'when' datetime datetime.datetime(2038, 1, 19, 3, 14, 8)\n"
      "'yes' bool True\n";
  EXPECT_EQ(r.output, expected);

  // And it reads back to the same values here.
  EXPECT_EQ(engine::readPlistDict(path), m);
}

TEST(Plist, UnwritableCharactersBecomeReplacementCharacters) {
  coreb::LogCapture log;
  // The literal is split after \x01 because a following b would be taken as another hex digit. The
  // four bytes hold two problems: U+0001 is not allowed in XML 1.0, and a lone 0xFF is not UTF-8.
  const std::string text = engine::writePlistString(Value(ValueMap{{"k", Value(std::string("a\x01"
                                                                                           "b\xff",
                                                                                           4))}}));
  engine::PlistResult r = engine::parsePlist(text);
  ASSERT_TRUE(r.ok()) << r.error;
  // Each bad byte turns into EF BF BD, the UTF-8 form of U+FFFD, while its neighbours stay in
  // place. Two replacements still give a single mention in the log.
  EXPECT_EQ(r.value.stringFor("k"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(log.count("U+FFFD"), 1);
}

// The rows go from broken XML to well-formed XML that is no valid plist, then to bad leaf values
// and excess depth. 9223372036854775808 is 2^63, one past the largest int64_t. The row of 200000
// arrays needs the depth cap to act during parsing, since unbounded recursion could use up the
// stack.
TEST(Plist, MalformedTruncatedAndOverDeepGiveEmptyResultsWithPosition) {
  struct Case {
    const char* label;
    std::string text;
    const char* reason;     // part of the message
    // For the unknown tag, <dict> is 6 bytes and <key>a</key> is 12, so the expected offset is the
    // header plus 18, the position of the < of <foo>.
    std::ptrdiff_t offset;  // -1: not checked
  } cases[] = {
      {"empty file", "", "No document element", -1},
      {"not xml", "hello", "", -1},
      {"truncated in tag", doc("<dict><key>a</key><str"), "", -1},
      {"unclosed", kHead + "<dict><key>a</key><string>b</string>", "", -1},
      {"mismatched end", doc("<dict><key>a</key><string>b</integer></dict>"), "", -1},
      {"wrong root", "<dict><key>a</key><string>b</string></dict>", "root is <dict>", 0},
      {"empty plist", doc(""), "empty <plist>", -1},
      {"two roots", doc("<dict/><array/>"), "more than one value", -1},
      {"unknown tag", doc("<dict><key>a</key><foo>1</foo></dict>"), "unexpected tag <foo>",
       static_cast<std::ptrdiff_t>(kHead.size() + 18)},
      {"value without key", doc("<dict><string>b</string></dict>"), "expected <key>", -1},
      {"key without value", doc("<dict><key>a</key></dict>"), "key \"a\" has no value", -1},
      {"text in dict", doc("<dict>junk<key>a</key><true/></dict>"), "text inside <dict>", -1},
      {"text in array", doc("<array>junk</array>"), "text inside <array>", -1},
      {"bad integer", doc("<array><integer>12x</integer></array>"), "bad integer", -1},
      {"empty integer", doc("<array><integer></integer></array>"), "bad integer", -1},
      {"integer overflow", doc("<array><integer>9223372036854775808</integer></array>"), "out of range", -1},
      {"bad real", doc("<array><real>1,5</real></array>"), "bad real", -1},
      {"real with two signs", doc("<array><real>--5</real></array>"), "bad real", -1},
      {"real with mixed signs", doc("<array><real>+-5</real></array>"), "bad real", -1},
      {"bad base64", doc("<array><data>@@@@</data></array>"), "bad base64", -1},
      {"bad date", doc("<array><date>2020-13-01T00:00:00Z</date></array>"), "bad date", -1},
      {"true with text", doc("<array><true>x</true></array>"), "must be empty", -1},
      {"element in string", doc("<array><string>a<b/>c</string></array>"), "inside <string>", -1},
      {"over deep", doc(nestedArrays(engine::kPlistMaxDepth + 1)), "nesting deeper than", -1},
      {"very deep", doc(nestedArrays(200000)), "nesting deeper than", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::PlistResult r = engine::parsePlist(c.text, "save/x.plist");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.value.isNull());
    // A result of 0 from rfind with position 0 means the error starts with this prefix, so the
    // source name passed in comes first.
    EXPECT_EQ(r.error.rfind("save/x.plist: offset ", 0), 0u) << r.error;
    // An empty reason is found in any string, so for those rows just the prefix above is checked
    // and the XML parser's own wording stays free to change.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    if (c.offset >= 0) {
      // The colon closes the number, so an expected offset of 18 cannot be satisfied by 180.
      EXPECT_NE(r.error.find("offset " + std::to_string(c.offset) + ":"), std::string::npos) << r.error;
    }
  }
}

// Fixes the other side of the boundary from the "over deep" row: kPlistMaxDepth arrays pass and
// one more fails, so moving the check by one breaks one of the two tests.
TEST(Plist, DepthCapAllowsExactlyTheLimit) {
  engine::PlistResult r = engine::parsePlist(doc(nestedArrays(engine::kPlistMaxDepth)));
  ASSERT_TRUE(r.ok()) << r.error;
  const Value* v = &r.value;
  for (int i = 0; i < engine::kPlistMaxDepth; ++i) {
    // Must be a fatal assertion, because the next line steps into the element and would make no
    // sense on another type.
    ASSERT_TRUE(v->isArray());
    v = &v->asArray().at(0);
  }
  EXPECT_EQ(v->asString(), "deep");
}

TEST(Plist, EveryTruncationOfARealFileFailsCleanly) {
  const std::string full = coreb::slurp(fixture("plistlib_master_array.plist"));
  ASSERT_FALSE(full.empty());
  // Without this check a fixture that never parsed would let the whole loop below pass for the
  // wrong reason.
  ASSERT_TRUE(engine::parsePlist(full).ok());
  // Cutting anywhere before the closing tag must fail (never crash, never half a result).
  const std::size_t closing = full.rfind("</plist>");
  for (std::size_t n = 0; n < closing; ++n) {
    // The view ends at the cut while the rest of the document still lies behind it in memory, so a
    // parser that looked past the given length would find the missing part and wrongly succeed.
    // Length 0 is included.
    engine::PlistResult r = engine::parsePlist(std::string_view(full).substr(0, n), "cut");
    EXPECT_FALSE(r.ok()) << "length " << n;
  }
}

TEST(Plist, FileReadersLogTheReasonAndReturnEmpty) {
  coreb::TempDir dir;
  coreb::spit(dir.file("bad.plist"), doc("<dict><key>a</key><integer>x</integer></dict>"));
  coreb::spit(dir.file("array.plist"), doc("<array><string>a</string></array>"));
  coreb::spit(dir.file("dict.plist"), doc("<dict><key>a</key><string>b</string></dict>"));
  // Capture starts after the three files are written, so the counts below cover the readers alone.
  coreb::LogCapture log;

  EXPECT_TRUE(engine::readPlistDict(dir.file("bad.plist")).empty());
  EXPECT_EQ(log.count(dir.file("bad.plist") + ": offset "), 1) << log.all();
  EXPECT_TRUE(engine::readPlistArray(dir.file("missing.plist")).empty());
  EXPECT_EQ(log.count("missing.plist: not found"), 1) << log.all();
  // This file is valid and fails just on its root type, which has to be reported apart from a
  // parse error. The same file is read with the matching reader at the end, to show that the
  // content was not at fault.
  EXPECT_TRUE(engine::readPlistArray(dir.file("dict.plist")).empty());
  EXPECT_EQ(log.count("root is not an array"), 1);
  EXPECT_TRUE(engine::readPlistDict(dir.file("array.plist")).empty());
  EXPECT_EQ(log.count("root is not a dictionary"), 1);
  for (const auto& line : log.lines()) EXPECT_EQ(line.tag, "plist");

  EXPECT_EQ(engine::readPlistArray(dir.file("array.plist")).size(), 1u);
  EXPECT_EQ(engine::readPlistDict(dir.file("dict.plist")).at("a").asString(), "b");
}

TEST(Plist, AcceptsWhatOtherWritersProduce) {
  // Comments, CDATA, entity and character references, Windows line ends, hex integers,
  // whitespace around numbers, a missing XML declaration, an integer's "+" sign.
  const std::string text =
      "<plist version=\"1.0\">\r\n<!-- made by hand -->\r\n<dict>\r\n"
      "  <key>a</key> <string>x<![CDATA[<y>]]>&amp;&#x3042;</string>\r\n"
      "  <key>hex</key><integer>0x1F</integer>\r\n"
      "  <key>pad</key><integer> +12 </integer>\r\n"
      "  <key>r</key><real> -1.5e3 </real>\r\n"
      "  <key>t</key><true></true>\r\n"
      "  <key>a</key><string>last wins</string>\r\n"
      "</dict></plist>";
  // The key "a" occurs twice and the later value replaces the earlier one, so the CDATA and
  // references in the first value cannot be checked in this result. The second document below
  // repeats them as a lone root string.
  engine::PlistResult r = engine::parsePlist(text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.stringFor("a"), "last wins");
  EXPECT_EQ(r.value.find("hex")->asInt(), 31);
  EXPECT_EQ(r.value.find("pad")->asInt(), 12);
  EXPECT_EQ(r.value.find("r")->asDouble(), -1500);
  EXPECT_TRUE(r.value.find("t")->asBool());

  engine::PlistResult cdata = engine::parsePlist(doc("<string>x<![CDATA[<y>]]>&amp;&#x3042;</string>"));
  ASSERT_TRUE(cdata.ok()) << cdata.error;
  EXPECT_EQ(cdata.value.asString(), "x<y>&あ");
}

TEST(Plist, NumbersIgnoreTheLocale) {
  coreb::TempDir dir;
  // The temporary folder serves both as the place for a built locale and for the plist written
  // later.
  if (!installDecimalCommaLocale(dir.path())) GTEST_SKIP() << "no decimal-comma locale can be made here";
  try {
    // Constructing a named std::locale throws when the C++ library cannot supply it. The catch
    // lets the test go on with the C locale alone, which printf and strtod follow.
    std::locale::global(std::locale("de_DE.UTF-8"));  // iostreams too, where it can be had
  } catch (const std::exception&) {
  }
  // If just the French locale was found, this call fails and leaves that one in effect, so the
  // check below still sees a comma.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  char check[32];
  std::snprintf(check, sizeof check, "%.1f", 1.5);
  ASSERT_STREQ(check, "1,5");  // the locale is really in effect

  const std::string path = dir.file("n.plist");
  ASSERT_TRUE(engine::writePlistDict({{"r", Value(1.5)}, {"big", Value(int64_t{1234567})}}, path));
  const std::string text = coreb::slurp(path);
  // Under the comma locale a plain printf would write 1,5, and a stream using its digit grouping
  // could split 1234567, so both texts must be exact.
  EXPECT_NE(text.find("<real>1.5</real>"), std::string::npos) << text;
  EXPECT_NE(text.find("<integer>1234567</integer>"), std::string::npos) << text;
  ValueMap m = engine::readPlistDict(path);
  EXPECT_EQ(m["r"].asDouble(), 1.5);
  EXPECT_EQ(m["r"].asString(), "1.5");
  // Covers conversion from a string Value, a path to a number that does not go through the plist
  // parser. A locale-bound strtod would stop at the dot and give 2.
  EXPECT_EQ(Value("2.25").asDouble(), 2.25);
  EXPECT_EQ(Value::date(86400).asString(), "1970-01-02T00:00:00Z");
  // The locale belongs to the whole process, so it is reset for the tests that follow in the same
  // run.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
}

// Reading back in a new process shows that the data came from the file and not from memory kept by
// this one.
TEST(Plist, DictionarySurvivesARestart) {
  // The variable is set just for the child. Skipping here keeps the child from starting a child of
  // its own if this test were selected there.
  if (const char* dir = std::getenv("TOLPI_PLIST_CHILD_DIR")) {
    (void)dir;
    GTEST_SKIP() << "child side runs under PlistChild";
  }
  coreb::TempDir dir;
  const std::string path = dir.file("game_data");
  ASSERT_TRUE(engine::writePlistDict({{"current_weight", Value("10")}, {"name", Value("トルピ")}}, path));
  auto child =
      coreb::runSelfTest("PlistChild.ReadsWhatTheParentWrote", {"TOLPI_PLIST_CHILD_DIR=" + dir.path()});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  // A skipped or unmatched test also ends with exit code 0, so the output must show that one test
  // really passed.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(PlistChild, ReadsWhatTheParentWrote) {
  const char* dir = std::getenv("TOLPI_PLIST_CHILD_DIR");
  if (!dir) GTEST_SKIP() << "runs only as the second process of DictionarySurvivesARestart";
  ValueMap m = engine::readPlistDict(std::string(dir) + "/game_data");
  // The weight was saved as the string "10", so this also checks the conversion from text to a
  // number after reading.
  EXPECT_EQ(m["current_weight"].asInt(), 10);
  EXPECT_EQ(m["name"].asString(), "トルピ");
}

TEST(Plist, FuzzSeedsParseOrFailCleanlyAndRewriteStably) {
  // The fuzz target's checks over its seed corpus, so they run with every test run.
  int files = 0;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(TOLPI_SOURCE_DIR) + "/fuzz/corpus/plist")) {
    SCOPED_TRACE(e.path().string());
    ++files;
    engine::PlistResult r = engine::parsePlist(coreb::slurp(e.path()), e.path().filename());
    if (!r.ok()) {
      // Seeds may be invalid on purpose, and then the one demand is that the failure carries a
      // message.
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    // The first rewrite may differ from the seed's bytes, for instance in spacing. From there on
    // the form must be a fixed point: parsing it gives an equal value, and writing that value
    // gives identical text.
    const std::string written = engine::writePlistString(r.value);
    engine::PlistResult again = engine::parsePlist(written);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value, r.value);
    EXPECT_EQ(engine::writePlistString(again.value), written);
  }
  // Guards against a run over an empty folder, in which the loop would check nothing and pass.
  EXPECT_GE(files, 3);
}
