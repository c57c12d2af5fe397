// A creature's life end to end: the real `tolpi` binary, headless, from a player's saved game a
// little short of a rank's end. Strokes feed the creature over the end: at rank 1 the evolution
// cut-in, its flash and rank 2's stage follow, with the rank saved as reached; at rank 7 the life
// choice, answered 1 ("皆からの祝福") or 2 (not a button: "自由と希望" as any other answer), leads to
// rank 8 or 11; rank 8's end is death of old age and the result screen. Foods are made harmless
// (an asset folder whose foods never kill) and the last fever is set to the start, so no cut-in
// or turtle takes a tap meant for the evolution.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::readAll;
using e2e::savedInt;
using e2e::replaced;
using e2e::setSaved;
using e2e::savedTrue;
using e2e::firstLayerType;

constexpr const char* kStart = "1767225600";

// Strokes across the band from `from` s, one a second; then taps beside the band every half
// second until `tapsUntil` s (the cut-in's pages and its flash), one more at `resumeAt` s (the
// tap that resumes) and, with `closeTutorial`, two on the close button a tutorial has.
std::string feedAndTapThrough(int from, int strokes, double tapsUntil, double resumeAt, bool closeTutorial = true) {
  std::ostringstream s;
  const int ys[] = {420, 500, 580, 660, 740, 820};
  for (int i = 0; i < strokes; ++i) {
    const bool right = i % 2 == 0;
    s << from + i << " swipe " << (right ? 20 : 620) << " " << ys[i % 6] << " " << (right ? 620 : 20) << " "
      << ys[i % 6] << " 0.8\n";
  }
  for (double t = from + strokes; t < tapsUntil; t += 0.5) s << t << " tap 600 300\n";
  s << resumeAt << " tap 600 300\n";
  if (closeTutorial) s << resumeAt + 1 << " tap 320 324\n" << resumeAt + 2 << " tap 320 324\n";
  return s.str();
}

class GrowthPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "img_cutin_7_3-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-growth-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    data_ = dir_ / "data";
    assets_ = harmlessFoods();
    // A first launch writes the saved game (story skipped, first tutorial closed).
    std::ofstream(dir_ / "first.txt") << "4.8 tap 540 160\n8.0 tap 320 324\n";
    ASSERT_EQ(run({"--headless", "--assets", assets_.string(), "--data-dir", data_.string(), "--seconds", "9",
                   "--start-time", kStart, "--script", (dir_ / "first.txt").string()}),
              0)
        << err_;
    // The last fever began at the start: no turtle within the hour.
    const fs::path settings = data_ / "settings.plist";
    std::string text = readAll(settings);
    const std::size_t end = text.rfind("</dict>");
    ASSERT_NE(end, std::string::npos) << text;
    text.insert(end, std::string("\t<key>last_fever_time</key>\n\t<integer>") + kStart + "</integer>\n");
    std::ofstream(settings) << text;
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  // The generated assets, linked, with foods that never kill.
  fs::path harmlessFoods() {
    const fs::path master = fs::path(TOLPI_ASSETS_DIR) / "master_data";
    const std::regex freq("(<key>death_freq_(?:before|after)</key>\\s*<string>)\\d+(</string>)");
    return e2e::assetsWithMaster(dir_ / "assets", TOLPI_ASSETS_DIR, "foods.plist",
                                 replaced(readAll(master / "foods.plist"), freq, "0"));
  }

  // The saved game moved to `level` with `weight`.
  void savedAt(int level, int weight) {
    const fs::path game = data_ / "game_data";
    std::string status = readAll(game);
    status = setSaved(status, "current_level", std::to_string(level));
    status = setSaved(status, "current_weight", std::to_string(weight));
    std::ofstream(game) << status;
  }

  int play(const std::string& script, const char* seconds, const std::string& shot = "") {
    std::ofstream(dir_ / "play.txt") << script;
    std::vector<std::string> args{"--headless", "--assets", assets_.string(), "--data-dir", data_.string(),
                                  "--seed", "5", "--start-time", kStart, "--seconds", seconds,
                                  "--script", (dir_ / "play.txt").string(),
                                  "--dump-tree", (dir_ / "end.json").string()};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", (dir_ / shot).string()});
    return run(args);
  }

  int run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TOLPI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path errFile = dir_ / "stderr.txt";
    const int code = e2e::runProgram(argv, {}, errFile);
    err_ = readAll(errFile);
    return code;
  }

  json tree(const std::string& name) const { return json::parse(readAll(dir_ / name)); }

  fs::path dir_, data_, assets_;
  std::string err_;
};

