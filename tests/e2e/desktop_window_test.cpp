// What a desktop player expects of the window and the data folder: one copy per data folder
// (a second is refused, a killed one does not block the next), the window's icon, F11 and
// Alt+Enter switching full screen, and a start that reports its first picture and does not
// wait for the sound device.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;

// Each test gets its own temporary folder with an empty data folder inside, so no lock or saved
// game carries over from another test. The tests take the lock by different means, then use
// runGame to see whether a new copy is let in.
class DataFolderLock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
    // mkdtemp writes the chosen name over the X's in place, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tolpi-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The folder must exist before any game has run: the first test opens the lock file in it
    // directly, and O_CREAT makes a file but not its parent folder.
    fs::create_directories(data());
  }
  void TearDown() override {
    // TearDown runs even after a skipped or failed SetUp; dir_ is then still empty and there is
    // nothing to remove.
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }
  fs::path data() const { return dir_ / "data"; }
  // Runs the game for 30 frames, waits for it to end and returns its exit code. err is replaced on
  // every call, so it holds the messages of the latest run only.
  int runGame(std::string& err) {
    const int code = e2e::runProgram({TOLPI_BINARY, "--headless", "--data-dir", data().string(), "--frames", "30"},
                                     {}, dir_ / "stderr.txt");
    err = readAll(dir_ / "stderr.txt");
    return code;
  }
  fs::path dir_;
};

TEST_F(DataFolderLock, ASecondCopyOnTheSameFolderIsRefusedWithExitOne) {
  // Another copy holds the lock, as a running game does, from another process.
  const fs::path lock = data() / ".tolpi.lock";
  // The child leaves only through _exit or a signal; returning from this block would run the rest
  // of the test a second time in the copied process.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    // The lock is taken before the pid is written, so a lock file with text in it means the lock
    // is already held.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    const std::string pid = std::to_string(::getpid());
    (void)!::write(fd, pid.data(), pid.size());
    ::pause();
    ::_exit(0);
  }
  // Waits up to 5 s (500 rounds of 10 ms). Running out of time is not reported here; it shows in
  // the checks that follow.
  for (int i = 0; i < 500 && readAll(lock).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string err;
  EXPECT_EQ(runGame(err), 1) << err;
  EXPECT_NE(err.find("already running on the data folder '" + data().string() + "'"), std::string::npos) << err;
  EXPECT_NE(err.find("process " + std::to_string(holder)), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(data() / "game_data")) << "the refused copy wrote nothing";

  // Killed, the holder leaves its lock file behind but not the lock.
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The kernel drops a flock once the last descriptor on it is closed, which a process's death
  // does. The waitpid above makes sure that has happened before the next start.
  ASSERT_TRUE(fs::exists(lock));
  EXPECT_EQ(runGame(err), 0) << err;
  EXPECT_TRUE(fs::exists(data() / "game_data"));
  EXPECT_EQ(runGame(err), 0) << "a copy that ended does not block the next: " << err;
}

TEST_F(DataFolderLock, AKilledGameDoesNotBlockTheNextStart) {
  // The real game, killed in the middle of a long run while it holds the folder.
  std::vector<std::string> argv{TOLPI_BINARY, "--headless", "--data-dir", data().string(), "--seconds", "86400"};
  // posix_spawn wants a null-terminated array of char pointers. These point into argv's strings,
  // so argv must stay unchanged until the spawn is done.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Spawned directly, since runGame returns only after the game has ended and this test needs the
  // pid of one still running. No shell stands between, so pid is the game's own, as the lock file
  // check below requires.
  ASSERT_EQ(posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  const fs::path lock = data() / ".tolpi.lock";
  for (int i = 0; i < 500 && readAll(lock).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readAll(lock), std::to_string(pid) + "\n") << "the running game holds the folder";
  std::string err;
  EXPECT_EQ(runGame(err), 1) << "refused while the first one runs: " << err;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A run that had ended by itself would have released the lock in the ordinary way, and the last
  // start would then prove nothing about a kill.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the long run ended before it was killed";
  EXPECT_EQ(runGame(err), 0) << err;
}

TEST(DesktopWindow, HasAnIconAndF11AndAltEnterSwitchFullScreen) {
  if (!e2e::onPath("xvfb-run") || !e2e::onPath("xdotool") || !e2e::onPath("xprop"))
    GTEST_SKIP() << "xvfb-run, xdotool or xprop is missing";
  if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "icons/tolpi_128.png")) GTEST_SKIP() << "assets not generated";
  e2e::withoutSessionScheduler();
  char tmpl[] = "/tmp/tolpi-fullscreen-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  // The script starts the game in the background, finds its window by title and sends it keys. Its
  // sleeps add up to 3 s (1 + 4 × 0.5), which must fit in the game's 8 s. The final wait passes on
  // the game's exit code. The ASAN_OPTIONS line keeps options already set: "a=1" becomes
  // "a=1:detect_leaks=0", and an unset variable gives just "detect_leaks=0".
  std::ofstream(dir / "drive.sh")
      << "set -e\n"
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "'" << TOLPI_BINARY << "' --verbose --data-dir data --seconds 8 2>game.log &\n"
      << "P=$!\n"
      << "W=$(xdotool search --sync --name '^Tolpi$' | head -1)\n"
      << "sleep 1\n"
      << "xprop -id $W _NET_WM_ICON | head -c 200 > icon.txt\n"
      << "xdotool key --window $W F11; sleep 0.5\n"
      << "xdotool key --window $W alt+Return; sleep 0.5\n"
      << "xdotool key --window $W Return; sleep 0.5\n"  // Enter alone does not switch
      << "xdotool key --window $W F11; sleep 0.5\n"
      << "wait $P\n";
  // The script names its files relatively ("data", "game.log"), so it has to run inside dir. With
  // -a, xvfb-run picks a free display number, so a display already in use does not stop it.
  const int code = e2e::runProgram({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "drive.sh"},
                                   dir, dir / "xvfb.txt");
  ASSERT_EQ(code, 0) << readAll(dir / "xvfb.txt") << readAll(dir / "game.log");
  EXPECT_NE(readAll(dir / "icon.txt").find("Icon (128 x 128)"), std::string::npos) << readAll(dir / "icon.txt");
  const std::string log = readAll(dir / "game.log");
  std::vector<std::string> switches;
  // "full screen " is 12 characters long, so the text from at + 12 to the line's end is the state:
  // "full screen on" gives "on". On a last line without a newline, substr stops at the end of the
  // log.
  for (std::size_t at = log.find("full screen "); at != std::string::npos; at = log.find("full screen ", at + 1))
    switches.push_back(log.substr(at + 12, log.find('\n', at) - at - 12));
  // Four key presses give three switches: F11 on, Alt+Enter off, Enter nothing, F11 on.
  EXPECT_EQ(switches, (std::vector<std::string>{"on", "off", "on"})) << log;
  // A failed ASSERT returns before this line, so its folder and logs stay on disk; a failed EXPECT
  // does not stop the removal.
  if (!std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir);
}

