// The append-only record file: a record lands whole or not at all, and a torn tail left by a
// crash is dropped before the next record.
#include "engine/append_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "coreb_support.h"
#include "engine/atomic_file.h"
#include "engine/seams.h"

namespace {

// A disk that takes `room` more bytes, then reports ENOSPC.
std::size_t room = 0;
// `room` carries over from call to call, so a test sets it before each append. With room 5 and the
// 11-byte record {"lost":2} plus newline, the first call writes 5 bytes and returns 5; a further
// call finds room 0 and fails with ENOSPC. The bytes taken really reach the file, which leaves the
// writer something to undo.
ssize_t fullDiskWrite(int fd, const void* data, std::size_t size) {
  if (room == 0) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t n = std::min(size, room);
  room -= n;
  return ::write(fd, data, n);
}
// Only the write is replaced; fsync and rename stay the system's own, so a failure here comes from
// the full disk alone.
const engine::FileSystemCalls kFullDisk{fullDiskWrite, ::fsync, ::rename};

}  // namespace

TEST(AppendLog, RecordsAreAppendedWholeToAFileCreatedPrivate) {
  coreb::TempDir dir;
  const std::string path = dir.file("analytics.jsonl");
  ASSERT_TRUE(engine::appendRecord(path, "{\"a\":1}\n"));
  ASSERT_TRUE(engine::appendRecord(path, "{\"b\":2}\n"));
  EXPECT_EQ(coreb::slurp(path), "{\"a\":1}\n{\"b\":2}\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that stat puts in st_mode, leaving the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AppendLog, AFullDiskLeavesNoPartOfTheRecordAndTheNextOneIsWhole) {
  coreb::TempDir dir;
  const std::string path = dir.file("analytics.jsonl");
  coreb::spit(path, "{\"first\":1}\n");
  for (std::size_t taken : {std::size_t{0}, std::size_t{5}}) {
    SCOPED_TRACE(taken);
    room = taken;  // nothing at all, or a short write of 5 bytes before the disk is full
    engine::setFileSystemCallsForTesting(&kFullDisk);
    std::string error;
    EXPECT_FALSE(engine::appendRecord(path, "{\"lost\":2}\n", &error));
    // The real calls go back in before the checks, and the append after the loop needs them to
    // succeed.
    engine::setFileSystemCallsForTesting(nullptr);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    // Both rounds start from the same content, so the 5 bytes of the short write must be gone
    // again before the next round.
    EXPECT_EQ(coreb::slurp(path), "{\"first\":1}\n");
  }
  ASSERT_TRUE(engine::appendRecord(path, "{\"third\":3}\n"));
  EXPECT_EQ(coreb::slurp(path), "{\"first\":1}\n{\"third\":3}\n");
}

TEST(AppendLog, ATornTailIsDroppedBeforeTheNextRecord) {
  coreb::TempDir dir;
  const std::string path = dir.file("analytics.jsonl");
  // Torn tails as a crash mid-append leaves them, short and longer than one read chunk.
  struct Case {
    const char* label;
    std::string before;
    std::string kept;
  } cases[] = {
      {"a torn second record", "{\"a\":1}\n{\"b\":", "{\"a\":1}\n"},
      {"nothing whole at all", "{\"b\":", ""},
      {"a long torn record", "{\"a\":1}\n" + std::string(200000, 'x'), "{\"a\":1}\n"},
      {"a clean file", "{\"a\":1}\n", "{\"a\":1}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    coreb::spit(path, c.before);
    // Made anew for each case, so the count below covers this one append.
    coreb::LogCapture log;
    ASSERT_TRUE(engine::appendRecord(path, "{\"new\":1}\n"));
    EXPECT_EQ(coreb::slurp(path), c.kept + "{\"new\":1}\n");
    // A log line is expected just where the tail had to be cut; a file that already ends in a
    // whole record is extended silently.
    EXPECT_EQ(log.count("dropped a torn last record"), c.before == c.kept ? 0 : 1) << log.all();
  }
}

// Opening a FIFO for writing normally blocks until a reader appears. No reader exists here, so a
// writer that waited would hang the test.
TEST(AppendLog, AFolderOrFifoInTheWayIsSetAsideNotWaitedOn) {
  coreb::TempDir dir;
  // The test never moves this clock between the two rounds, yet both entries set aside must end up
  // under different names for the count of 2.
  engine::Clock::install(std::make_unique<engine::ManualClock>(1700000000));
  const std::string path = dir.file("analytics.jsonl");
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "fifo" : "folder");
    // Clears the regular file that the first round's append created; in the first round there is
    // nothing to remove, which is no error.
    std::filesystem::remove_all(path);
    if (fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(path);
    }
    ASSERT_TRUE(engine::appendRecord(path, "{\"a\":1}\n"));
    EXPECT_EQ(coreb::slurp(path), "{\"a\":1}\n");
  }
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // rfind with position 0 matches only at the start of the name, and the comparison adds 1 or 0.
    aside += e.path().filename().string().rfind("analytics.jsonl.unreadable-", 0) == 0;
  }
  EXPECT_EQ(aside, 2);
  engine::Clock::install(nullptr);
}
