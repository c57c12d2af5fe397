// The settings screen over a root scene, on the game's built assets: the switches show and store
// the flags, sound off silences every cue until it is switched on again, each link row opens its
// address through the host, and the credits and licence screens come and go.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/renderer.h"
#include "engine/settings.h"
#include "engine/tree_dump.h"
#include "game/support/ScreenFixture.h"
#include "host/AppConfig.h"
#include "save/UserDefaultManager.h"
#include "settings/ConfigLayer.h"
#include "settings/CreditLayer.h"
#include "settings/LicenseLayer.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

namespace {

using engine::Director;

// Runs the settings screen on a real scene stack and works it by taps in world space, by the back
// key or by calling a row directly. Results are read from four places: the switch nodes, the
// settings reloaded from disk, the audio counters and the log of calls to the host. Scene changes
// take effect on a step, so a push, a pop or a back key is followed by one before the stack is
// looked at. SetUp() puts a test configuration in front of the game's assets and reloads it, and
// individual tests replace it later.
class SettingsScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The licence index stands for the generated assets as a whole: without it the test is
    // skipped, not failed.
    if (!std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/" + LicenseLayer::kIndexFile))
      GTEST_SKIP() << "the game's assets are not generated in " << TOLPI_ASSETS_DIR;
    // A configuration of our own first, then the game's assets.
    std::filesystem::create_directories(env_.path("config"));
    writeConfig(R"({"links": {"store": "https://store.test/tolpi", "twitter": "https://social.test/tolpi",
                              "terms": "https://pages.test/terms"}})");
    // The test's own folder is searched before the assets, so its configuration wins over one of
    // the same name there. The reload has to follow, or the values read earlier would stay in use.
    engine::FileUtils::instance().setSearchPaths({env_.dir(), TOLPI_ASSETS_DIR});
    AppConfig::get().reload();
  }
  // The temporary stream is closed at the end of the statement, so a reload on the next line reads
  // the complete text. Each call replaces the whole file, and a key left out of the new text is
  // gone.
  void writeConfig(const std::string& json) { std::ofstream(env_.path(AppConfig::kFileName)) << json; }

  // Pushes a new settings screen (as the status bar does) and lets the change apply.
  ConfigLayer* open() {
    engine::Scene* scene = ConfigLayer::scene();
    EXPECT_NE(scene, nullptr);
    Director::instance().pushScene(scene);
    steps(1);
    return topLayer<ConfigLayer>();
  }
  // Looks only at the first child of the top scene. The result is null for an empty stack, an
  // empty scene or a layer of another class, which is why the tests check it before use.
  template <class T>
  static T* topLayer() {
    engine::Scene* top = Director::instance().getTopScene();
    if (!top || top->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(top->getChildren().front().get());
  }
  // The centre of row `row` in world space (rows of 120 hang from the table's top).
  static engine::Vec2 rowCentre(const ConfigLayer* screen, std::size_t row) {
    const engine::TableView* table = screen->getTable();
    const float top = table->getPosition().y + table->getViewSize().height;
    return engine::Vec2(200, top - ConfigLayer::kRowSize.height * (row + 0.5f));
  }
  // Null when the row has no cell or its cell holds no menu, which is how the tests recognise a
  // row without a switch. The search ends at the first menu in the cell.
  static engine::MenuItemToggle* switchOf(const ConfigLayer* screen, std::size_t row) {
    engine::TableViewCell* cell = screen->getTable()->cellAtIndex(row);
    if (!cell) return nullptr;
    for (const auto& child : cell->getChildren()) {
      if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
        return dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(ConfigLayer::kSwitchTag));
      }
    }
    return nullptr;
  }
  // Taps the middle of a row's switch.
  static void tapSwitch(const ConfigLayer* screen, std::size_t row) {
    engine::MenuItemToggle* toggle = switchOf(screen, row);
    // A fatal check here only leaves this helper. The calling test goes on and fails at its own
    // checks.
    ASSERT_NE(toggle, nullptr);
    const engine::Rect box = toggle->getBoundingBox();
    // The bounding box is in the menu's space, so it is the toggle's parent, not the toggle, that
    // converts the point to world space.
    const engine::Vec2 centre =
        toggle->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    tap(centre);
    steps(1);
  }
  static std::size_t stackSize() { return Director::instance().getSceneStackSize(); }
  // Hands the key straight to the keypad; the scene it closes is gone only after the next step.
  static void backKey() { Director::instance().getKeypad().dispatchBackKey(); }
  // The flag as a new launch would read it from the data folder.
  static bool storedFlag(const char* key) {
    // Reloading drops the values held in memory, so the answer comes from disk. A missing key
    // reads as true: a false result proves that the flag was written, while a true one may also
    // mean it never was.
    engine::Settings::instance().reload();
    return engine::Settings::instance().getBool(key, true);
  }
};

