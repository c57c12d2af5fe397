// Links and the community page go to the desktop's opener, spawned without a shell.
#include <gtest/gtest.h>

#include <csignal>

#include "host_fixture.h"

namespace hosttest {
namespace {

class HostLinksTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    argvFile_ = root_ + "/opener-argv";
    standIn("tolpi-test-opener", argvFile_);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (root_ + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  }
  desktop::DesktopHostConfig withOpener() const {
    auto c = config();
    c.opener = "tolpi-test-opener";  // found on PATH, as xdg-open would be
    return c;
  }
  std::string argvFile_;
};

TEST_F(HostLinksTest, ShellCharactersReachTheOpenerAsOneUnchangedArgument) {
  // This file appears only if something evaluates the link as shell text: the links below try
  // command substitution, backticks, a pipe and a redirect.
  const std::string pwned = root_ + "/pwned";
  const std::vector<std::string> urls = {
      "https://x.test/a?b=1&c=$(touch " + pwned + ");d`touch " + pwned + "`",
      "https://x.test/it's \"quoted\" ; touch " + pwned + " | cat > " + pwned + " \\ *",
      "https://x.test/改行\nと\tタブ",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    // Without this, the arguments recorded for the previous link could be read as the result of
    // this one.
    std::filesystem::remove(argvFile_);
    desktop::DesktopHost host(withOpener());
    host.openURL(url);
    waitForChildren(host);
    EXPECT_EQ(argvFrom(argvFile_), (std::vector<std::string>{url}));
    EXPECT_FALSE(std::filesystem::exists(pwned)) << "a shell ran the link";
  }
}

TEST_F(HostLinksTest, TheCommunityPageIsASetting) {
  auto c = withOpener();
  c.communityUrl = "https://community.example/tolpi?from=desktop&v=1";
  desktop::DesktopHost host(c);
  host.openLobi();
  waitForChildren(host);
  EXPECT_EQ(argvFrom(argvFile_), (std::vector<std::string>{c.communityUrl}));
}

TEST_F(HostLinksTest, LinksThatAreNotLinksOpenNothing) {
  desktop::DesktopHost host(withOpener());
  // An empty address has nothing to open, and one that starts with a dash would be read by the
  // opener as an option.
  for (const std::string& url : {std::string(), std::string("--help"), std::string("-e sh")}) {
    host.openURL(url);
    EXPECT_EQ(host.runningChildren(), 0u) << url;
  }
  EXPECT_FALSE(std::filesystem::exists(argvFile_));
}

TEST_F(HostLinksTest, AMissingOpenerIsLoggedAndTheGameGoesOn) {
  auto c = config();
  c.opener = root_ + "/bin/no-such-opener";
  desktop::DesktopHost host(c);
  host.openURL("https://x.test/");
  EXPECT_EQ(host.runningChildren(), 0u);
  // An empty opener setting also starts no child.
  c.opener = "";
  desktop::DesktopHost quiet(c);
  quiet.openURL("https://x.test/");
  EXPECT_EQ(quiet.runningChildren(), 0u);
}

// An ignored signal stays ignored across exec, so a host that ignores SIGPIPE would pass that on
// unless it resets it for the child.
TEST_F(HostLinksTest, TheOpenerDoesNotInheritIgnoredSignals) {
  const std::string out = root_ + "/sigign";
  const std::string opener = root_ + "/bin/sig-opener";
  // The script reads its own mask through $$. It writes to a .part file and renames it, so the
  // final name never holds half a line.
  writeAll(opener, "#!/bin/sh\ngrep '^SigIgn:' /proc/$$/status > '" + out + ".part' && mv '" + out +
                       ".part' '" + out + "'\n");
  ::chmod(opener.c_str(), 0755);
  ::signal(SIGPIPE, SIG_IGN);
  auto c = config();
  c.opener = opener;
  desktop::DesktopHost host(c);
  host.openURL("https://x.test/");
  waitForChildren(host);
  ::signal(SIGPIPE, SIG_DFL);
  const std::string line = readAll(out);
  // Stops here when the script wrote nothing, since stoull() throws on text without digits.
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // The mask is hexadecimal with bit n-1 for signal n. SIGPIPE is 13 on Linux, so the bit tested
  // below is 1 << 12, or 0x1000.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(HostLinksTest, AFailingOpenerIsReapedWithoutBlocking) {
  // The stand-in runs until the test lets it go: an update() that waited for it would never return.
  const std::string go = root_ + "/go";
  const std::string slow = root_ + "/bin/slow-opener";
  writeAll(slow, "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.01; done\nexit 3\n");
  ::chmod(slow.c_str(), 0755);
  auto c = config();
  c.opener = slow;
  desktop::DesktopHost host(c);
  host.openURL("https://x.test/");
  host.update();
  host.update();
  EXPECT_EQ(host.runningChildren(), 1u);
  // Creating the file ends the script's loop; it then exits 3 and can be reaped.
  writeAll(go, "");
  waitForChildren(host);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

// Without a browser the opener gives up (xdg-open exits 3) or is not there at all: the player is
// shown the address in a box instead of a tap that does nothing.
TEST_F(HostLinksTest, AnOpenerThatFailsShowsTheAddressInABox) {
  writeAll(root_ + "/bin/failing-opener", "#!/bin/sh\nexit 3\n");
  ::chmod((root_ + "/bin/failing-opener").c_str(), 0755);
  struct Case {
    std::string opener;
    bool boxed;
  };
  // One opener starts and exits with an error, one cannot be started, and one succeeds and so must
  // show no box.
  const Case cases[] = {{"failing-opener", true}, {root_ + "/bin/no-such-opener", true}, {"tolpi-test-opener", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.opener);
    auto c = config();
    c.headless = false;
    c.opener = k.opener;
    std::vector<std::string> boxes;
    c.messageBox = [&](const std::string& title, const std::string& text, const std::vector<std::string>&) {
      boxes.push_back(title + "|" + text);
      return 0;
    };
    desktop::DesktopHost host(c);
    const std::string url = "https://x.test/page?id=7";
    host.openURL(url);
    waitForChildren(host);
    // One more update() after the child has ended, so that a box held back until the next update
    // is counted too.
    host.update();
    if (!k.boxed) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(url), std::string::npos) << boxes[0];
  }
}

}  // namespace
}  // namespace hosttest
