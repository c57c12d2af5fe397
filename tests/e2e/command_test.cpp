// The `tolpi` command end to end: the real runner as a child process, with the test application
// (tests/e2e/testapp) or the game's own binary, in a temporary folder.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int code = -1;
  std::string err;
};

using e2e::readAll;

class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tolpi-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "assets");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path path(const std::string& name) const { return dir_ / name; }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // Runs `program` with `args` in the temporary folder; stderr is kept.
  Outcome run(const std::string& program, std::vector<std::string> args) const {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path errFile = dir_ / "stderr.txt";
    Outcome r;
    r.code = e2e::runProgram(argv, dir_, errFile);
    if (r.code >= 0) r.err = readAll(errFile);
    return r;
  }

  // A headless run of the test application with the temporary asset and data folders.
  Outcome app(std::vector<std::string> args) const {
    std::vector<std::string> all{"--headless", "--assets", path("assets").string(), "--data-dir",
                                 path("data").string()};
    all.insert(all.end(), args.begin(), args.end());
    return run(TOLPI_TESTAPP, all);
  }

  json tree(const std::string& name) const { return json::parse(readAll(path(name))); }

  fs::path dir_;
};

// The test application's children by tag.
json childByTag(const json& scene, int tag) {
  for (const auto& layer : scene["children"]) {
    for (const auto& c : layer["children"]) {
      if (c["tag"] == tag) return c;
    }
  }
  return json();
}

std::pair<double, double> positionOf(const json& scene, int tag) {
  json n = childByTag(scene, tag);
  if (n.is_null()) return {-1, -1};
  return {n["position"][0].get<double>(), n["position"][1].get<double>()};
}

using Pixel = e2e::Rgb;
using e2e::pixelAt;

void expectPixel(SDL_Surface* s, int x, int y, Pixel want, const char* what) {
  Pixel got = pixelAt(s, x, y);
  EXPECT_NEAR(got.r, want.r, 3) << what;
  EXPECT_NEAR(got.g, want.g, 3) << what;
  EXPECT_NEAR(got.b, want.b, 3) << what;
}

TEST_F(Command, ScriptedHeadlessRunWritesPicturesAndTrees) {
  write("script.txt",
        "# tap the box once before the first picture and once after it\n"
        "0.5 tap 320 568\n"
        "1.0 screenshot shots/first.png\n"
        "1.0 tree shots/first.json\n"
        "1.5 tap 320 568\n"
        "1.6 tap 50 50      # outside the box: moves the marker only\n"
        "1.7 key back\n"
        "1.7 key menu\n"
        "1.8 shake 0.1\n");
  Outcome r = app(
      {"--seconds", "2", "--script", "script.txt", "--screenshot", "last.png", "--dump-tree", "last.json"});
  ASSERT_EQ(r.code, 0) << r.err;

  // The mid-run tree: one tap, box green.
  json first = tree("shots/first.json");
  EXPECT_EQ(first["type"], "Scene");
  ASSERT_EQ(first["children"].size(), 1u);
  EXPECT_EQ(first["children"][0]["type"], "TestLayer");
  EXPECT_EQ(childByTag(first, 2)["type"], "ColorBox");
  EXPECT_EQ(childByTag(first, 2)["color"], "30,200,60");
  EXPECT_EQ(positionOf(first, 30), std::make_pair(1.0, 1.0));
  EXPECT_EQ(positionOf(first, 3), std::make_pair(310.0, 558.0));

  // At exit: three taps (the box changed back), marker at the last tap, keys and shake counted.
  json last = tree("last.json");
  EXPECT_EQ(childByTag(last, 2)["color"], "220,30,30");
  EXPECT_EQ(positionOf(last, 30), std::make_pair(3.0, 3.0));
  EXPECT_EQ(positionOf(last, 3), std::make_pair(40.0, 40.0));
  EXPECT_EQ(positionOf(last, 31), std::make_pair(1.0, 6.0));  // back key, six strong samples
  EXPECT_EQ(positionOf(last, 32), std::make_pair(1.0, 1.0));  // its alert answered 0
  EXPECT_EQ(childByTag(last, 4)["size"], json::array({640.0, 100.0}));

  // Pictures: the whole design screen, pixels where the scene draws (rows from the top).
  for (const char* name : {"shots/first.png", "last.png"}) {
    SCOPED_TRACE(name);
    SDL_Surface* s = IMG_Load(path(name).c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 1136);
    const bool green = std::string(name) == "shots/first.png";
    expectPixel(s, 360, 1136 - 600, green ? Pixel{30, 200, 60} : Pixel{220, 30, 30},
                "box, beside the marker");
    expectPixel(s, 221, 1136 - 469, green ? Pixel{30, 200, 60} : Pixel{220, 30, 30}, "box corner");
    expectPixel(s, 215, 568, Pixel{20, 20, 60}, "left of the box");
    expectPixel(s, 320, 50, Pixel{255, 255, 255}, "top strip");
    expectPixel(s, 320, 105, Pixel{20, 20, 60}, "under the strip");
    SDL_FreeSurface(s);
  }
  SDL_Surface* s = IMG_Load(path("last.png").c_str());
  ASSERT_NE(s, nullptr);
  expectPixel(s, 50, 1136 - 50, Pixel{250, 220, 0}, "marker at the last tap");
  SDL_FreeSurface(s);
}