// Under a virtual display OpenGL is always a CPU rasteriser, so the window must take SDL's own
// software renderer (several times cheaper for the same frame), unless SDL_RENDER_DRIVER asks.
TEST(DesktopWindow, TakesTheSoftwareRendererOverASoftwareOpenGLUnlessAsked) {
  if (!e2e::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is missing";
  e2e::withoutSessionScheduler();
  char tmpl[] = "/tmp/tolpi-renderer-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  // The unset clears what the caller's environment may hold, so the first run really makes its own
  // choice. The second run sets the variable for itself alone. Without "|| exit 1" a failure of
  // the first run would be hidden by the second's exit code.
  std::ofstream(dir / "drive.sh")
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION\n"
      << "'" << TOLPI_BINARY << "' --verbose --data-dir data --frames 20 2>default.log || exit 1\n"
      << "SDL_RENDER_DRIVER=opengl '" << TOLPI_BINARY << "' --verbose --data-dir data --frames 20 2>asked.log\n";
  const int code = e2e::runProgram({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "drive.sh"},
                                   dir, dir / "xvfb.txt");
  const std::string chosen = readAll(dir / "default.log"), asked = readAll(dir / "asked.log");
  ASSERT_EQ(code, 0) << readAll(dir / "xvfb.txt") << chosen << asked;
  EXPECT_NE(chosen.find("renderer software"), std::string::npos) << chosen;
  EXPECT_NE(chosen.find("software renderer: "), std::string::npos) << "the reason is logged\n" << chosen;
  EXPECT_NE(asked.find("renderer opengl"), std::string::npos) << asked;
  if (!std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir);
}

TEST(DesktopWindow, ReportsItsFirstFrameAndOpensTheSoundDeviceAlongside) {
  if (!e2e::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is missing";
  if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
  e2e::withoutSessionScheduler();
  char tmpl[] = "/tmp/tolpi-firstframe-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  auto count = [](const std::string& log, const std::string& needle) {
    int n = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  };
  // SDL's dummy driver is a device that always opens; an unknown driver is a machine without one.
  struct Case {
    const char* driver;
    bool opens;
  } cases[] = {{"dummy", true}, {"no-such-driver", false}};
  // Both cases use the same data folder, one after the other, but write separate logs, so the
  // counts below never mix two runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    const std::string log = (dir / (std::string(c.driver) + ".log")).string();
    std::ofstream(dir / "drive.sh") << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                                    << "SDL_AUDIODRIVER=" << c.driver << " '" << TOLPI_BINARY
                                    << "' --verbose --data-dir data --seconds 2 2>'" << log << "'\n";
    const int code = e2e::runProgram(
        {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "drive.sh"}, dir, dir / "xvfb.txt");
    const std::string text = readAll(log);
    // Exit code 0 is required in both cases: a machine without a sound device must still start and
    // end normally.
    ASSERT_EQ(code, 0) << readAll(dir / "xvfb.txt") << text;
    EXPECT_EQ(count(text, "first frame presented after "), 1) << text;
    const std::size_t at = text.find("first frame presented after ");
    // The EXPECT above does not stop the test, so a missing line has to be skipped here; npos plus
    // a length would point at the wrong text.
    if (at != std::string::npos) {
      // atoi stops at the first character that is not a digit, so "after 412 ms" gives 412. Text
      // without a number gives 0 and fails the next check.
      const int ms = std::atoi(text.c_str() + at + std::strlen("first frame presented after "));
      EXPECT_GT(ms, 0) << text;
      EXPECT_NE(text.find(" ms", at), std::string::npos) << text;
    }
    // The two messages exclude each other: "dummy" expects counts of 1 and 0, "no-such-driver" 0
    // and 1.
    EXPECT_EQ(count(text, "startup: audio device open"), c.opens ? 1 : 0) << text;
    EXPECT_EQ(count(text, "running silent"), c.opens ? 0 : 1) << "a missing device is said once: " << text;
  }
  if (!std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir);
}

}  // namespace
