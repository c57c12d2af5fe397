// Disk faults injected at the writers' system calls: whatever fails, the old file stays whole, no
// temporary file is left behind and the failure is logged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "coreb_support.h"
#include "engine/atomic_file.h"
#include "engine/plist.h"

namespace {

// What the injected calls do; reset by every case.
struct Faults {
  int writeErrno = 0;        // errno of the failing write (0: writes succeed)
  int writesBeforeFault = 0;  // successful writes before the fault
  std::size_t writeLimit = 0;  // bytes taken per write (0: all)
  bool writeNoProgress = false;
  int fsyncErrno = 0;
  int renameErrno = 0;
  int writes = 0;
};
Faults faults;

ssize_t faultyWrite(int fd, const void* data, std::size_t size) {
  if (faults.writeNoProgress) return 0;
  if (faults.writeErrno != 0 && faults.writes >= faults.writesBeforeFault) {
    errno = faults.writeErrno;
    return -1;
  }
  ++faults.writes;
  if (faults.writeLimit != 0 && size > faults.writeLimit) size = faults.writeLimit;
  return ::write(fd, data, size);
}

int faultyFsync(int fd) {
  if (faults.fsyncErrno != 0) {
    errno = faults.fsyncErrno;
    return -1;
  }
  return ::fsync(fd);
}

int faultyRename(const char* from, const char* to) {
  if (faults.renameErrno != 0) {
    errno = faults.renameErrno;
    return -1;
  }
  return ::rename(from, to);
}

const engine::FileSystemCalls kFaulty{faultyWrite, faultyFsync, faultyRename};

class AtomicFileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    faults = Faults{};
    engine::setFileSystemCallsForTesting(&kFaulty);
  }
  void TearDown() override { engine::setFileSystemCallsForTesting(nullptr); }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    return names;
  }

  coreb::TempDir dir;
};

}  // namespace

TEST_F(AtomicFileFaults, EveryFailingStepKeepsTheOldFileAndRemovesTheTemporary) {
  struct Case {
    const char* label;
    Faults faults;
    const char* step;   // the step the error names
    const char* cause;  // the system's message for the errno
  } cases[] = {
      {"disk full at the first write", {.writeErrno = ENOSPC}, "write ", "No space left on device"},
      {"I/O error at the first write", {.writeErrno = EIO}, "write ", "Input/output error"},
      {"short write, then the disk is full",
       {.writeErrno = ENOSPC, .writesBeforeFault = 1, .writeLimit = 7},
       "write ",
       "No space left on device"},
      {"a write that takes nothing", {.writeNoProgress = true}, "write ", "no progress"},
      {"fsync fails", {.fsyncErrno = EIO}, "fsync ", "Input/output error"},
      {"rename fails", {.renameErrno = EACCES}, "rename ", "Permission denied"},
  };
  const std::string path = dir.file("game_data");
  const std::string old = "<old content that must survive/>";
  const engine::ValueMap fresh{{"current_weight", engine::Value("12345")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    coreb::spit(path, old);

    faults = c.faults;
    std::string error;
    EXPECT_FALSE(engine::writeFileAtomically(path, std::string(1000, 'n'), &error));
    EXPECT_EQ(error.rfind(c.step, 0), 0u) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_EQ(coreb::slurp(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"game_data"});

    // Saves go through the plist writer, which logs the failure with the file and the cause.
    faults = c.faults;
    coreb::LogCapture log;
    EXPECT_FALSE(engine::writePlistDict(fresh, path));
    EXPECT_EQ(log.count(path + ": not written: " + c.step), 1) << log.all();
    EXPECT_EQ(log.count(c.cause), 1) << log.all();
    EXPECT_EQ(coreb::slurp(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"game_data"});
  }
}

TEST_F(AtomicFileFaults, ShortWritesThatKeepProgressingWriteTheWholeFile) {
  faults.writeLimit = 3;
  const std::string path = dir.file("settings.plist");
  coreb::spit(path, "old");
  const std::string content(10000, 'x');
  std::string error;
  ASSERT_TRUE(engine::writeFileAtomically(path, content, &error)) << error;
  EXPECT_EQ(coreb::slurp(path), content);
  EXPECT_GE(faults.writes, 3334);
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.plist"});
}

TEST_F(AtomicFileFaults, AFailingFsyncOfTheFolderReportsTheNewFileAsInPlaceButUnsure) {
  // The folder's fsync comes after the rename: the content is the new one, and the call says so.
  const std::string path = dir.file("game_data");
  coreb::spit(path, "old");
  faults.fsyncErrno = 0;
  struct FolderOnly {
    static int fsync(int fd) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
      }
      return ::fsync(fd);
    }
  };
  const engine::FileSystemCalls folderFault{faultyWrite, FolderOnly::fsync, faultyRename};
  engine::setFileSystemCallsForTesting(&folderFault);
  std::string error;
  EXPECT_FALSE(engine::writeFileAtomically(path, "new", &error));
  EXPECT_NE(error.find("file already replaced"), std::string::npos) << error;
  EXPECT_EQ(coreb::slurp(path), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"game_data"});
}
