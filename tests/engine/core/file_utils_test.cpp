/*
 * Exercises asset lookup, the writable folder, setting unreadable files aside and size-limited
 * reads against real files in a temporary folder. FileUtils is a process-wide singleton, so search
 * paths and the writable folder stay set after a test ends, and a test that depends on them sets
 * its own first. The default writable folder shows only in a process that has set none, so that
 * test starts itself again as a child. Where a file name contains the time, a manual clock is
 * installed first and taken out at the end.
 */
#include "engine/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "coreb_support.h"
#include "engine/seams.h"

using engine::FileUtils;

TEST(FileUtils, FindsAssetsInSearchPathOrder) {
  coreb::TempDir dir;
  std::filesystem::create_directories(dir.file("a/sounds"));
  std::filesystem::create_directories(dir.file("b/sounds"));
  std::filesystem::create_directories(dir.file("b/only_folder.png"));
  coreb::spit(dir.file("a/sounds/se_ok.mp3"), "first");
  coreb::spit(dir.file("b/sounds/se_ok.mp3"), "second");
  coreb::spit(dir.file("b/sounds/se_go.mp3"), "go");
  FileUtils& files = FileUtils::instance();
  // One path ends in a slash and the other does not; the results below have a single slash at the
  // join in both cases.
  files.setSearchPaths({dir.file("a"), dir.file("b") + "/"});

  // The name exists in both folders, so the copy in a wins because a is listed first; se_go.mp3 is
  // missing there and falls through to b.
  EXPECT_EQ(files.fullPathForName("sounds/se_ok.mp3"), dir.file("a/sounds/se_ok.mp3"));
  EXPECT_EQ(files.fullPathForName("sounds/se_go.mp3"), dir.file("b/sounds/se_go.mp3"));
  EXPECT_EQ(files.fullPathForName("sounds/missing.mp3"), "");
  EXPECT_EQ(files.fullPathForName("only_folder.png"), "");  // folders are not assets
  EXPECT_EQ(files.fullPathForName(""), "");
  // An absolute name comes back unchanged and without a check that it exists: the test creates
  // nothing at this path.
  EXPECT_EQ(files.fullPathForName("/abs/as/is"), "/abs/as/is");
  EXPECT_EQ(files.readFile("sounds/se_ok.mp3").value_or(""), "first");
  // An absolute path skips the search order, which is how the copy in b, hidden by the one in a,
  // can be read.
  EXPECT_EQ(files.readFile(dir.file("b/sounds/se_ok.mp3")).value_or(""), "second");
  EXPECT_FALSE(files.readFile("sounds/missing.mp3").has_value());
  EXPECT_FALSE(files.readFile(dir.file("b/only_folder.png")).has_value());
  EXPECT_TRUE(files.fileExists(dir.file("b/sounds/se_go.mp3")));
  EXPECT_FALSE(files.fileExists(dir.file("b/sounds")));

  // The folder c is never created, yet it counts: two paths from setSearchPaths plus this one make
  // three.
  files.addSearchPath(dir.file("c"));
  EXPECT_EQ(files.searchPaths().size(), 3u);
}

TEST(FileUtils, WritableFolderIsCreatedPrivateWithParents) {
  coreb::TempDir dir;
  FileUtils& files = FileUtils::instance();
  ASSERT_TRUE(files.setWritablePath(dir.file("x/y/data")));
  // The stored path gains a trailing slash, so a file name can be appended to it directly.
  EXPECT_EQ(files.writablePath(), dir.file("x/y/data/"));
  struct stat st;
  for (const char* sub : {"x", "x/y", "x/y/data"}) {
    ASSERT_EQ(::stat(dir.file(sub).c_str(), &st), 0) << sub;
    // The mask drops the file type bits. Checking each level shows that parents created on the way
    // are private too, not just the last folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
  }
  // An existing folder is accepted as it is; a trailing slash is not doubled.
  ASSERT_TRUE(files.setWritablePath(dir.file("x/y/data/")));
  EXPECT_EQ(files.writablePath(), dir.file("x/y/data/"));

  // A file in the way is refused and the old folder stays in use.
  coreb::spit(dir.file("plain"), "");
  // The capture must exist before the refused calls, or their warning would be missed.
  coreb::LogCapture log;
  // plain is a regular file, so no folder can be created beneath it.
  EXPECT_FALSE(files.setWritablePath(dir.file("plain/sub")));
  EXPECT_FALSE(files.setWritablePath(""));
  EXPECT_EQ(files.writablePath(), dir.file("x/y/data/"));
  // Two calls are refused, but just one of them is expected to report the path as unusable.
  EXPECT_EQ(log.count("unusable"), 1) << log.all();
}

// XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value is treated
// like an unset one and falls back to HOME.
TEST(FileUtils, DefaultWritableFolderFollowsXdgRules) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/tolpi"},
      {"/data/xdg/", "/home/p", "/data/xdg/tolpi"},
      {nullptr, "/home/p", "/home/p/.local/share/tolpi"},
      {"", "/home/p", "/home/p/.local/share/tolpi"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/tolpi"},
  };
  for (const Case& c : cases) {
    // The environment carries over from row to row, so a row without a value has to remove the
    // variable actively.
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(FileUtils::defaultWritablePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Without HOME the account's home folder from the password database is used.
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // The account's home differs between machines, so the checks cover only the leading slash and
  // the fixed tail.
  const std::string fallback = FileUtils::defaultWritablePath();
  EXPECT_EQ(fallback.front(), '/');
  EXPECT_NE(fallback.find("/.local/share/tolpi"), std::string::npos) << fallback;
}

TEST(FileUtils, UnsetWritableFolderIsTheDefaultAndIsCreated) {
  // Needs a process where nothing has set the folder yet: the test runs itself again.
  if (const char* xdg = std::getenv("TOLPI_FILES_CHILD_XDG")) {
    ::setenv("XDG_DATA_HOME", xdg, 1);
    // The child does no more than ask for the path; the parent later finds the folder on disk, so
    // asking is enough to create it.
    EXPECT_EQ(FileUtils::instance().writablePath(), std::string(xdg) + "/tolpi/");
    return;
  }
  coreb::TempDir dir;
  // The child is picked by this test's own name, so renaming the test means changing this string
  // as well.
  auto child = coreb::runSelfTest("FileUtils.UnsetWritableFolderIsTheDefaultAndIsCreated",
                                  {"TOLPI_FILES_CHILD_XDG=" + dir.file("xdg")});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  struct stat st;
  ASSERT_EQ(::stat(dir.file("xdg/tolpi").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FileUtils, SetAsideKeepsAnUnreadableFile) {
  coreb::TempDir dir;
  // A fixed clock makes the suffix predictable and puts both calls below in the same second, which
  // forces the name clash.
  engine::Clock::install(std::make_unique<engine::ManualClock>(1700000000));
  coreb::spit(dir.file("game_data"), "garbage");
  const std::string kept = FileUtils::instance().setAside(dir.file("game_data"));
  EXPECT_EQ(kept, dir.file("game_data.unreadable-1700000000"));
  EXPECT_EQ(coreb::slurp(kept), "garbage");
  EXPECT_FALSE(FileUtils::instance().fileExists(dir.file("game_data")));
  // A second one in the same second does not overwrite the first.
  coreb::spit(dir.file("game_data"), "again");
  const std::string second = FileUtils::instance().setAside(dir.file("game_data"));
  // The second name is left open; it only has to differ from the first.
  EXPECT_NE(second, kept);
  EXPECT_EQ(coreb::slurp(kept), "garbage");
  EXPECT_EQ(coreb::slurp(second), "again");
  // With nothing to move, the result is an empty string instead of a new name.
  EXPECT_EQ(FileUtils::instance().setAside(dir.file("absent")), "");
  engine::Clock::install(nullptr);
}

TEST(FileUtils, WhatIsNoSavedFileIsSetAsideBeforeItIsRead) {
  coreb::TempDir dir;
  engine::Clock::install(std::make_unique<engine::ManualClock>(1700000000));
  std::filesystem::create_directory(dir.file("folder"));
  coreb::spit(dir.file("folder/inside"), "kept");
  // Nothing opens the fifo for writing, so a check that opened it for a blocking read would hang
  // here.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // One byte over the cap is set aside, while a file of exactly the cap still passes: the limit is
  // inclusive.
  coreb::spit(dir.file("big"), std::string(engine::kMaxSavedFileBytes + 1, 'x'));
  coreb::spit(dir.file("at_the_cap"), std::string(engine::kMaxSavedFileBytes, 'x'));
  coreb::spit(dir.file("small"), "<plist/>");
  ::symlink("loop", dir.file("loop").c_str());

  struct Case {
    const char* name;
    engine::SavedFileState state;
    const char* reason;  // in the warning; "" when none is logged
  } cases[] = {
      {"absent", engine::SavedFileState::Absent, ""},
      {"small", engine::SavedFileState::Regular, ""},
      {"at_the_cap", engine::SavedFileState::Regular, ""},
      {"folder", engine::SavedFileState::SetAside, "a folder where a saved file belongs"},
      {"fifo", engine::SavedFileState::SetAside, "a fifo where a saved file belongs"},
      {"big", engine::SavedFileState::SetAside, "1048577 bytes, more than 1048576"},
      {"loop", engine::SavedFileState::SetAside, "cannot be examined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coreb::LogCapture log;
    EXPECT_EQ(FileUtils::instance().checkSavedFile(dir.file(c.name)), c.state);
    if (c.state == engine::SavedFileState::SetAside) {
      EXPECT_EQ(log.count(c.reason), 1) << log.all();
      EXPECT_EQ(log.count(std::string(c.name) + " kept as"), 1) << log.all();
      struct stat st;
      // lstat looks at the entry itself. stat would follow the link that points to itself and fail
      // even if it had not been moved.
      EXPECT_NE(::lstat(dir.file(c.name).c_str(), &st), 0) << "still in the way";
      EXPECT_EQ(::lstat(dir.file(std::string(c.name) + ".unreadable-1700000000").c_str(), &st), 0);
    } else {
      EXPECT_TRUE(log.lines().empty()) << log.all();
    }
  }
  // A folder is moved whole, so what was inside it survives under the new name.
  EXPECT_EQ(coreb::slurp(dir.file("folder.unreadable-1700000000/inside")), "kept");
  engine::Clock::install(nullptr);
}

// Only regular files of bounded size are read; anything else says why, naming the file.
TEST(FileUtils, ReadsOnlyRegularFilesWithinTheCap) {
  coreb::TempDir dir;
  std::filesystem::create_directories(dir.file("folder"));
  coreb::spit(dir.file("small.txt"), "12345");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  // The cap is inclusive: the five bytes of small.txt pass a cap of 5 and fail a cap of 4.
  const struct {
    std::string path;
    std::size_t cap;
    const char* why;  // "" for a read
  } cases[] = {
      {dir.file("small.txt"), 5, ""},
      {dir.file("small.txt"), 4, ": larger than 4 bytes"},
      {dir.file("folder"), 100, ": not a regular file"},
      {dir.file("pipe"), 100, ": not a regular file"},  // must not block waiting for a writer
      {"/dev/zero", 100, ": not a regular file"},
      {dir.file("missing"), 100, ": not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    engine::Result<std::string> r = FileUtils::readRegularFile(c.path, c.cap);
    if (*c.why == '\0') {
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.value, "12345");
    } else {
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(r.error, c.path + c.why);
    }
  }
  FileUtils::instance().setSearchPaths({dir.file("")});
  EXPECT_EQ(FileUtils::instance().readFileResult("small.txt").value, "12345");
  // The error gives the full path that the search found, not the short name that was asked for.
  EXPECT_EQ(FileUtils::instance().readFileResult("small.txt", 2).error, dir.file("small.txt") + ": larger than 2 bytes");
}
