// Sharing and saving pictures into the pictures folder, the file test, and where that folder is.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <regex>

#include "engine/atomic_file.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

// The fixture gives each test a fresh valid picture in the data folder as the source of its shares
// and saves. Answers are read from posted_, and boxes_ fills only for hosts built from windowed().
class HostShareTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    image_ = dataDir() + "/tweet_screenshot.png";
    writeAll(image_, tinyPng());
  }
  /// "tolpi-YYYYmmdd-HHMMSS" of the test clock in local time.
  std::string stem() const {
    // Expected file names come from the same test clock, so they match only while the clock stays
    // in the second in which the share was made. The result has 21 characters, such as
    // tolpi-20240131-235959, and fits the buffer with its end mark.
    const std::time_t t = static_cast<std::time_t>(clock_->now());
    std::tm local{};
    ::localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "tolpi-%Y%m%d-%H%M%S", &local);
    return buf;
  }
  /// A windowed host whose message boxes are recorded (title, text).
  desktop::DesktopHostConfig windowed() {
    auto c = config();
    c.headless = false;
    // The callback keeps a pointer to the fixture, so a host built from this config must not
    // outlive the test. The tests hold their hosts as locals.
    c.messageBox = [this](const std::string& title, const std::string& text, const std::vector<std::string>&) {
      boxes_.push_back({title, text});
      return 0;
    };
    return c;
  }
  std::string image_;
  std::vector<std::pair<std::string, std::string>> boxes_;
};

// The disk fills after `diskRoom` more bytes.
std::size_t diskRoom = 0;
// Takes the place of ::write and spends diskRoom, which is shared by all files written while it is
// installed. With room for 40 bytes, a request for 60 writes 40 and returns 40, and the next call
// fails with ENOSPC. Set diskRoom again before each use.
ssize_t fillingWrite(int fd, const void* data, std::size_t size) {
  if (diskRoom == 0) {
    errno = ENOSPC;
    return -1;
  }
  // A short count is a legal result of write, so the caller has to go on with the rest of the data
  // and meets the full disk on its next call.
  const std::size_t n = std::min(size, diskRoom);
  diskRoom -= n;
  return ::write(fd, data, n);
}

TEST_F(HostShareTest, AShareSaysWhereThePairWasSaved) {
  desktop::DesktopHost host(windowed());
  host.shareToSNS("text", image_);
  host.update();
  ASSERT_EQ(boxes_.size(), 1u);
  const std::string picture = shareDir() + "/" + stem() + ".png";
  EXPECT_EQ(boxes_[0].first, "シェア");
  // Only the full path is searched for, so the words around it in the message are free to change.
  EXPECT_NE(boxes_[0].second.find(picture), std::string::npos) << boxes_[0].second;
  EXPECT_NE(boxes_[0].second.find(shareDir() + "/" + stem() + ".txt"), std::string::npos) << boxes_[0].second;
}

TEST_F(HostShareTest, AFullOrUnusablePicturesFolderSaysWhyAndLeavesNoPartialFile) {
  struct Case {
    const char* name;
    std::size_t room;          // bytes the disk takes before it is full; SIZE_MAX: no fault
    bool folderIsAFile;        // the pictures folder path names a file
    const char* reason;        // in the message
  };
  // The third case leaves room for the whole picture and 2 of the 14 bytes of "the share text".
  // The picture is then already complete when the text fails, and it has to go as well, since a
  // pair is kept whole or not at all.
  for (const Case& c : {Case{"full before the picture", 0, false, "No space left on device"},
                        Case{"full in the picture", 40, false, "No space left on device"},
                        Case{"full in the text", tinyPng().size() + 2, false, "No space left on device"},
                        Case{"the folder is a file", SIZE_MAX, true, "Not a directory"}}) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left at this path. The last case needs the path free, because a
    // file cannot be written where a folder stands.
    std::filesystem::remove_all(picturesDir());
    if (c.folderIsAFile) writeAll(picturesDir(), "a file where the folder should be");
    posted_.clear();
    boxes_.clear();
    desktop::DesktopHost host(windowed());
    // Only write is replaced; fsync and rename stay the real calls. The table is passed on by
    // address, so it has to live until the calls are reset below.
    const engine::FileSystemCalls full{fillingWrite, ::fsync, ::rename};
    diskRoom = c.room;
    if (c.room != SIZE_MAX) engine::setFileSystemCallsForTesting(&full);
    host.shareToSNS("the share text", image_);
    host.saveToImage(image_);
    // The reset comes before the table goes out of scope at the end of the loop body. No fatal
    // assertion may be put between installing and resetting, as its early return would skip this
    // line.
    engine::setFileSystemCallsForTesting(nullptr);
    host.update();
    // Answers come in the order of the calls: the share first with "result", then the save with
    // "response". The fatal check keeps the indexing below within bounds.
    ASSERT_EQ(posted_.size(), 2u);
    EXPECT_EQ(posted_[0].values.at("result"), "0");
    EXPECT_EQ(posted_[1].values.at("response"), "0");
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].first, "シェアできませんでした");
    EXPECT_EQ(boxes_[1].first, "保存できませんでした");
    for (const auto& box : boxes_) EXPECT_NE(box.second.find(c.reason), std::string::npos) << box.second;
    // In the last case the path is a plain file, so there is no folder to list.
    if (!c.folderIsAFile) {
      EXPECT_TRUE(filesIn(shareDir()).empty()) << "nothing half-written stays";
    }
  }
}

