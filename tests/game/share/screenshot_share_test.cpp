// The camera button on the home screen: the count and its 30 s window, the flash death, the
// screenshot popup with its share, save and once-a-day adventure point, the pictures it writes;
// and the game-services popup of the ranking button.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/atomic_file.h"
#include "engine/menu.h"
#include "engine/seams.h"
#include "game/support/ScreenFixture.h"
#include "host/GoogleGameModal.h"
#include "host/NativeEntryPoints.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/GameValues.h"
#include "save/UserDefaultManager.h"
#include "share/ImageForShare.h"
#include "share/ScreenShot.h"
#include "share/ScreenShotShareModal.h"

namespace {

constexpr int kFlashDeath = 202;
constexpr int64_t kDay = 86400;

// Depth-first search that tests the node itself before its children, so the first match in child
// order wins. Returns null when the whole subtree has none.
template <class T>
T* findType(engine::Node* root) {
  if (auto* hit = dynamic_cast<T*>(root)) return hit;
  for (const auto& child : root->getChildren()) {
    if (T* hit = findType<T>(child.get())) return hit;
  }
  return nullptr;
}

// Takes null as "not shown", so a missing menu fails an expectation instead of crashing. Visible
// and enabled are both required.
bool shows(engine::Menu* menu) { return menu && menu->isVisible() && menu->isEnabled(); }

// The buffer starts as eight zero bytes, so a missing or short file still gives an eight-byte
// string, one that cannot match the PNG signature.
std::string pngHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(8, '\0');
  in.read(head.data(), 8);
  return head;
}

// Home-screen fixture for both popups. The helpers find a popup by walking the node tree and read
// what the game asked of the host from the recorded host calls, so no real share sheet or alert is
// involved.
class ScreenshotShare : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // The popups' pictures and the rank pictures are the game's own.
    engine::FileUtils::instance().addSearchPath(TOLPI_ASSETS_DIR);
  }

  /// The open screenshot popup of `home` (its content built), or null.
  static ScreenShotShareModal* popupOf(GameLayer* home) {
    // Looks at direct children only. The container must already hang under the modal, so a popup
    // whose content is not built yet counts as absent; that is why the tests run a step or more
    // between the camera press and this lookup.
    for (const auto& child : home->getChildren()) {
      auto* modal = dynamic_cast<ScreenShotShareModal*>(child.get());
      if (modal && modal->getContainer() && modal->getContainer()->getParent() == modal) return modal;
    }
    return nullptr;
  }
  /// One press of the camera; when it opens the popup, the popup is closed again at once.
  static bool pressCameraAndClose(GameLayer* home) {
    home->takeScreenShot();
    step();
    ScreenShotShareModal* modal = popupOf(home);
    if (!modal) return false;
    modal->clickCancelBtn(nullptr);
    // Lets the close finish before the next press. It also means that each press uses about half a
    // second of the 30 s window.
    seconds(0.5);
    return true;
  }
  int alertsTitled(const std::string& title) {
    int n = 0;
    // Argument 1 of a recorded showAlert is the title and argument 2 the message. The comparison
    // adds 0 or 1, and the size check keeps a shorter call from being read out of range.
    for (const auto& call : env_.host().callsNamed("showAlert")) n += call.args.size() > 1 && call.args[1] == title;
    return n;
  }
  static std::string writable(const char* name) { return engine::FileUtils::instance().writablePath() + name; }
  /// Draws the running scene to <build>/test-shots/<name>, for looking at.
  void shoot(GameLayer*, const std::string& name) {
    renderer_->renderFrame();
    EXPECT_TRUE(renderer_->savePNG(shotPath(name)));
  }
};

// ---- the camera's count ------------------------------------------------------------------------

TEST_F(ScreenshotShare, TheTenthScreenshotWithinThirtySecondsKillsOfTheFlashWhileUndiscovered) {
  // Nine presses of about half a second each use some 4.5 s, so the tenth falls well inside the
  // window. The death is checked with no step after the press, so takeScreenShot must set it
  // before it returns.
  GameLayer* home = runHome();
  for (int i = 1; i <= 9; ++i) {
    ASSERT_TRUE(pressCameraAndClose(home)) << "press " << i << " opens the popup";
    EXPECT_FALSE(home->isGamePaused()) << "closing resumes";
  }
  EXPECT_EQ(home->deathId, 0);
  home->takeScreenShot();
  EXPECT_EQ(home->deathId, kFlashDeath);
  EXPECT_TRUE(GameData::sharedInstance()->getDeathDataFromID(kFlashDeath)) << "recorded, discovered now";
  EXPECT_EQ(popupOf(home), nullptr) << "no capture, no popup";

  // The eleventh of the same window is an ordinary screenshot again.
  home->takeScreenShot();
  step();
  EXPECT_NE(popupOf(home), nullptr);
}

