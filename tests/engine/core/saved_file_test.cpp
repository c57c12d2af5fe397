// Saved state written once per step: a change is read back at once and reaches the file at the
// end of the step, a write that fails stays pending and is tried again at every later flush,
// logged once per kind of failure, and a store that can never be written does not hold up others.
#include "engine/saved_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "coreb_support.h"
#include "engine/atomic_file.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/plist.h"
#include "engine/settings.h"

namespace {

// The writers' calls, with renames counted and failing while `renameErrno` is set.
int renameErrno = 0;
int renames = 0;
int fsyncErrno = 0;
std::vector<std::string> renamedTo;  // file names, in the order they were put in place

int countingRename(const char* from, const char* to) {
  if (renameErrno != 0) {
    errno = renameErrno;
    return -1;
  }
  ++renames;
  renamedTo.push_back(std::filesystem::path(to).filename().string());
  return std::rename(from, to);
}
int faultyFsync(int fd) {
  if (fsyncErrno != 0) {
    errno = fsyncErrno;
    return -1;
  }
  return ::fsync(fd);
}
const engine::FileSystemCalls kCalls{::write, faultyFsync, countingRename};

// A second store next to the settings: one file of one number.
class NumberStore final : public engine::SavedStore {
 public:
  explicit NumberStore(std::string path) : path_(std::move(path)) {}
  void set(int64_t v) {
    value_ = v;
    file_.markDirty(path_);
  }
  std::size_t savedFileCount() const override { return 1; }
  const engine::SavedFile& savedFile(std::size_t) const override { return file_; }
  bool flushSavedFile(std::size_t) override {
    return file_.flush([this] { return engine::writePlistString(engine::Value(value_)); });
  }
  const engine::SavedFile& file() const { return file_; }

 private:
  std::string path_;
  int64_t value_ = 0;
  engine::SavedFile file_{"number"};
};

class SavedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    renameErrno = 0;
    renames = 0;
    fsyncErrno = 0;
    renamedTo.clear();
    ASSERT_TRUE(engine::FileUtils::instance().setWritablePath(dir.path()));
    engine::Settings::instance().reload();
    engine::setFileSystemCallsForTesting(&kCalls);
  }
  void TearDown() override { engine::setFileSystemCallsForTesting(nullptr); }

  int64_t onDisk(const std::string& key) {
    return engine::readPlistDict(engine::Settings::instance().filePath())[key].asInt();
  }

  coreb::TempDir dir;
};

}  // namespace

TEST_F(SavedFiles, ChangesReadBackAtOnceAndReachTheFileOnceAtTheEndOfTheStep) {
  engine::Settings& s = engine::Settings::instance();
  for (int i = 1; i <= 5; ++i) {
    s.setInt("tap_count", i);
    EXPECT_EQ(s.getInt("tap_count", 0), i);  // within the step, memory holds the new value
  }
  s.setBool("tutorial_dead", true);
  EXPECT_FALSE(std::filesystem::exists(s.filePath())) << "written before the step ended";
  engine::Director::instance().step();
  EXPECT_EQ(renames, 1) << "six changes, one write";
  EXPECT_EQ(onDisk("tap_count"), 5);
  engine::Director::instance().step();
  EXPECT_EQ(renames, 1) << "a step without changes writes nothing";

  // A stopped frame loop still saves: the host's answers and the background hooks change state.
  engine::Director::instance().stopAnimation();
  s.setInt("tap_count", 6);
  engine::Director::instance().step();
  engine::Director::instance().startAnimation();
  EXPECT_EQ(renames, 2);
  EXPECT_EQ(onDisk("tap_count"), 6);
}