TEST_F(HostShareTest, AShareSavesThePictureAndTextAsAPairAndAnswersCompleted) {
  desktop::DesktopHost host(config());
  // The text has a line break and multi-byte characters, so the comparison with the saved file
  // shows that its bytes are kept as they are.
  const std::string text = "トルピが第二形態に進化しました！\n#トルピ https://tolpi.example.jp/";
  host.shareToSNS(text, image_);
  EXPECT_TRUE(posted_.empty()) << "answered on the next frame";

  const std::string s = stem();
  // Both files are on disk before update() runs; only the answer waits for the next frame.
  EXPECT_EQ(filesIn(shareDir()), (std::vector<std::string>{s + ".png", s + ".txt"}));
  EXPECT_EQ(readAll(shareDir() + "/" + s + ".png"), tinyPng());
  EXPECT_EQ(readAll(shareDir() + "/" + s + ".txt"), text);

  host.update();
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, "NotifShareCallback");
  // A completed share answers -1 while a completed save answers 1. Both use 0 for failure, so the
  // two must not be mixed up.
  EXPECT_EQ(posted_[0].values.at("result"), "-1");
}

// The clock stands still here, so every call wants the same stem and has to find the next free
// number.
TEST_F(HostShareTest, SharesInTheSameSecondNeverOverwriteEachOther) {
  desktop::DesktopHost host(config());
  host.shareToSNS("one", image_);
  host.shareToSNS("two", image_);
  host.saveToImage(image_);
  // A leftover text of an earlier pair keeps its name taken too.
  const std::string s = stem();
  writeAll(shareDir() + "/" + s + "-4.txt", "old");
  host.shareToSNS("four", image_);
  // "one" takes the bare stem, "two" takes -2 and the saved picture -3. Number 4 is refused
  // although only its .txt exists, so "four" becomes -5 and no pair is split over two numbers. The
  // list is compared in order: '-' sorts before '.', which puts the numbered names ahead of the
  // bare stem.
  EXPECT_EQ(filesIn(shareDir()),
            (std::vector<std::string>{s + "-2.png", s + "-2.txt", s + "-3.png", s + "-4.txt", s + "-5.png",
                                      s + "-5.txt", s + ".png", s + ".txt"}));
  EXPECT_EQ(readAll(shareDir() + "/" + s + ".txt"), "one");
  EXPECT_EQ(readAll(shareDir() + "/" + s + "-2.txt"), "two");
  EXPECT_EQ(readAll(shareDir() + "/" + s + "-4.txt"), "old");
  EXPECT_EQ(readAll(shareDir() + "/" + s + "-5.txt"), "four");
}

TEST_F(HostShareTest, FailuresAnswerZeroAndLeaveNothingBehind) {
  const std::string notPng = dataDir() + "/fake.png";
  // The name ends in .png but the bytes start like a GIF, so a check of the extension alone would
  // let it through.
  writeAll(notPng, "GIF89a not a png");
  struct Case {
    const char* name;
    std::string image;
  };
  for (const Case& c :
       {Case{"missing", dataDir() + "/none.png"}, Case{"not a PNG", notPng}, Case{"a folder", dataDir()}}) {
    SCOPED_TRACE(c.name);
    posted_.clear();
    desktop::DesktopHost host(config());
    host.shareToSNS("text", c.image);
    host.saveToImage(c.image);
    host.update();
    ASSERT_EQ(posted_.size(), 2u);
    EXPECT_EQ(posted_[0].values.at("result"), "0");
    EXPECT_EQ(posted_[1].name, "NotifSaveImage");
    EXPECT_EQ(posted_[1].values.at("response"), "0");
    EXPECT_TRUE(filesIn(shareDir()).empty());
  }
}

TEST_F(HostShareTest, APicturesFolderThatCannotBeMadeAnswersZero) {
  // The same fault as the last case of the message box test, here with the fixture's plain config
  // and only the posted answers checked.
  writeAll(picturesDir(), "a file where the folder should be");
  desktop::DesktopHost host(config());
  host.shareToSNS("text", image_);
  host.saveToImage(image_);
  host.update();
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[0].values.at("result"), "0");
  EXPECT_EQ(posted_[1].values.at("response"), "0");
}