TEST_F(GrowthPlay, FeedingPastRankOnesEndShowsTheCutInTheFlashAndRankTwosStage) {
  savedAt(1, 835);  // rank 2 begins at 840
  std::ostringstream script;
  script << feedAndTapThrough(1, 3, 7, 15);
  // The cut-in is on by the 4th second (the first stroke's first food ends the rank); taps every
  // half second move its pages on, then the flash; the creature's flash follows for 4.2 s and the
  // congratulation waits for the tap at 15 s.
  script << "4.2 tree " << (dir_ / "cutin.json").string() << "\n";
  const std::string shots = std::string(TOLPI_BINARY_DIR) + "/test-shots/";
  fs::create_directories(shots);
  for (double t = 4.0; t <= 19; t += 0.5) {
    script << t << " tree " << (dir_ / ("t" + std::to_string(static_cast<int>(t * 100)) + ".json")).string() << "\n";
  }
  for (double t = 5.0; t <= 6.0; t += 0.25) {
    script << t << " screenshot " << shots << "growth_e2e_flash_" << static_cast<int>(t * 100) << ".png\n";
  }
  script << "4.3 screenshot " << shots << "growth_e2e_cutin.png\n"
         << "12 screenshot " << shots << "growth_e2e_text_box.png\n"
         << "19 screenshot " << shots << "growth_e2e_rank2.png\n";
  ASSERT_EQ(play(script.str(), "20", "rank2.png"), 0) << err_;

  EXPECT_TRUE(e2e::treeHas(tree("cutin.json"), "type", "LevelUpLayer")) << "the evolution cut-in";
  bool flash = false, textBox = false;
  for (double t = 4.0; t <= 19; t += 0.5) {
    const json at = tree("t" + std::to_string(static_cast<int>(t * 100)) + ".json");
    flash |= e2e::treeHas(at, "image", "whiteout-hd.png");
    textBox |= e2e::treeHas(at, "image", "home_bg_cutin_textbox-hd.png");
  }
  EXPECT_TRUE(flash) << "the white flash after the last page";
  EXPECT_TRUE(textBox) << "the congratulation after the creature's flash";
  const json end = tree("end.json");
  EXPECT_EQ(firstLayerType(end), "GameLayer");
  EXPECT_FALSE(e2e::treeHas(end, "type", "LevelUpLayer")) << "a tap resumed the game";
  EXPECT_TRUE(e2e::treeHas(end, "image", "home_bg_2-hd.png")) << "rank 2's stage";
  EXPECT_EQ(savedInt(readAll(data_ / "game_data"), "current_level"), 2);
  EXPECT_TRUE(savedTrue(readAll(data_ / "tolpi_list_data"), "tolpi_id_2")) << "rank 2 saved as reached";

  // The picture is rank 2's stage where nothing else stands (below the band, above the menu).
  SDL_Surface* shot = IMG_Load((dir_ / "rank2.png").c_str());
  SDL_Surface* stage = IMG_Load((fs::path(TOLPI_ASSETS_DIR) / "home_bg_2-hd.png").c_str());
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(stage, nullptr);
  const int total = 4 * 2;
  const int matching = e2e::stagePixelsMatching(shot, stage, {15, 160, 480, 625}, {260, 300}, 6);
  EXPECT_GE(matching, total - 2) << matching << " of " << total << " stage pixels";
  SDL_FreeSurface(shot);
  SDL_FreeSurface(stage);
}