TEST_F(Command, SwipeAndHoldReachTheApplication) {
  write("script.txt",
        "0.2 swipe 100 100 500 900 0.5\n"
        "1.0 hold 600 20 0.5\n"
        "1.2 tree during.json\n");
  Outcome r = app({"--seconds", "2", "--script", "script.txt", "--dump-tree", "end.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  json during = tree("during.json");
  EXPECT_EQ(positionOf(during, 30), std::make_pair(2.0, 1.0));  // the hold is still down
  EXPECT_EQ(positionOf(during, 3), std::make_pair(590.0, 10.0));
  json end = tree("end.json");
  EXPECT_EQ(positionOf(end, 30), std::make_pair(2.0, 2.0));
}

TEST_F(Command, SeedAndStartTimeMakeRunsRepeatable) {
  write("script.txt", "0.5 tap 100 100\n1 clock +3600\n");
  const std::vector<std::string> fixed{"--seconds",    "3",          "--seed",   "42",
                                       "--start-time", "1700000000", "--script", "script.txt"};
  auto withTree = [&](std::vector<std::string> a, const char* name) {
    a.push_back("--dump-tree");
    a.push_back(name);
    return a;
  };
  ASSERT_EQ(app(withTree(fixed, "a.json")).code, 0);
  ASSERT_EQ(app(withTree(fixed, "b.json")).code, 0);
  EXPECT_EQ(readAll(path("a.json")), readAll(path("b.json")));

  // The clock started at 1700000000 and ran 3 s of simulated time plus the jump (read in the last step).
  const int64_t expected = 1700000000 + 3600 + 2;
  EXPECT_EQ(positionOf(tree("a.json"), 21),
            std::make_pair(static_cast<double>(expected % 100000),
                           static_cast<double>((expected / 100000) % 100000)));

  auto other = fixed;
  other[3] = "43";
  ASSERT_EQ(app(withTree(other, "c.json")).code, 0);
  EXPECT_NE(positionOf(tree("a.json"), 20), positionOf(tree("c.json"), 20));
  EXPECT_EQ(positionOf(tree("a.json"), 21), positionOf(tree("c.json"), 21));
}

TEST_F(Command, BadArgumentsExitWithTwoAndNameTheProblem) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frames", "ten"}, "--frames 'ten'"},
      {{"--seconds", "-2"}, "--seconds '-2'"},
      {{"--frames", "5", "--seconds", "1"}, "--frames and --seconds cannot both be given"},
      {{"--seed", "x"}, "--seed 'x'"},
      {{"--start-time", "soon"}, "--start-time 'soon'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--script"}, "--script needs a value"},
      {{"--script", "missing.txt"}, "cannot read the script: missing.txt: not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Outcome r = app(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The game's own binary reads its arguments the same way.
  Outcome r = run(TOLPI_BINARY, {"--frames", "0"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--frames '0'"), std::string::npos) << r.err;
}

TEST_F(Command, BadScriptLinesExitWithTwoAndNameTheLine) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"# fine\n1 tap 10 10\n2 tap 10\n", "script.txt:3: \"2 tap 10\": tap takes x y"},
      {"1 jump 3\n", "script.txt:1: \"1 jump 3\": unknown event 'jump'"},
      {"\n\nsoon tap 1 1\n", "script.txt:3: \"soon tap 1 1\": the time 'soon'"},
      {"1 answer alert maybe\n", "script.txt:1: \"1 answer alert maybe\": answer 'maybe' is not an integer"},
      {"1 tap 900 10\n", "outside the 640 x 1136 screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    write("script.txt", c.script);
    Outcome r = app({"--frames", "10", "--script", "script.txt", "--dump-tree", "t.json"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("t.json")));  // nothing ran
  }
}

// Faults in the script file itself, through the game's own binary: each is the message naming
// the file and exit code 2, never a crash, an endless read or a flood of raw bytes on stderr.
TEST_F(Command, UnusableScriptFilesExitWithTwo) {
  fs::create_directories(path("folder"));
  write("formfeed.txt", "\f\n");
  write("vtab.txt", "1 tap 10 10\n\v\n");
  write("big.txt", std::string(5 * 1024 * 1024, '#'));
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"formfeed.txt", "formfeed.txt:1: \"\\x0C\": the time '\\x0C' is not a number"},
      {"vtab.txt", "vtab.txt:2: \"\\x0B\": the time '\\x0B' is not a number"},
      {"folder", "cannot read the script: folder: not a regular file"},
      {"/dev/zero", "cannot read the script: /dev/zero: not a regular file"},
      {"big.txt", "cannot read the script: big.txt: larger than 4194304 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome r = run(TOLPI_BINARY, {"--headless", "--frames", "5", "--script", c.script});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(Command, ABadLineIsQuotedShortAndEscaped) {
  // A megabyte line with control bytes and a NUL early on.
  std::string line = "1 tap 10 \x01\x1b[2J";
  line.push_back('\0');
  line += std::string(1024 * 1024, 'a');
  write("script.txt", line + "\n");
  Outcome r = run(TOLPI_BINARY, {"--headless", "--frames", "5", "--script", "script.txt"});
  EXPECT_EQ(r.code, 2);
  EXPECT_LT(r.err.size(), 600u);
  EXPECT_NE(r.err.find("script.txt:1: \"1 tap 10 \\x01\\x1B[2J\\x00aaaa"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("a\"...: y '\\x01"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("a'... is not a number"), std::string::npos) << r.err;
  for (char ch : r.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
}

TEST_F(Command, MissingAssetsFolderExitsWithOne) {
  Outcome r = run(TOLPI_TESTAPP, {"--headless", "--frames", "5", "--assets", path("nowhere").string(),
                                  "--data-dir", path("data").string(), "--dump-tree", "t.json"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("the assets folder '" + path("nowhere").string() + "' does not exist"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(path("t.json")));
}

TEST_F(Command, UnwritablePictureExitsWithOne) {
  write("blocker", "a file, not a folder");
  Outcome r = app({"--frames", "5", "--screenshot", "blocker/shot.png"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot write the screenshot 'blocker/shot.png'"), std::string::npos) << r.err;
}

TEST_F(Command, HeadlessAlertsAreAnsweredFromTheScript) {
  // The menu key makes the test application open an alert through the desktop host; its answer
  // comes back as a notification (answered index + 1 is added to the counter's y).
  write("script.txt",
        "0.5 answer alert 2\n"
        "1 key menu          # answered 2\n"
        "2 key menu          # nothing queued: button 0\n"
        "2.5 answer alert 1\n"
        "3 key menu          # answered 1\n");
  Outcome r = app({"--seconds", "4", "--script", "script.txt", "--dump-tree", "t.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(positionOf(tree("t.json"), 32), std::make_pair(3.0, 3.0 + 1.0 + 2.0));
}

// Stand-ins for the session scheduler's programs on the PATH: a headless run starts neither,
// unless TOLPI_SYSTEMD_RUN / TOLPI_SYSTEMCTL (and a notifier, TOLPI_NOTIFIER) name them.
TEST_F(Command, HeadlessRunsLeaveTheSessionSchedulerAloneUnlessTold) {
  fs::create_directories(path("bin"));
  for (const char* name : {"systemd-run", "systemctl"}) {
    write(std::string("bin/") + name,
          "#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$@\" >> '" + path("calls").string() + "'\n");
    fs::permissions(path("bin") / name, fs::perms::owner_all);
  }
  const char* oldPath = std::getenv("PATH");
  ::setenv("PATH", (path("bin").string() + ":" + (oldPath ? oldPath : "")).c_str(), 1);
  for (const char* name : {"TOLPI_NOTIFIER", "TOLPI_SYSTEMD_RUN", "TOLPI_SYSTEMCTL"}) ::unsetenv(name);
  Outcome r = app({"--frames", "5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(path("calls"))) << readAll(path("calls"));

  ::setenv("TOLPI_NOTIFIER", "notify-send", 1);
  ::setenv("TOLPI_SYSTEMD_RUN", "systemd-run", 1);
  ::setenv("TOLPI_SYSTEMCTL", "systemctl", 1);
  r = app({"--frames", "5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(readAll(path("calls")).rfind("systemctl\n--user\nstop\ntolpi-reminder-", 0), 0u)
      << readAll(path("calls"));
  EXPECT_NE(r.err.find("reminders go through the user session scheduler"), std::string::npos) << r.err;
}

bool onPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Real pointer and key events through a virtual X display reach the application, with the
// letterbox: the window is made wide, so its left and right parts are borders. Focus changes
// reach the application's hooks.
TEST_F(Command, WindowRunTakesRealPointerEvents) {
  if (!onPath("xvfb-run") || !onPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is missing";
  e2e::withoutSessionScheduler();
  write("drive.sh",
        "set -e\n"
        // Sanitizer builds: the X, GL and D-Bus libraries keep allocations to the end; the
        // runner's own leaks are checked by the headless runs.
        "export LSAN_OPTIONS=detect_leaks=0\n"
        "\"$1\" --seconds 8 --assets assets --data-dir data --dump-tree win.json --screenshot win.png "
        "2>app.log &\n"
        "P=$!\n"
        "W=$(xdotool search --sync --name '^Tolpi$' | head -1)\n"
        "xdotool windowsize --sync $W 800 600 || xdotool windowsize $W 800 600\n"
        "sleep 1\n"
        "xdotool getwindowgeometry $W > geometry.txt\n"
        // The view is 338 x 600 at x 231: design (320, 568) is at (400, 300); x 50 is a border.
        "xdotool mousemove --window $W 400 300 click 1\n"
        "sleep 0.3\n"
        "xdotool mousemove --window $W 50 300 click 1\n"
        "sleep 0.3\n"
        "xdotool key --window $W Escape\n"
        "sleep 0.3\n"
        // Losing the focus (the window is unmapped) and getting it back drive the two hooks.
        "xdotool windowfocus --sync $W\n"
        "sleep 0.3\n"
        "xdotool windowunmap --sync $W\n"
        "sleep 0.5\n"
        "xdotool windowmap --sync $W\n"
        "xdotool windowfocus --sync $W\n"
        "wait $P\n");
  Outcome r = run("/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh",
                                        path("drive.sh").string(), TOLPI_TESTAPP});
  ASSERT_EQ(r.code, 0) << r.err << readAll(path("app.log"));
  ASSERT_NE(readAll(path("geometry.txt")).find("800x600"), std::string::npos)
      << readAll(path("geometry.txt"));
  json t = tree("win.json");
  EXPECT_EQ(positionOf(t, 30), std::make_pair(1.0, 1.0)) << "the click in the border must be dropped";
  EXPECT_EQ(childByTag(t, 2)["color"], "30,200,60");
  auto marker = positionOf(t, 3);
  EXPECT_NEAR(marker.first + 10, 320, 3);
  EXPECT_NEAR(marker.second + 10, 568, 3);
  EXPECT_EQ(positionOf(t, 31).first, 1.0) << "Escape is the back key";
  EXPECT_EQ(positionOf(t, 40), std::make_pair(1.0, 1.0)) << "one background and one foreground hook";

  SDL_Surface* s = IMG_Load(path("win.png").c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 800);
  EXPECT_EQ(s->h, 600);
  expectPixel(s, 100, 300, Pixel{0, 0, 0}, "left border");
  expectPixel(s, 421, 283, Pixel{30, 200, 60}, "box at design (360, 600)");
  SDL_FreeSurface(s);
}

}  // namespace