TEST_F(SettingsScreen, TheSwitchesShowTheStoredFlagsWhenTheirRowsAreBuilt) {
  struct Case {
    const char* name;
    bool stored;  // whether the flags are written at all (a first run has none)
    bool sound, push;
  };
  const Case cases[] = {{"first run", false, true, true},
                        {"sound off", true, false, true},
                        {"push off", true, true, false},
                        {"both off", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Settings& store = engine::Settings::instance();
    // Both keys are removed first, so that a case starts from a first run and not from what the
    // previous one stored.
    store.remove("setting_sound");
    store.remove("setting_push");
    if (c.stored) {
      store.setBool("setting_sound", c.sound);
      store.setBool("setting_push", c.push);
    }
    ConfigLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(switchOf(screen, ConfigLayer::kRowSound), nullptr);
    ASSERT_NE(switchOf(screen, ConfigLayer::kRowPush), nullptr);
    // Index 0 is on and index 1 is off: in the case "sound off" the sound switch must show 1 and
    // the push switch 0.
    EXPECT_EQ(switchOf(screen, ConfigLayer::kRowSound)->getSelectedIndex(), c.sound ? 0u : 1u);
    EXPECT_EQ(switchOf(screen, ConfigLayer::kRowPush)->getSelectedIndex(), c.push ? 0u : 1u);
    // Relies on the order of the row constants, with the two switch rows ahead of the review row.
    for (std::size_t row = ConfigLayer::kRowReview; row < ConfigLayer::kRowCount; ++row) {
      EXPECT_EQ(switchOf(screen, row), nullptr) << "row " << row << " has no switch";
    }
    // The switches take their state when their rows are built, so the next case needs a new
    // screen.
    Director::instance().popScene();
    steps(1);
  }
}

TEST_F(SettingsScreen, RowsShowTheirTextsInTheGothicFontInsideTheRow) {
  const char* texts[] = {"BGM・SE",    "PUSH通知", "このアプリを評価する", "ライセンス",
                         "クレジット", "利用規約", "公式Twitter"};
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  // The count is checked first because the loop asks for each cell by index and needs all of them
  // to be built.
  ASSERT_EQ(screen->getTable()->getCellsInView().size(), std::size(texts)) << "all seven rows are in view";
  for (std::size_t row = 0; row < std::size(texts); ++row) {
    SCOPED_TRACE(row);
    engine::TableViewCell* cell = screen->getTable()->cellAtIndex(row);
    ASSERT_NE(cell, nullptr);
    engine::LabelTTF* label = nullptr;
    // Takes the first label in the cell; other children, such as the menu with the switch, are
    // passed over.
    for (const auto& child : cell->getChildren()) {
      if (!label) label = dynamic_cast<engine::LabelTTF*>(child.get());
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), texts[row]);
    EXPECT_EQ(label->getFontName(), ui::kGothicFont);
    const engine::Rect box = label->getBoundingBox();
    EXPECT_GT(box.size.height, 20) << "the text was drawn";
    EXPECT_GE(box.getMinY(), 0);
    EXPECT_LE(box.getMaxY(), ConfigLayer::kRowSize.height);
    // Clear of the switch in the switch rows, inside the row everywhere.
    EXPECT_LE(box.getMaxX(), row < 2 ? 450 : ConfigLayer::kRowSize.width);
  }
}