TEST_F(ScreenshotShare, OnceTheFlashIsDiscoveredEveryScreenshotOpensThePopup) {
  // Marked before the home screen starts. Twelve presses take about 6 s, so they pass the tenth
  // within a single window and would meet the flash if it were still undiscovered.
  GameData::sharedInstance()->setDeathDataWithID(kFlashDeath, true);
  GameLayer* home = runHome();
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(pressCameraAndClose(home)) << "press " << i;
  EXPECT_EQ(home->deathId, 0);
}

TEST_F(ScreenshotShare, TheWindowEndsThirtySecondsAfterItsFirstScreenshotAndPausesWithTheScreen) {
  GameLayer* home = runHome();
  // A popup held open for 40 s does not use up the window: its timer pauses with the screen.
  home->takeScreenShot();
  // Longer than the whole window on purpose. Had the timer run on behind the popup, the count
  // would have been cleared and the eight presses below would give 8 instead of 9.
  seconds(40);
  popupOf(home)->clickCancelBtn(nullptr);
  seconds(0.5);
  for (int i = 2; i <= 9; ++i) ASSERT_TRUE(pressCameraAndClose(home));
  EXPECT_EQ(home->screenshotCount, 9);
  seconds(30);  // the window (about 4.5 s of it used) ends
  EXPECT_EQ(home->screenshotCount, 0);
  ASSERT_TRUE(pressCameraAndClose(home)) << "the count starts again: this is the first";
  EXPECT_EQ(home->deathId, 0);
}

// ---- the popup ---------------------------------------------------------------------------------

TEST_F(ScreenshotShare, ThePopupShowsTheCaptureAndItsLineByTheRewardState) {
  // The reward line needs both fewer than three points and a last share at least a full day old.
  // Exactly kDay is enough and kDay - 1 is not, while three points give the plain line even after
  // a day.
  struct Case {
    int points;
    int64_t lastShareAgo;
    const char* line;
  };
  for (const Case& c : {Case{1, kDay, "画面をシェアして\n冒険ポイントをゲット！"},
                        Case{2, kDay + 100, "画面をシェアして\n冒険ポイントをゲット！"},
                        Case{3, kDay, "トルピを自慢しよう！"},
                        Case{0, kDay - 1, "トルピを自慢しよう！"}}) {
    SCOPED_TRACE(c.points);
    // Each case starts its own home screen, so the director is reset before the next one is built.
    engine::Director::instance().reset();
    TolpiManager::getInstance()->setEventPoint(c.points);
    // Stamps the current test time, and only then is the clock moved on, so lastShareAgo is the
    // age of the stamp when the home screen starts. In the other order the stamp would be new in
    // every case.
    UserDefaultManager::setLastShareTime();
    env_.clock().advance(c.lastShareAgo);
    GameLayer* home = runHome();
    home->takeScreenShot();
    seconds(0.5);
    ScreenShotShareModal* modal = popupOf(home);
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(home->isGamePaused());
    EXPECT_EQ(modal->getZOrder(), ui::kPopupZOrder);
    ASSERT_NE(modal->getMessageLabel(), nullptr);
    EXPECT_EQ(modal->getMessageLabel()->getString(), c.line);
    // The tag lookup must return the very menu the getter returns, which also proves that both
    // menus are direct children of the container.
    EXPECT_EQ(modal->getContainer()->getChildByTag(ScreenShotShareModal::kShareMenuTag), modal->getShareMenu());
    EXPECT_EQ(modal->getContainer()->getChildByTag(ScreenShotShareModal::kSaveMenuTag), modal->getSaveMenu());
    if (c.points == 1) shoot(home, "screenshot_popup_reward.png");
    if (c.points == 3) shoot(home, "screenshot_popup_plain.png");
  }
}

