/*
 * Checks the settings store from typed reads and writes in memory to the plist file on disk and
 * back. Settings and FileUtils are single instances, so a test first points the writable path at
 * its own temporary folder and then reloads, which replaces what an earlier test left in memory.
 * Changes stay in memory until flush() or reload() writes them. Python's plistlib and a second
 * process act as independent readers and writers, and other tests put damaged, oversized or
 * blocking entries where the file belongs.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "coreb_support.h"
#include "engine/file_utils.h"
#include "engine/plist.h"

using engine::Settings;

namespace {

// Points the store at a fresh folder (each test runs in its own process, but not when the
// binary is run by hand, so tests never rely on the store being new).
Settings& freshSettings(const coreb::TempDir& dir) {
  // The path must be set before the reload, which looks for the file there.
  EXPECT_TRUE(engine::FileUtils::instance().setWritablePath(dir.path()));
  Settings& s = Settings::instance();
  s.reload();
  return s;
}

}  // namespace

TEST(Settings, DefaultsUntilWrittenThenTypedValues) {
  coreb::TempDir dir;
  Settings& s = freshSettings(dir);
  EXPECT_FALSE(s.has("setting_sound"));
  // Each default differs from what an empty store might give by itself, such as false or 0, so the
  // value must come from the argument.
  EXPECT_TRUE(s.getBool("setting_sound", true));
  EXPECT_EQ(s.getInt("latest_death", 99999), 99999);
  EXPECT_EQ(s.getFloat("volume", 0.25), 0.25);
  EXPECT_EQ(s.getString("name", "def"), "def");

  s.setBool("setting_sound", false);
  s.setInt("last_date", 4102444800LL);  // 2100: past 32 bits
  s.setInt("negative", -5);
  s.setFloat("volume", 0.1);
  s.setString("name", "トルピ");
  EXPECT_FALSE(s.getBool("setting_sound", true));
  EXPECT_EQ(s.getInt("last_date", 0), 4102444800LL);
  EXPECT_EQ(s.getInt("negative", 0), -5);
  // Compared exactly: 0.1 would not match if the store narrowed it to a float.
  EXPECT_EQ(s.getFloat("volume", 0), 0.1);
  EXPECT_EQ(s.getString("name", ""), "トルピ");
  // Values read across types as their text.
  EXPECT_EQ(s.getString("last_date", ""), "4102444800");
  EXPECT_EQ(s.getString("setting_sound", ""), "false");
  s.remove("name");
  EXPECT_FALSE(s.has("name"));
  // After a removal the caller's default applies again, not the last stored value.
  EXPECT_EQ(s.getString("name", "gone"), "gone");
}

TEST(Settings, FlushWritesOnePlistThatReloadAndPlistlibRead) {
  coreb::TempDir dir;
  Settings& s = freshSettings(dir);
  s.setBool("tutorial_dead", true);
  s.setInt("last_date", 4102444800LL);
  s.setFloat("volume", 0.5);
  // The ampersand has to be escaped in the XML and restored by both readers.
  s.setString("name", "a&b");
  EXPECT_FALSE(std::filesystem::exists(s.filePath()));  // nothing written before the flush
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(s.filePath(), dir.path() + "/settings.plist");
  const std::string text = coreb::slurp(s.filePath());
  EXPECT_NE(text.find("<key>last_date</key>\n\t<integer>4102444800</integer>"), std::string::npos) << text;

  s.setInt("last_date", 1);  // pending: reload writes it before it reads the file again
  s.reload();
  EXPECT_TRUE(s.getBool("tutorial_dead", false));
  EXPECT_EQ(s.getInt("last_date", 0), 1);
  EXPECT_NE(coreb::slurp(s.filePath()).find("<integer>1</integer>"), std::string::npos);
  // Puts the large date back, because the Python reader below expects it.
  s.setInt("last_date", 4102444800LL);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(s.getFloat("volume", 0), 0.5);
  EXPECT_EQ(s.getString("name", ""), "a&b");

  auto py = coreb::run({coreb::python(), "-c",
                        "import plistlib,sys\nd=plistlib.load(open(sys.argv[1],'rb'))\n"
                        "print(d['last_date'], d['tutorial_dead'], d['volume'], d['name'])",
                        s.filePath()});
  EXPECT_EQ(py.exitCode, 0) << py.output;
  // The printed forms also show the stored types: True is a plist boolean, where a string would
  // have printed as true.
  EXPECT_EQ(py.output, "4102444800 True 0.5 a&b\n");
}

TEST(Settings, ReadsAFileWrittenByAnotherWriter) {
  coreb::TempDir dir;
  ASSERT_TRUE(engine::FileUtils::instance().setWritablePath(dir.path()));
  auto py = coreb::run({coreb::python(), "-c",
                        "import plistlib,sys\nplistlib.dump({'setting_push': False, 'last_food_num': 7, "
                        "'tutorial_first_launch': 'false', 'last_date': 2**40, 'text_int': '12'}, "
                        "open(sys.argv[1],'wb'))",
                        dir.file("settings.plist")});
  ASSERT_EQ(py.exitCode, 0) << py.output;
  Settings& s = Settings::instance();
  // The reload comes only after Python has written the file, since getters answer from memory.
  s.reload();
  EXPECT_FALSE(s.getBool("setting_push", true));
  EXPECT_EQ(s.getInt("last_food_num", 12), 7);
  // The file holds the text 'false' here, not a boolean; it must read as false rather than count
  // as true for being non-empty.
  EXPECT_FALSE(s.getBool("tutorial_first_launch", true));
  EXPECT_EQ(s.getInt("last_date", 0), int64_t{1} << 40);
  EXPECT_EQ(s.getInt("text_int", 0), 12);
}

TEST(Settings, AnUnreadableFileIsSetAsideAndDefaultsApply) {
  coreb::TempDir dir;
  // The XML breaks off before its closing tags, so parsing fails.
  coreb::spit(dir.file("settings.plist"), "<plist><dict><key>a</key>");
  // Capturing starts before freshSettings, whose reload logs the parse error.
  coreb::LogCapture log;
  Settings& s = freshSettings(dir);
  EXPECT_TRUE(s.getBool("setting_sound", true));
  EXPECT_EQ(log.count("settings.plist: offset"), 1) << log.all();
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // rfind with position 0 is a starts-with test; the rest of the name is left open.
    if (e.path().filename().string().rfind("settings.plist.unreadable-", 0) == 0) {
      ++kept;
      // The damaged file is moved aside with its bytes unchanged, so its content can still be
      // recovered.
      EXPECT_EQ(coreb::slurp(e.path()), "<plist><dict><key>a</key>");
    }
  }
  EXPECT_EQ(kept, 1);
  s.setBool("setting_sound", false);
  ASSERT_TRUE(s.flush());
  s.reload();
  EXPECT_FALSE(s.getBool("setting_sound", true));
}

TEST(Settings, AFailedFlushIsReported) {
  coreb::TempDir dir;
  Settings& s = freshSettings(dir);
  // Made after freshSettings on purpose: a reload that met the folder would move it aside, and the
  // flush would then succeed.
  std::filesystem::create_directory(dir.file("settings.plist"));  // a folder in the way
  s.setInt("x", 1);
  coreb::LogCapture log;
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(log.count("not written"), 1) << log.all();
  EXPECT_EQ(s.getInt("x", 0), 1);  // memory keeps the value
}

TEST(Settings, ValuesSurviveARestart) {
  // The variable marks a child process, which must not start a child of its own.
  if (std::getenv("TOLPI_SETTINGS_CHILD_DIR")) GTEST_SKIP();
  coreb::TempDir dir;
  Settings& s = freshSettings(dir);
  s.setBool("setting_sound", false);
  s.setInt("last_date", 4102444800LL);
  s.setString("name", "トルピ");
  ASSERT_TRUE(s.flush());
  auto child = coreb::runSelfTest("SettingsChild.ReadsWhatTheParentFlushed",
                                  {"TOLPI_SETTINGS_CHILD_DIR=" + dir.path()});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  // Exit code 0 is not enough, because a skipped test also exits with 0; the summary must show
  // that one test really passed.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  // The child changed a value and flushed; this process sees it after a reload.
  s.reload();
  EXPECT_EQ(s.getInt("written_by_child", 0), 77);
}

TEST(SettingsChild, ReadsWhatTheParentFlushed) {
  const char* dir = std::getenv("TOLPI_SETTINGS_CHILD_DIR");
  // In a normal run of the whole binary the variable is absent and there is no parent's file to
  // read.
  if (!dir) GTEST_SKIP() << "runs only as the second process of ValuesSurviveARestart";
  ASSERT_TRUE(engine::FileUtils::instance().setWritablePath(dir));
  Settings& s = Settings::instance();
  s.reload();
  EXPECT_FALSE(s.getBool("setting_sound", true));
  EXPECT_EQ(s.getInt("last_date", 0), 4102444800LL);
  EXPECT_EQ(s.getString("name", ""), "トルピ");
  // Sends a value the other way, so the parent can see that a flush from another process reaches
  // it.
  s.setInt("written_by_child", 77);
  EXPECT_TRUE(s.flush());
}

TEST(Settings, AFolderOrAHugeFileWhereTheStoreBelongsIsSetAside) {
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "huge file");
    coreb::TempDir dir;
    if (folder) {
      std::filesystem::create_directory(dir.file("settings.plist"));
    } else {
      // The padding alone is as long as the size limit, so the keys and markup push the file past
      // it. The file says setting_sound is false, so reading true below shows that its content was
      // not used.
      engine::ValueMap big{{"setting_sound", engine::Value(false)},
                           {"pad", engine::Value(std::string(engine::kMaxSavedFileBytes, 'p'))}};
      ASSERT_TRUE(engine::writePlistDict(big, dir.file("settings.plist")));
    }
    Settings& s = freshSettings(dir);
    EXPECT_TRUE(s.getBool("setting_sound", true));  // the defaults apply
    s.setBool("setting_sound", false);
    EXPECT_TRUE(s.flush());  // and the store can be written again
    s.reload();
    EXPECT_FALSE(s.getBool("setting_sound", true));
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      // The comparison adds 1 for each name with the prefix and 0 for the others.
      kept += e.path().filename().string().rfind("settings.plist.unreadable-", 0) == 0;
    }
    EXPECT_EQ(kept, 1);
  }
}
