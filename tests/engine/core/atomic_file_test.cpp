/*
 * Exercises whole-file replacement against the real file system: successful writes, failures
 * forced through paths, permissions and a file-size limit, and eight processes racing for one
 * target. The checks look at the target's content, at the error text that names the failed step,
 * and at the folder, where a forgotten temporary would show as an extra entry. Forked children
 * report through their exit status, since a failed expectation inside them would not reach the
 * parent. The last test ages files by hand against an installed clock to see which leftovers are
 * swept.
 */
#include "engine/atomic_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "coreb_support.h"
#include "engine/seams.h"

namespace {

// Names in the folder other than `keep` (a leftover temporary file would show up here).
std::vector<std::string> otherEntries(const std::string& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename() != keep) names.push_back(e.path().filename().string());
  }
  return names;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileWithMode0600AndLeavesNothingBehind) {
  coreb::TempDir dir;
  const std::string path = dir.file("game_data");
  coreb::spit(path, "old content that is longer than the new one");
  std::string error;
  ASSERT_TRUE(engine::writeFileAtomically(path, "new", &error)) << error;
  EXPECT_EQ(coreb::slurp(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(otherEntries(dir.path(), "game_data").empty());

  // Empty content and a large one are written whole.
  ASSERT_TRUE(engine::writeFileAtomically(path, ""));
  EXPECT_EQ(coreb::slurp(path), "");
  // At 5 MiB plus 7 bytes the size is no multiple of a usual buffer size, so the last piece is an
  // odd one.
  std::string big(5 * 1024 * 1024 + 7, 'x');
  // Puts a letter at every 4093rd byte to make shifted or repeated chunks visible: offset 0 gets
  // 'a', offset 4093 gets 'l' (4093 % 26 = 11), offset 8186 gets 'w'.
  for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(engine::writeFileAtomically(path, big));
  EXPECT_EQ(coreb::slurp(path), big);
}

TEST(AtomicFile, FailedStepsKeepTheOldFileAndSayWhichStepFailed) {
  coreb::TempDir dir;
  // Each case stops the write at a different step, and `step` is the text the error must contain.
  struct Case {
    const char* label;
    std::string path;
    const char* step;
  } cases[] = {
      {"folder missing", dir.file("no/such/folder/file"), "create temporary file"},
      {"target is a folder", dir.file("taken"), "rename"},
      {"no file name", dir.path() + "/", "bad file name"},
  };
  std::filesystem::create_directory(dir.file("taken"));
  // A file inside the folder shows afterwards that the failed rename left the folder's content
  // alone.
  coreb::spit(dir.file("taken/inside"), "keep me");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    EXPECT_FALSE(engine::writeFileAtomically(c.path, "content", &error));
    EXPECT_NE(error.find(c.step), std::string::npos) << error;
  }
  EXPECT_EQ(coreb::slurp(dir.file("taken/inside")), "keep me");
  EXPECT_TRUE(otherEntries(dir.path(), "taken").empty());               // the temporary file is gone
  EXPECT_FALSE(engine::writeFileAtomically(dir.file("no/file"), "x"));  // error pointer optional
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
  coreb::TempDir dir;
  const std::string path = dir.file("settings.plist");
  coreb::spit(path, "old");
  // A real short disk: a file-size limit makes write() fail with EFBIG part-way through.
  const pid_t pid = ::fork();
  // The limit is set in a child because it applies to the whole process, and an unprivileged
  // process cannot raise a lowered hard limit again. SIGXFSZ must be ignored there, as its default
  // action would kill the child before write() could return EFBIG.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 4096 bytes, far below the 100000 bytes to be written.
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool ok = engine::writeFileAtomically(path, std::string(100000, 'n'), &error);
    // Exit status 0 means the write failed and the error starts with "write ". _Exit skips
    // destructors, so the child's copy of `dir` does not delete the folder the parent still
    // checks.
    std::_Exit(!ok && error.rfind("write ", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as a write";
  EXPECT_EQ(coreb::slurp(path), "old");
  EXPECT_TRUE(otherEntries(dir.path(), "settings.plist").empty());
}

TEST(AtomicFile, AReadOnlyFolderKeepsTheOldFile) {
  // Permission bits do not stop root, so the write would succeed and the expectation below would
  // fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; covered by the cases above";
  coreb::TempDir dir;
  const std::string path = dir.file("f");
  coreb::spit(path, "old");
  ::chmod(dir.path().c_str(), 0500);
  std::string error;
  // Mode 0500 leaves the folder readable but lets no entry be created in it, so the write already
  // stops at the temporary file.
  EXPECT_FALSE(engine::writeFileAtomically(path, "new", &error));
  EXPECT_NE(error.find("create temporary file"), std::string::npos) << error;
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(coreb::slurp(path), "old");
}

TEST(AtomicFile, ConcurrentWritersNeverShareATemporaryName) {
  coreb::TempDir dir;
  // Many processes writing the same target at once: each write must land whole.
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Each child fills its content with its own letter, 'a' to 'h', so a mixture of two writers
      // can be recognised.
      const std::string content(50000, static_cast<char>('a' + i));
      bool ok = true;
      // After a first failure `ok` stays false and the short circuit skips the remaining writes.
      for (int n = 0; n < 20; ++n) ok = ok && engine::writeFileAtomically(dir.file("shared"), content);
      std::_Exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string result = coreb::slurp(dir.file("shared"));
  ASSERT_EQ(result.size(), 50000u);
  // Whichever child renamed last, all 50000 bytes must equal the first one. The size assertion
  // above guarantees that result[0] exists.
  EXPECT_EQ(result.find_first_not_of(result[0]), std::string::npos);
  EXPECT_TRUE(otherEntries(dir.path(), "shared").empty());
}

TEST(AtomicFile, TemporariesOfUnfinishedWritesAreRemovedOnceStale) {
  coreb::TempDir dir;
  // The ages in the table count back from this time, so the sweep has to read the installed clock
  // rather than the system's.
  engine::Clock::install(std::make_unique<engine::ManualClock>(2000000000));
  struct Case {
    const char* name;
    int64_t age;  // seconds before now
    bool removed;
  } cases[] = {
      {".game_data.tmp.Ab3xY9", 7200, true},
      {".settings.plist.tmp.000000", 3600, true},
      {".game_data.tmp.Ab3xY8", 10, false},     // may be another instance's write in progress
      {"game_data", 7200, false},               // the saved files themselves
      {".game_data.tmp.Ab3x", 7200, false},     // not a name the writer gives
      {".game_data.tmp.Ab3x-9", 7200, false},
      {"game_data.tmp.Ab3xY9", 7200, false},
  };
  for (const Case& c : cases) {
    coreb::spit(dir.file(c.name), "x");
    // Sets access and modification time alike; an age of 7200 gives 1999992800.
    const timespec times[2] = {{2000000000 - c.age, 0}, {2000000000 - c.age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(c.name).c_str(), times, 0), 0);
  }
  coreb::LogCapture log;
  // The limit is inclusive: the file aged exactly 3600 seconds goes, the one aged 10 stays. The
  // names that do not fit the pattern stay although they are 7200 seconds old.
  EXPECT_EQ(engine::removeStaleTemporaries(dir.path(), 3600), 2);
  for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir.file(c.name)), c.removed) << c.name;
  EXPECT_EQ(log.count("left by a write that never finished"), 2) << log.all();
  engine::Clock::install(nullptr);
}