TEST_F(ScreenshotShare, ACompletedShareBelowThreePointsPaysOncePerDay) {
  // Starting at 1 leaves room for exactly two payments before the maximum of 3. The points go 1, 1
  // after the cancel, 2, 2 on the same day, 3 a day later, and 3 again at the maximum.
  TolpiManager::getInstance()->setEventPoint(1);
  GameLayer* home = runHome();
  home->takeScreenShot();
  step();
  ScreenShotShareModal* modal = popupOf(home);
  ASSERT_NE(modal, nullptr);

  // Cancelled in the host: the buttons come back, nothing is paid.
  modal->clickShareButton(nullptr);
  ASSERT_EQ(env_.host().count("shareToSNS"), 1);
  // What goes to the host is the share picture's path, not that of the raw capture.
  EXPECT_EQ(env_.host().last("shareToSNS").args[1], writable(ImageForShare::kSpriteImageFile));
  EXPECT_FALSE(modal->getShareMenu()->isEnabled());
  EXPECT_FALSE(modal->getSaveMenu()->isEnabled());
  EXPECT_TRUE(modal->getCloseMenu()->isEnabled()) << "the close button stays usable";
  // The results follow Android's activity codes, where 0 is cancelled and -1 is OK.
  shareCallback(0);
  EXPECT_TRUE(modal->getShareMenu()->isEnabled());
  EXPECT_TRUE(modal->getSaveMenu()->isEnabled());
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 1);
  EXPECT_EQ(alertsTitled("冒険ポイントゲット！"), 0);

  // Completed: one point, saved at once, and the time stamped.
  const int64_t sharedAt = env_.clock().now();
  modal->clickShareButton(nullptr);
  shareCallback(-1);
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 2);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_event_point"), 2);
  EXPECT_EQ(UserDefaultManager::getLastShareTime(), sharedAt);
  ASSERT_EQ(alertsTitled("冒険ポイントゲット！"), 1);
  EXPECT_EQ(env_.host().last("showAlert").args[2], "冒険ポイントが１回復しました！");

  // Again the same day: nothing more.
  env_.clock().advance(kDay - 1);
  modal->clickShareButton(nullptr);
  shareCallback(-1);
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 2);
  // A day later it pays again, up to the maximum and not past it.
  env_.clock().advance(1);
  // The host's answer alone triggers the payment; the share button is not pressed again for this
  // one or the next.
  shareCallback(-1);
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 3);
  env_.clock().advance(kDay);
  shareCallback(-1);
  EXPECT_EQ(TolpiManager::getInstance()->getEventPoint(), 3);
  // Four shares completed but only two were paid, so a share at the maximum brings no alert
  // either.
  EXPECT_EQ(alertsTitled("冒険ポイントゲット！"), 2);
}