TEST_F(SettingsScreen, SwitchingSoundOffSilencesEveryCueUntilItIsSwitchedOnAgain) {
  engine::Audio& audio = engine::Audio::instance();
  // Music has to be playing beforehand, or the check that it stops would prove nothing.
  SoundManager::playBGMMain();
  ASSERT_TRUE(audio.isMusicPlaying());
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);

  tapSwitch(screen, ConfigLayer::kRowSound);
  EXPECT_EQ(switchOf(screen, ConfigLayer::kRowSound)->getSelectedIndex(), 1u);
  EXPECT_FALSE(audio.isMusicPlaying()) << "the music stops at once";
  EXPECT_FALSE(storedFlag("setting_sound")) << "stored at once";
  // Taken after the tap, so a sound made by the tap itself is not held against the cues below.
  const std::size_t effects = audio.effectsPlayed();
  SoundManager::playBGMMain();
  SoundManager::playBGMFever();
  SoundManager::playSEEat();
  SoundManager::playSEOK();
  SoundManager::playSEFailure();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(audio.effectsPlayed(), effects) << "no effect plays while sound is off";

  tapSwitch(screen, ConfigLayer::kRowSound);
  EXPECT_EQ(switchOf(screen, ConfigLayer::kRowSound)->getSelectedIndex(), 0u);
  EXPECT_TRUE(storedFlag("setting_sound"));
  EXPECT_TRUE(audio.isMusicPlaying()) << "switching on starts the main music at once";
  EXPECT_EQ(audio.currentMusic(), "sounds/bgm_main.mp3");
  SoundManager::playSEEat();
  // Still measured from the count taken while sound was off, so the tap that switched it on must
  // not have added an effect of its own.
  EXPECT_EQ(audio.effectsPlayed(), effects + 1);
}

TEST_F(SettingsScreen, ThePushSwitchStoresTheFlagAndLeavesTheSoundAlone) {
  SoundManager::playBGMMain();
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  tapSwitch(screen, ConfigLayer::kRowPush);
  EXPECT_FALSE(storedFlag("setting_push"));
  // This test never writes the sound flag, so a false here could only come from the push switch
  // touching the wrong key.
  EXPECT_TRUE(storedFlag("setting_sound"));
  EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());
  tapSwitch(screen, ConfigLayer::kRowPush);
  EXPECT_TRUE(storedFlag("setting_push"));
}

TEST_F(SettingsScreen, AKillRightAfterASwitchKeepsIt) {
  for (std::size_t row : {ConfigLayer::kRowSound, ConfigLayer::kRowPush}) {
    SCOPED_TRACE(row);
    const char* key = row == ConfigLayer::kRowSound ? "setting_sound" : "setting_push";
    ConfigLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    // The child gets a copy of the running game with the screen already open. What it changes in
    // memory never reaches the parent, so the parent can learn of the tap only through the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      tapSwitch(screen, row);
      ::kill(::getpid(), SIGKILL);  // no exit handler, no flush after the switch's own
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure the child ended by the signal. If kill() failed, the child would leave through
    // _exit() instead of running on into the rest of the tests, and this check would report it.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The parent's own switch was never tapped and its stored flag was not changed here, so a
    // false read from disk must be the child's write.
    EXPECT_FALSE(storedFlag(key)) << "the killed game's switch is on disk";
    Director::instance().popScene();
    steps(1);
  }
}

TEST_F(SettingsScreen, EachLinkRowOpensItsAddressThroughTheHost) {
  struct Case {
    std::size_t row;
    const char* url;
  };
  const Case cases[] = {{ConfigLayer::kRowReview, "https://store.test/tolpi"},
                        {ConfigLayer::kRowTerms, "https://pages.test/terms"},
                        {ConfigLayer::kRowTwitter, "https://social.test/tolpi"}};
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The log is emptied before each tap, so the count of one belongs to this row alone.
    env_.host().clear();
    tap(rowCentre(screen, c.row));
    steps(1);
    EXPECT_EQ(env_.host().count("openURL"), 1);
    EXPECT_TRUE(env_.host().called("openURL", {c.url})) << env_.host().log();
    EXPECT_EQ(topLayer<ConfigLayer>(), screen) << "a link leaves the screen as it is";
  }
  // The switch rows and their switches open nothing.
  env_.host().clear();
  // The tap lands at x 200, beside the switch, so it tests the row itself.
  tap(rowCentre(screen, ConfigLayer::kRowSound));
  steps(1);
  EXPECT_EQ(env_.host().count("openURL"), 0);
}