TEST_F(GrowthPlay, RankOnesStageAndTheCutInsPicturesAreUnloadedOnceRankTwosHomeShows) {
  savedAt(1, 835);
  std::ostringstream script;
  script << feedAndTapThrough(1, 3, 7, 15);
  // Every picture taken draws a frame, and each drawn frame looks for pictures gone unused.
  for (int t = 18; t <= 24; t += 2) script << t << " screenshot " << (dir_ / ("late" + std::to_string(t) + ".png")).string() << "\n";
  std::ofstream(dir_ / "play.txt") << script.str();
  ASSERT_EQ(run({"--headless", "--assets", assets_.string(), "--data-dir", data_.string(), "--seed", "5",
                 "--start-time", kStart, "--seconds", "25", "--script", (dir_ / "play.txt").string(),
                 "--verbose", "--screenshot", (dir_ / "rank2.png").string()}),
            0)
      << err_;
  EXPECT_EQ(savedInt(readAll(data_ / "game_data"), "current_level"), 2);
  for (const char* gone : {"home_bg_1-hd.png", "img_cutin_1_1-hd.png", "img_cutin_1_3-hd.png"}) {
    EXPECT_NE(err_.find(std::string("unloading ") + gone), std::string::npos) << gone << " in:\n" << err_;
  }
  EXPECT_EQ(err_.find("unloading home_bg_2-hd.png"), std::string::npos) << "rank 2's stage is on screen";
  // And rank 2's home still draws its stage after the unloads.
  SDL_Surface* shot = IMG_Load((dir_ / "rank2.png").c_str());
  SDL_Surface* stage = IMG_Load((fs::path(TOLPI_ASSETS_DIR) / "home_bg_2-hd.png").c_str());
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(stage, nullptr);
  EXPECT_GE(e2e::stagePixelsMatching(shot, stage, {15, 160, 480, 625}, {260, 300}, 6), 4 * 2 - 2);
  SDL_FreeSurface(shot);
  SDL_FreeSurface(stage);
}

TEST_F(GrowthPlay, RankSevensEndAnsweredOneReachesRankEightAndAnsweredTwoRankEleven) {
  struct Case {
    int answer;
    int level;
  };
  for (const Case& c : {Case{1, 8}, Case{2, 11}}) {
    SCOPED_TRACE("answered " + std::to_string(c.answer));
    savedAt(7, 160000 - 5);  // rank 7 ends where rank 8 begins
    std::ostringstream script;
        script << "0.5 answer alert " << c.answer << "\n" << feedAndTapThrough(1, 3, 7, 24);
    const std::string shots = std::string(TOLPI_BINARY_DIR) + "/test-shots/";
    script << "27 screenshot " << shots << "growth_e2e_life_" << c.level << ".png\n";
    ASSERT_EQ(play(script.str(), "28"), 0) << err_;
    EXPECT_NE(err_.find("alert tag 7"), std::string::npos) << "the life choice was asked";
    EXPECT_EQ(savedInt(readAll(data_ / "game_data"), "current_level"), c.level);
    const json end = tree("end.json");
    EXPECT_TRUE(e2e::treeHas(end, "image", "home_bg_" + std::to_string(c.level) + "-hd.png"));
    EXPECT_FALSE(e2e::treeHas(end, "type", "LevelUpLayer"));
  }
}

TEST_F(GrowthPlay, RankEightsEndIsDeathOfOldAgeAndTheResultScreen) {
  savedAt(8, 320000 - 5);  // rank 8 ends in old age
  std::ostringstream script;
  script << feedAndTapThrough(1, 3, 4, 8, false);  // the tap at 8 s opens the result
  ASSERT_EQ(play(script.str(), "10"), 0) << err_;
  EXPECT_EQ(firstLayerType(tree("end.json")), "DeathLayer");
  EXPECT_TRUE(savedTrue(readAll(data_ / "death_list_data"), "death_id_301")) << "old age recorded";
  const std::string game = readAll(data_ / "game_data");
  EXPECT_EQ(savedInt(game, "current_level"), 1) << "the next generation";
  EXPECT_EQ(savedInt(game, "current_generation"), 2);
}

}  // namespace