TEST_F(SavedFiles, AFailedWriteStaysPendingIsLoggedOncePerKindAndIsTriedAgain) {
  engine::Settings& s = engine::Settings::instance();
  s.setInt("tap_count", 1);
  ASSERT_TRUE(engine::flushSavedFiles());
  coreb::LogCapture log;

  renameErrno = EACCES;
  s.setInt("tap_count", 2);
  EXPECT_FALSE(engine::flushSavedFiles()) << "a failed write is never reported as done";
  EXPECT_FALSE(engine::flushSavedFiles());
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(log.count("settings.plist not written"), 1) << log.all();
  EXPECT_EQ(log.count("Permission denied"), 1) << log.all();
  EXPECT_EQ(onDisk("tap_count"), 1) << "the old file stays whole";
  EXPECT_EQ(s.getInt("tap_count", 0), 2) << "memory keeps the change";

  // Another kind of failure is worth its own line; the same one again is not.
  renameErrno = 0;
  fsyncErrno = EIO;
  engine::Director::instance().step();
  engine::Director::instance().step();
  EXPECT_EQ(log.count("settings.plist not written"), 2) << log.all();
  EXPECT_EQ(log.count("fsync"), 1) << log.all();

  // The disk recovers: the next flush writes what memory holds, once, and says so.
  fsyncErrno = 0;
  const int before = renames;
  engine::Director::instance().step();
  EXPECT_EQ(renames, before + 1);
  EXPECT_EQ(onDisk("tap_count"), 2);
  EXPECT_EQ(log.count("settings.plist written again"), 1) << log.all();
  engine::Director::instance().step();
  EXPECT_EQ(renames, before + 1) << "written, so no longer pending";

  // A failure of a kind seen before is tried again without a new line.
  renameErrno = EACCES;
  s.setInt("tap_count", 3);
  EXPECT_FALSE(engine::flushSavedFiles());
  EXPECT_EQ(log.count("settings.plist not written"), 2) << log.all();
  renameErrno = 0;
  EXPECT_TRUE(engine::flushSavedFiles());
  EXPECT_EQ(onDisk("tap_count"), 3);
}

TEST_F(SavedFiles, AStoreThatCannotBeWrittenHoldsUpNoOther) {
  std::filesystem::create_directory(dir.file("number"));  // a folder where the file belongs
  NumberStore numbers(dir.file("number"));
  coreb::LogCapture log;
  numbers.set(7);
  engine::Settings::instance().setInt("tap_count", 9);
  EXPECT_FALSE(engine::flushSavedFiles());
  EXPECT_TRUE(numbers.file().isDirty());
  EXPECT_EQ(onDisk("tap_count"), 9);
  EXPECT_EQ(log.count("number not written"), 1) << log.all();

  std::filesystem::remove(dir.file("number"));
  EXPECT_TRUE(engine::flushSavedFiles());
  EXPECT_FALSE(numbers.file().isDirty());
  EXPECT_EQ(numbers.file().writesDone(), 1);
  EXPECT_EQ(engine::readPlistFile(dir.file("number")).value.asInt(), 7);
}

TEST_F(SavedFiles, ReloadingWritesWhatIsPendingForTheFolderItWasMadeIn) {
  engine::Settings& s = engine::Settings::instance();
  s.setInt("tap_count", 4);
  coreb::TempDir other;
  ASSERT_TRUE(engine::FileUtils::instance().setWritablePath(other.path()));
  s.reload();
  EXPECT_FALSE(s.has("tap_count")) << "the other folder's store is fresh";
  EXPECT_FALSE(std::filesystem::exists(other.file("settings.plist")));
  EXPECT_EQ(engine::readPlistDict(dir.file("settings.plist"))["tap_count"].asInt(), 4);
}

// Files go to disk in the order of their latest changes, across stores, so a kill during the
// flush leaves an earlier change on disk before a later one (a death before the generation it
// starts), as writing every change at once did.
TEST_F(SavedFiles, FilesAreWrittenInTheOrderOfTheirLatestChanges) {
  NumberStore first(dir.path() + "/first"), second(dir.path() + "/second");
  engine::Settings& s = engine::Settings::instance();
  const struct {
    const char* what;
    std::function<void()> changes;
    std::vector<std::string> order;
  } cases[] = {
      {"the store made last changed first", [&] { second.set(1), first.set(1); }, {"second", "first"}},
      {"a file changed again goes after the others",
       [&] { first.set(2), s.setInt("tap_count", 2), second.set(2), first.set(3); },
       {"settings.plist", "second", "first"}},
      {"settings between two stores", [&] { first.set(4), s.setInt("tap_count", 3), second.set(4); },
       {"first", "settings.plist", "second"}},
  };
  for (const auto& c : cases) {
    renamedTo.clear();
    c.changes();
    engine::Director::instance().step();
    EXPECT_EQ(renamedTo, c.order) << c.what;
  }
}