TEST_F(ScreenshotShare, SaveAnswersWithItsMessageAndCloseResumes) {
  GameLayer* home = runHome();
  home->takeScreenShot();
  step();
  ScreenShotShareModal* modal = popupOf(home);
  ASSERT_NE(modal, nullptr);
  // 1 is success and 0 is failure. Both rounds use the same popup, so the second also shows that
  // saving works again after an answer.
  for (int response : {1, 0}) {
    SCOPED_TRACE(response);
    modal->saveToPhotoImage();
    EXPECT_EQ(env_.host().last("saveToImage").args.at(0), writable(ImageForShare::kSpriteImageFile));
    EXPECT_FALSE(modal->getSaveMenu()->isEnabled());
    SaveToImageCallBack(response);
    EXPECT_TRUE(modal->getSaveMenu()->isEnabled());
    const auto alert = env_.host().last("showAlert");
    EXPECT_EQ(alert.args.at(1), "写真の保存");
    EXPECT_EQ(alert.args.at(2), response == 1 ? "保存が完了しました。" : "保存に失敗しました。再度お試しください。");
  }
  int closed = 0;
  // The handler holds a reference to the local counter, so the observer has to be removed before
  // this test returns.
  engine::NotificationCenter::instance().addObserver(this, ScreenShotShareModal::kClosedNotification,
                                                     [&](const engine::Notification&) { ++closed; });
  modal->clickCancelBtn(nullptr);
  // The second click comes before another frame has run; the close must still be announced only
  // once.
  modal->clickCancelBtn(nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(home->isGamePaused());
  // Answers after the close are not the popup's any more.
  const int alerts = env_.host().count("showAlert");
  SaveToImageCallBack(1);
  EXPECT_EQ(env_.host().count("showAlert"), alerts);
  engine::NotificationCenter::instance().removeAllObservers(this);
}

// ---- the pictures --------------------------------------------------------------------------------

TEST_F(ScreenshotShare, TheWrittenPicturesAreRealPngsOfTheirSizes) {
  GameLayer* home = runHome();
  home->takeScreenShot();
  step();
  // The capture, the share picture and the local image must all have been written before the loop
  // below reads them back.
  popupOf(home)->clickShareButton(nullptr);
  const std::string local = ImageForShare::getImageFromLocalImageName("tolpi_3_1-hd.png");
  EXPECT_EQ(local, writable(ImageForShare::kLocalImageFile));

  // The local image has to keep its source's size, so the expected size is taken from the source
  // instead of being written out as numbers.
  engine::RefPtr<engine::Texture> rank = engine::Texture::createFromFile("tolpi_3_1-hd.png");
  ASSERT_NE(rank.get(), nullptr);
  struct Case {
    const char* file;
    engine::Size size;
  };
  for (const Case& c : {Case{ScreenShot::kFileName, engine::Size(640, 1136)},
                        Case{ImageForShare::kSpriteImageFile, engine::Size(640, 1136)},
                        Case{ImageForShare::kLocalImageFile, rank->getContentSize()}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(pngHeader(writable(c.file)), std::string("\x89PNG\r\n\x1a\n", 8));
    engine::RefPtr<engine::Texture> picture = engine::Texture::createFromFile(writable(c.file));
    ASSERT_NE(picture.get(), nullptr);
    EXPECT_EQ(picture->getContentSize(), c.size);
    // A picture of something: many colours, every pixel opaque (drawn on white or on black; the
    // software blend may round a covered pixel's alpha down by a step or two).
    std::set<uint32_t> colours;
    // Every seventh pixel both ways is enough: a picture of 640 by 1136 pixels still gives 92 x
    // 163 = 14996 samples.
    for (int y = 0; y < picture->getPixelsHigh(); y += 7) {
      for (int x = 0; x < picture->getPixelsWide(); x += 7) {
        const engine::Color4B p = picture->pixelAt(x, y);
        EXPECT_GE(p.a, 250) << x << "," << y;
        // Ends the whole test at the first see-through pixel, which would otherwise be reported
        // again for thousands of samples.
        if (p.a < 250) return;
        // Packs the three channels into one number, so that red 1, green 2, blue 3 becomes
        // 0x010203 and the set counts distinct colours. A blank picture would give just one.
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    }
    EXPECT_GT(colours.size(), 20u);
  }
  // The share picture is the capture itself, on white.
  engine::RefPtr<engine::Texture> capture = engine::Texture::createFromFile(writable(ScreenShot::kFileName));
  engine::RefPtr<engine::Texture> shared = engine::Texture::createFromFile(writable(ImageForShare::kSpriteImageFile));
  // Compares four heights on the middle column of the 640-wide picture.
  for (int y : {10, 300, 568, 900}) {
    EXPECT_EQ(shared->pixelAt(320, y).r, capture->pixelAt(320, y).r);
    EXPECT_EQ(shared->pixelAt(320, y).g, capture->pixelAt(320, y).g);
  }
}

// The disk is full for every write.
ssize_t fullDisk(int, const void*, std::size_t) {
  // Fails the way the write system call does, with -1 and the reason in errno, so the capture code
  // takes its ordinary error path.
  errno = ENOSPC;
  return -1;
}

TEST_F(ScreenshotShare, ACaptureThatCannotBeWrittenSaysSoOpensNothingAndLeavesNoFile) {
  GameLayer* home = runHome();
  // Only the write is replaced. fsync and rename stay real, so code that carried on after the
  // failed write could still put a file under the final name, and the check below would find it.
  const engine::FileSystemCalls full{fullDisk, ::fsync, ::rename};
  engine::setFileSystemCallsForTesting(&full);
  home->takeScreenShot();
  // Restored right after the one call under test, so the frames that follow write normally again.
  engine::setFileSystemCallsForTesting(nullptr);
  step();
  EXPECT_EQ(popupOf(home), nullptr);
  EXPECT_FALSE(home->isGamePaused()) << "play goes on";
  EXPECT_EQ(alertsTitled("スクリーンショット"), 1);
  EXPECT_FALSE(std::filesystem::exists(writable(ScreenShot::kFileName)));
  // The final name being absent is not enough: a temporary file left by the abandoned write would
  // show up here by its .tmp name.
  for (const auto& entry : std::filesystem::directory_iterator(engine::FileUtils::instance().writablePath()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// ---- the game-services popup -------------------------------------------------------------------

TEST_F(ScreenshotShare, TheGameServicesPopupFollowsTheSignInStateAndItsAnswers) {
  GameLayer* home = runHome();
  // Set before the popup opens, since the state at that moment decides which of the two buttons it
  // shows.
  env_.host().setSignedIn(false);
  home->showGoogleGameModal();
  seconds(0.5);
  GoogleGameModal* modal = findType<GoogleGameModal>(home);
  ASSERT_NE(modal, nullptr);
  EXPECT_TRUE(home->isGamePaused());
  EXPECT_TRUE(shows(modal->getLoginMenu()));
  EXPECT_FALSE(shows(modal->getLogoutMenu()));
  shoot(home, "game_services_signed_out.png");

  // Signed out: the lists ask to log in and open nothing.
  modal->clickLeaderboardBtn(nullptr);
  modal->clickArchivementBtn(nullptr);
  EXPECT_EQ(env_.host().count("googlePlayGameServicesShowLeaderboards"), 0);
  EXPECT_EQ(env_.host().count("onShowAchievementsRequested"), 0);
  // One alert for each of the two clicks above.
  EXPECT_EQ(alertsTitled(GoogleGameModal::kMessageTitle), 2);
  EXPECT_EQ(env_.host().last("showAlert").args.at(2), "ログインしてください");

  // A sign-in that did not complete (status 1), or a garbled answer, leaves the login button.
  modal->clickLoginBtn(nullptr);
  ASSERT_EQ(env_.host().count("googlePlayGameServicesSignIn"), 1);
  EXPECT_EQ(env_.host().last("googlePlayGameServicesSignIn").args,
            (std::vector<std::string>{"1", "onSignInCompleted"}));
  // The status is the first argument: 1 here leaves the login button, while the 0 further down
  // switches to logout.
  googlePlayGameServicesSignInCompleted(1, 1);
  EXPECT_TRUE(shows(modal->getLoginMenu()));
  // Posted directly because the entry point above takes numbers and could not carry broken text.
  // "0x" is a telling choice: a parser that stops at the first bad character would read it as 0,
  // which means success.
  engine::NotificationCenter::instance().post("NotifGameServies",
                                              std::map<std::string, std::string>{{"status", "0x"}});
  EXPECT_TRUE(shows(modal->getLoginMenu()));
  googlePlayGameServicesSignInCompleted(0, 1);
  EXPECT_FALSE(shows(modal->getLoginMenu()));
  EXPECT_TRUE(shows(modal->getLogoutMenu()));

  // The successful answer switched the popup's buttons; the test host's own sign-in state is set
  // separately before the lists are tried again.
  env_.host().setSignedIn(true);
  modal->clickLeaderboardBtn(nullptr);
  modal->clickArchivementBtn(nullptr);
  // The counts run from the start of the test, so 1 means that the signed-out clicks added
  // nothing.
  EXPECT_EQ(env_.host().count("googlePlayGameServicesShowLeaderboards"), 1);
  EXPECT_EQ(env_.host().count("onShowAchievementsRequested"), 1);

  // Logout always switches back and says so.
  modal->clickLogoutBtn(nullptr);
  EXPECT_EQ(env_.host().count("googlePlayGameServicesSignOut"), 1);
  EXPECT_TRUE(shows(modal->getLoginMenu()));
  EXPECT_FALSE(shows(modal->getLogoutMenu()));
  EXPECT_EQ(env_.host().last("showAlert").args.at(1), GoogleGameModal::kMessageTitle);
  EXPECT_EQ(env_.host().last("showAlert").args.at(2), "ログアウトしました");

  modal->clickCloseBtn(nullptr);
  EXPECT_FALSE(home->isGamePaused()) << "the delegate resumes";
  googlePlayGameServicesSignInCompleted(0, 1);
  // Reads visibility alone, leaving out the enabled state that shows() would also demand. The late
  // success would have swapped the two menus if the popup were still listening.
  EXPECT_TRUE(modal->getLoginMenu()->isVisible()) << "a late answer is not seen by a closed popup";
  EXPECT_FALSE(modal->getLogoutMenu()->isVisible());
}

TEST_F(ScreenshotShare, AGameServicesPopupOpenedSignedInShowsLogout) {
  // No sign-in answer is delivered in this test, so the logout button can only come from the state
  // found on opening.
  env_.host().setSignedIn(true);
  GameLayer* home = runHome();
  home->showGoogleGameModal();
  seconds(0.5);
  GoogleGameModal* modal = findType<GoogleGameModal>(home);
  ASSERT_NE(modal, nullptr);
  EXPECT_FALSE(shows(modal->getLoginMenu()));
  EXPECT_TRUE(shows(modal->getLogoutMenu()));
  shoot(home, "game_services_signed_in.png");
}

}  // namespace