TEST_F(HostShareTest, SaveToImageCopiesThePictureAlone) {
  desktop::DesktopHost host(config());
  host.saveToImage(image_);
  EXPECT_TRUE(posted_.empty());
  host.update();
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, "NotifSaveImage");
  EXPECT_EQ(posted_[0].values.at("response"), "1");
  // A save writes no .txt beside the picture, unlike a share.
  EXPECT_EQ(filesIn(shareDir()), (std::vector<std::string>{stem() + ".png"}));
  EXPECT_EQ(readAll(shareDir() + "/" + stem() + ".png"), tinyPng());
}

TEST_F(HostShareTest, ScriptedAnswersOtherThanSuccessSaveNothing) {
  std::map<std::string, int> script = {{"share", 0}, {"save", 0}};
  auto c = config();
  // The script is captured by reference, so changing the map later changes the answers of the host
  // that already exists. It has to outlive the host for the same reason.
  c.answers = [&](const std::string& kind) -> std::optional<int> {
    auto it = script.find(kind);
    if (it == script.end()) return std::nullopt;
    return it->second;
  };
  desktop::DesktopHost host(c);
  host.shareToSNS("cancelled", image_);
  host.saveToImage(image_);
  host.update();
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[0].values.at("result"), "0");
  EXPECT_EQ(posted_[1].values.at("response"), "0");
  EXPECT_TRUE(filesIn(shareDir()).empty());

  // These are the success values of the two calls, so the same host now really saves.
  script = {{"share", -1}, {"save", 1}};
  host.shareToSNS("done", image_);
  host.saveToImage(image_);
  host.update();
  // posted_ was not cleared, so the new answers stand at index 2 and 3.
  ASSERT_EQ(posted_.size(), 4u);
  EXPECT_EQ(posted_[2].values.at("result"), "-1");
  EXPECT_EQ(posted_[3].values.at("response"), "1");
  // Two files of the shared pair and one saved picture.
  EXPECT_EQ(filesIn(shareDir()).size(), 3u);
}

TEST_F(HostShareTest, FileExistsIsARealTest) {
  desktop::DesktopHost host(config());
  EXPECT_TRUE(host.onHasFileExists(image_));
  EXPECT_FALSE(host.onHasFileExists(dataDir() + "/none.png"));
  EXPECT_FALSE(host.onHasFileExists(dataDir())) << "a folder is not a picture";
  EXPECT_FALSE(host.onHasFileExists(""));
  // The same path is asked for again after the file is gone, so an answer remembered from the
  // first call would fail.
  std::filesystem::remove(image_);
  EXPECT_FALSE(host.onHasFileExists(image_));
}

TEST_F(HostShareTest, ThePicturesFolderFollowsTheXdgRules) {
  const std::string home = root_ + "/home";
  const std::string config = root_ + "/config";
  auto userDirs = [&](const std::string& folder, const std::string& content) {
    writeAll(folder + "/user-dirs.dirs", content);
  };
  // The comment and the desktop entry have to be passed over, and $HOME is replaced by the home
  // folder given in the case, not by that of the user running the test.
  userDirs(home + "/.config",
           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // The valid entry holds escaped quotes that must come out as plain ones. The commented and the
  // relative entry follow it, so a reader that simply took the last match would return the wrong
  // folder.
  userDirs(config,
           "XDG_PICTURES_DIR=\"/media/photos/my \\\"pics\\\"\"\n  # XDG_PICTURES_DIR=\"/commented\"\n"
           "XDG_PICTURES_DIR=relative/ignored\n");

  struct Case {
    const char* name;
    // The values are, in order, the pictures variable, the config folder and the home folder. An
    // empty string means not set.
    desktop::PicturesEnv env;
    std::string expected;
  };
  // The first case also shows that a trailing slash is dropped. A relative value is passed over
  // and the search goes on with the next source, down to Pictures in the home folder.
  const Case cases[] = {
      {"absolute variable", {"/srv/pics/", "", home}, "/srv/pics"},
      {"relative variable ignored", {"pics", "", home}, home + "/Bilder"},
      {"user-dirs under ~/.config", {"", "", home}, home + "/Bilder"},
      {"XDG_CONFIG_HOME", {"", config, home}, "/media/photos/my \"pics\""},
      {"relative XDG_CONFIG_HOME ignored", {"", "cfg", home}, home + "/Bilder"},
      {"no user-dirs file", {"", root_ + "/empty", root_ + "/nohome"}, root_ + "/nohome/Pictures"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::resolvePicturesDir(c.env), c.expected) << c.name;
  }

  // The qualified name is needed because the local string config hides the method.
  auto c = HostTest::config();
  c.picturesDir = "/srv/pics/";
  EXPECT_EQ(desktop::DesktopHost(c).shareDir(), "/srv/pics/Tolpi");
}

}  // namespace
}  // namespace hosttest
