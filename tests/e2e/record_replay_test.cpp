// Recording a session and replaying it: the real `tolpi` binary, headless, on fresh data folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;

// Drives the program as a child process and checks it through its exit code, its stderr, the files
// it saves and the tree it dumps. Each test works in its own temporary folder, where scripts,
// recordings, dumps and data folders lie side by side. A scripted session is recorded first, then
// replay() feeds the recording to data folders of other names, and the results are compared byte
// for byte. Both helpers go through run(), which overwrites err_, so a message must be checked
// before the next run.
class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
    // mkdtemp writes the final name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tolpi-replay-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // TearDown also runs after a skip, when dir_ is still empty. Setting TOLPI_KEEP_TMP to any
    // value, even an empty one, keeps the folder.
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  int run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TOLPI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path errFile = dir_ / "stderr.txt";
    const int code = e2e::runProgram(argv, {}, errFile);
    err_ = readAll(errFile);
    return code;
  }

  // Replays `recording` headless on the fresh data folder `data`, for `seconds`, with a tree at exit.
  int replay(const fs::path& recording, const std::string& data, const char* seconds = "40") {
    // `data` names both outputs: "a" gives the folder a and, beside it, a.json, so saved() never
    // picks up the tree.
    return run({"--headless", "--data-dir", (dir_ / data).string(), "--replay", recording.string(), "--seconds",
                seconds, "--dump-tree", (dir_ / (data + ".json")).string()});
  }

  // Every saved file of a data folder, by name (the lock file aside).
  std::map<std::string, std::string> saved(const std::string& data) const {
    // Keyed by name, so two folders compare equal whatever order the iterator lists them in.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_ / data)) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name != ".tolpi.lock") files[name] = readAll(e.path());
    }
    return files;
  }

  fs::path dir_;
  std::string err_;
};

// Skip the story, close the tutorial, feed by swiping, tap the creature, leave and come back.
std::string playScript() {
  std::ostringstream s;
  s << "4.8 tap 540 160\n8.0 tap 320 324\n";
  // Strokes start at 10, 12, ... 24 s, even ones to the right and odd ones to the left, all before
  // the tap at 27 s.
  for (int i = 0; i < 8; ++i) {
    const bool right = i % 2 == 0;
    s << 10 + 2 * i << " swipe " << (right ? 20 : 620) << " 500 " << (right ? 620 : 20) << " 500 0.8\n";
  }
  s << "27 tap 320 560\n28 key menu\n29 key back\n30 shake 0.5\n31 background\n31.5 clock +3600\n"
       "32 foreground\n33 tap 320 324\n";
  return s.str();
}

TEST_F(RecordReplay, ARecordedSessionReplaysToTheSameSavesAndTree) {
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(dir_ / "play.txt") << playScript();
  // Without --seed and --start-time: the recording names the ones the session picked.
  ASSERT_EQ(run({"--headless", "--data-dir", (dir_ / "live").string(), "--script", (dir_ / "play.txt").string(),
                 "--record", (dir_ / "rec.txt").string(), "--seconds", "40", "--dump-tree",
                 (dir_ / "live.json").string()}),
            0)
      << err_;
  const std::string rec = readAll(dir_ / "rec.txt");
  EXPECT_NE(rec.find("#! seed "), std::string::npos);
  EXPECT_NE(rec.find("#! start-time "), std::string::npos);
  // Times are left out of these patterns. The script's taps and swipes are expected as down, move
  // and up lines, its shake as accel.
  for (const char* line : {" down 1000 540 160\n", " up 1000 540 160\n", " move 1002 ", " key menu\n",
                           " key back\n", " accel 2.5 ", " background\n", " clock +3600\n", " foreground\n"}) {
    EXPECT_NE(rec.find(line), std::string::npos) << line;
  }

  ASSERT_EQ(replay(dir_ / "rec.txt", "a"), 0) << err_;
  ASSERT_EQ(replay(dir_ / "rec.txt", "b"), 0) << err_;
  const auto live = saved("live");
  // Without this, empty folders would compare equal and pass.
  EXPECT_TRUE(live.count("game_data"));
  EXPECT_EQ(saved("a"), live);
  EXPECT_EQ(saved("b"), live);
  EXPECT_EQ(readAll(dir_ / "a.json"), readAll(dir_ / "live.json"));
  EXPECT_EQ(readAll(dir_ / "b.json"), readAll(dir_ / "live.json"));
}

TEST_F(RecordReplay, ARecordingCutAnywhereReplaysUpToItsLastWholeLine) {
  std::ofstream(dir_ / "play.txt") << "4.8 tap 540 160\n8.0 tap 320 324\n10 swipe 20 500 620 500 0.8\n";
  ASSERT_EQ(run({"--headless", "--data-dir", (dir_ / "live").string(), "--script", (dir_ / "play.txt").string(),
                 "--record", (dir_ / "rec.txt").string(), "--seconds", "12"}),
            0)
      << err_;
  const std::string rec = readAll(dir_ / "rec.txt");
  // Offset of the first byte after the start-time line; no cut falls before it, so both header
  // lines survive.
  const std::size_t header = rec.find('\n', rec.find("#! start-time ")) + 1;
  std::random_device device;
  // Both bounds are inclusive: size - 1 drops at least the last byte. The cut differs from run to
  // run, hence its place in the failure messages.
  const std::size_t cut = std::uniform_int_distribution<std::size_t>(header, rec.size() - 1)(device);
  std::ofstream(dir_ / "cut.txt", std::ios::binary) << rec.substr(0, cut);
  // The search starts at the last byte kept. With a cut at 57 and the last newline before it at
  // 49, 50 bytes stay; a cut just after a newline leaves both files equal.
  std::ofstream(dir_ / "whole.txt", std::ios::binary) << rec.substr(0, rec.rfind('\n', cut - 1) + 1);
  ASSERT_EQ(replay(dir_ / "cut.txt", "cut", "12"), 0) << "cut at " << cut << ": " << err_;
  ASSERT_EQ(replay(dir_ / "whole.txt", "whole", "12"), 0) << err_;
  EXPECT_EQ(readAll(dir_ / "cut.json"), readAll(dir_ / "whole.json")) << "cut at " << cut;
  EXPECT_EQ(saved("cut"), saved("whole")) << "cut at " << cut;
}

TEST_F(RecordReplay, BadRecordingsExitWithTwoAndNameTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 tap 10 10\n", "tolpi: bad recording: "},
      {"#! seed 1\n#! start-time 1767225600\n1.0 down 0 320 9999\n", ":3: \"1.0 down 0 320 9999\": point"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir_ / "bad.txt") << c.text;
    EXPECT_EQ(run({"--headless", "--data-dir", (dir_ / "d").string(), "--replay", (dir_ / "bad.txt").string()}), 2);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
  }
  // bad.txt still holds the loop's last bad recording, yet the message expected is about the
  // clashing options.
  EXPECT_EQ(run({"--headless", "--replay", (dir_ / "bad.txt").string(), "--seed", "3"}), 2);
  EXPECT_NE(err_.find("--replay and --seed cannot both be given"), std::string::npos) << err_;
  // A folder stands in for the recording: the path exists but cannot be read as a file.
  EXPECT_EQ(run({"--headless", "--data-dir", (dir_ / "d").string(), "--replay", dir_.string()}), 2);
  EXPECT_NE(err_.find("cannot read the recording: "), std::string::npos) << err_;
}

}  // namespace
