// `make install` into a temporary root: the installed game runs headless from there with the
// installed assets (found relative to the binary), and the desktop entry, the AppStream
// metainfo, the icons and the copyright are where a desktop looks for them.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;

// Each ASSERT guards something later lines need and returns at once on failure, which leaves the
// temporary folder and its logs in place. A failed EXPECT lets the remaining checks run, and the
// folder is still removed at the end.
TEST(Install, TheInstalledGameRunsFromItsRootAndIsKnownToTheDesktop) {
  if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "icons/tolpi_512.png")) GTEST_SKIP() << "assets not generated";
  // mkdtemp writes the unique suffix over the six X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/tolpi-install-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl, root = dir / "root", usr = root / "usr";
  ::setenv("DESTDIR", root.c_str(), 1);
  // cmake puts DESTDIR in front of the prefix, so /usr/bin becomes <dir>/root/usr/bin and the real
  // /usr is not written to.
  const int installed =
      e2e::runProgram({"/usr/bin/cmake", "--install", TOLPI_BINARY_DIR, "--prefix", "/usr"}, {}, dir / "install.txt");
  ::unsetenv("DESTDIR");
  ASSERT_EQ(installed, 0) << readAll(dir / "install.txt");

  const fs::path game = usr / "bin" / "tolpi";
  ASSERT_TRUE(fs::is_regular_file(game));
  // Run from elsewhere, so nothing is found through the working folder.
  const fs::path shot = dir / "shot.png";
  const int code = e2e::runProgram({game.string(), "--headless", "--data-dir", (dir / "data").string(), "--frames",
                                    "30", "--screenshot", shot.string()},
                                   "/", dir / "stderr.txt");
  const std::string err = readAll(dir / "stderr.txt");
  ASSERT_EQ(code, 0) << err;
  // The expected path includes the temporary root, so a fixed /usr/share/tolpi/assets would not
  // match either.
  EXPECT_NE(err.find("assets " + (usr / "share/tolpi/assets").string()), std::string::npos)
      << "the installed assets, not the build's: " << err;
  SDL_Surface* picture = IMG_Load(shot.c_str());
  ASSERT_NE(picture, nullptr);
  const e2e::Rgb centre = e2e::pixelAt(picture, 320, 568);
  // The channel sum runs from 0 for black to 765 for white; 20 in each channel gives 60 and fails,
  // 21 gives 63 and passes.
  EXPECT_GT(centre.r + centre.g + centre.b, 60) << "the splash is drawn from the installed pictures";
  SDL_FreeSurface(picture);

  const fs::path share = usr / "share";
  const fs::path entry = share / "applications/org.tolpi.Tolpi.desktop";
  const fs::path metainfo = share / "metainfo/org.tolpi.Tolpi.metainfo.xml";
  EXPECT_TRUE(fs::is_regular_file(entry));
  EXPECT_TRUE(fs::is_regular_file(metainfo));
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string s = std::to_string(size);
    EXPECT_TRUE(fs::is_regular_file(share / ("icons/hicolor/" + s + "x" + s + "/apps/org.tolpi.Tolpi.png"))) << s;
  }
  const std::string copyright = readAll(share / "doc/tolpi/copyright");
  // Searching backwards from position 0 can match only at the very start, so an empty text gives
  // npos and fails.
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", 0), 0u);
  for (const char* licence : {"License: OFL-1.1", "License: IPA-1"})
    EXPECT_NE(copyright.find(licence), std::string::npos) << licence;

  if (e2e::onPath("desktop-file-validate")) {
    EXPECT_EQ(e2e::runProgram({"/usr/bin/desktop-file-validate", entry.string()}, {}, dir / "dfv.txt"), 0)
        << readAll(dir / "dfv.txt");
  }
  // Without the tool only this check is left out. The --no-net option keeps the result independent
  // of a network connection.
  if (e2e::onPath("appstreamcli")) {
    EXPECT_EQ(e2e::runProgram({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo.string()}, {},
                              dir / "asv.txt"),
              0)
        << readAll(dir / "asv.txt");
  }
  // Any value keeps the folder, even an empty one, since only an unset variable gives null.
  if (!std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir);
}

}  // namespace