TEST_F(SettingsScreen, TheTermsPageLivesOnTheStaticHostUnlessSetAndIsNotOpenedWithoutEither) {
  writeConfig(R"({"static_host": "https://files.test/"})");
  AppConfig::get().reload();
  EXPECT_EQ(AppConfig::get().termsUrl(), "https://files.test/tolpi/html/terms/index.html");
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  screen->touchRow(ConfigLayer::kRowTerms);
  EXPECT_TRUE(env_.host().called("openURL", {"https://files.test/tolpi/html/terms/index.html"}));

  writeConfig("{}");
  AppConfig::get().reload();
  env_.host().clear();
  // The same screen is used after the reload, so the address has to be looked up at the touch and
  // not when the screen was built. With no host, joining the parts would leave just the relative
  // path.
  screen->touchRow(ConfigLayer::kRowTerms);
  EXPECT_EQ(env_.host().count("openURL"), 0) << "no address, nothing opened (not a relative path)";
}

TEST_F(SettingsScreen, EnteringHidesTheBannerAndCloseAndTheBackKeyReturnHome) {
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(env_.host().count("hideBannerAd"), 1);
  // The root scene and the settings make two; closing has to bring the stack back to the root
  // alone.
  ASSERT_EQ(stackSize(), 2u);
  backKey();
  steps(1);
  EXPECT_EQ(stackSize(), 1u) << "the back key closes the settings";

  screen = open();
  ASSERT_NE(screen, nullptr);
  engine::Menu* close = screen->getCloseMenu();
  ASSERT_NE(close, nullptr);
  const engine::Rect box = close->getChildren().front()->getBoundingBox();
  // The button's box is in its menu's space and is tapped without conversion, which hits the
  // button as long as the menu sits at the world's origin.
  tap(engine::Vec2(box.getMidX(), box.getMidY()));
  steps(1);
  EXPECT_EQ(stackSize(), 1u);
}

TEST_F(SettingsScreen, TheCreditsRowPushesTheCreditsAndItsBackAndTheBackKeyReturn) {
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    // Opening the settings makes an advertising call of its own. Emptying the log here leaves only
    // what the credits do.
    env_.host().clear();
    tap(rowCentre(screen, ConfigLayer::kRowCredit));
    // At 60 frames per second 30 steps are 0.5 s, well over the 12 frames of the move-in.
    steps(30);  // past the 0.2 s move-in
    auto* credits = topLayer<CreditLayer>();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(env_.host().count("hideBannerAd"), 0) << "the credits make no advertising call";
    // Searches the whole tree as text, so the picture may sit at any depth below the layer.
    EXPECT_NE(engine::nodeTreeToJson(credits).find(CreditLayer::kCreditImage), std::string::npos);
    if (byKey) {
      backKey();
    } else {
      const engine::Rect box = credits->getBackMenu()->getChildren().front()->getBoundingBox();
      tap(engine::Vec2(box.getMidX(), box.getMidY()));
    }
    steps(1);
    EXPECT_EQ(topLayer<ConfigLayer>(), screen);
    // Two scenes again: only the credits were removed, and the second round can tap the same
    // settings screen.
    EXPECT_EQ(stackSize(), 2u);
  }
}

TEST_F(SettingsScreen, TheLicenceRowShowsEveryShippedLicenceAndScrollsThroughThem) {
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  tap(rowCentre(screen, ConfigLayer::kRowLicense));
  steps(30);
  auto* licences = topLayer<LicenseLayer>();
  ASSERT_NE(licences, nullptr);
  EXPECT_EQ(env_.host().count("openURL"), 0) << "read in the game";
  const auto& lines = licences->getLines();
  std::vector<std::string> titles;
  bool ofl = false, zlib = false;
  for (const LicenseLayer::Line& line : lines) {
    if (line.title) titles.push_back(line.text);
    if (line.text.find("Open Font License") != std::string::npos) ofl = true;
    if (line.text.find("Jean-loup Gailly") != std::string::npos) zlib = true;
    EXPECT_EQ(line.text.find('\t'), std::string::npos);
  }
  // A lower limit, so the list may grow without a change here.
  EXPECT_GE(titles.size(), 10u);
  EXPECT_EQ(titles.front(), "DotGothic16 (フォント)");
  // The two phrases come from the licence texts themselves; titles alone would not set both flags.
  EXPECT_TRUE(ofl && zlib) << "the texts themselves are shown";
  // Every line fits the screen, and only the rows in view are built.
  engine::TableView* table = licences->getTable();
  const std::size_t built = table->getCellBuildCount();
  // The list is far longer than the screen, so a small number of built cells shows that rows out
  // of view were not created.
  EXPECT_LT(built, 80u) << "of " << lines.size() << " lines";
  for (engine::TableViewCell* cell : table->getCellsInView()) {
    auto* label = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(LicenseLayer::kLineTag));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->getBoundingBox().getMaxX(), Director::instance().getWinSize().width);
  }
  // The minimum offset shows the top of the list; adding 20000 to y moves the content up and
  // brings much later lines into view. The step lets the table build them.
  table->setContentOffset(table->minContainerOffset() + engine::Vec2(0, 20000));
  steps(1);
  EXPECT_GT(table->getCellBuildCount(), built) << "scrolling builds the rows that come into view";
  backKey();
  steps(1);
  EXPECT_EQ(topLayer<ConfigLayer>(), screen);
}

TEST_F(SettingsScreen, TheSwitchesDrawTheirStateOnTheSoftwareRenderer) {
  // Stored before the screen opens, because a switch reads its flag when its row is built and
  // would not follow a later change.
  engine::Settings::instance().setBool("setting_push", false);
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  renderer->renderFrame();
  EXPECT_TRUE(renderer->savePNG(shotPath("settings.png")));
  // Left part of each switch (x 465, 15 units in; its middle 20 below the row's): the green track
  // when on, the white knob when off.
  auto green = [](engine::Color4B c) { return c.g > c.r + 60 && c.g > c.b + 40; };
  // World y grows upwards and the picture's y downwards, hence 1136 minus the row's centre. Adding
  // 20 therefore moves down the picture.
  const int soundY = 1136 - static_cast<int>(rowCentre(screen, ConfigLayer::kRowSound).y);
  const int pushY = 1136 - static_cast<int>(rowCentre(screen, ConfigLayer::kRowPush).y);
  EXPECT_TRUE(green(renderer->pixelAt(465, soundY + 20))) << "sound on";
  EXPECT_FALSE(green(renderer->pixelAt(465, pushY + 20))) << "push off";
}

TEST_F(SettingsScreen, TheCreditsAndLicenceScreensDraw) {
  ConfigLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  for (std::size_t row : {ConfigLayer::kRowCredit, ConfigLayer::kRowLicense}) {
    tap(rowCentre(screen, row));
    // The screen must have stopped moving in before it is drawn, since a single pixel is compared
    // exactly below.
    steps(30);
    renderer->renderFrame();
    const bool credits = row == ConfigLayer::kRowCredit;
    EXPECT_TRUE(renderer->savePNG(shotPath(credits ? "credits.png" : "licences.png")));
    // Below the header: the credits' warm yellow or the list's light blue at the right margin.
    const engine::Color4B expected =
        credits ? engine::Color4B(252, 196, 75, 255) : PushedScreenLayer::kScreenColor;
    EXPECT_EQ(renderer->pixelAt(636, 1100), expected);
    // Returns to the settings, so that the tap of the next round meets its rows and not the screen
    // just drawn.
    backKey();
    steps(1);
  }
}

}  // namespace
