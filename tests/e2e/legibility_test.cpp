// Legibility of the first minutes, measured on the real binary's screenshots: every text of the
// story and of the home screen's status bar against what its glyphs stand on (WCAG's 4.5:1 for
// body text), the rank name's size in its 80 units, and foods, the creature and the rising
// weight label kept inside the screen. Pictures go to <build>/test-shots/legibility/.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/contrast.h"
#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kBodyTextContrast = 4.5;  // WCAG 2 AA for body text
// The story's scrolling text is read in the band where the mask is clear: rows 240 to 720 of
// the 960-high picture, which sits 88 units above the bottom of the screen.
constexpr double kStoryBandBottom = 88 + 960 - 720, kStoryBandTop = 88 + 960 - 240;

const fs::path kShots = fs::path(TOLPI_BINARY_DIR) / "test-shots" / "legibility";

struct Found {
  json node;
  e2e::Box box;
};

/// Visible nodes (every ancestor visible, own opacity at least `minOpacity`) that `pick` accepts.
void collect(const json& n, const std::function<bool(const json&)>& pick, std::vector<Found>& out,
             int minOpacity = 200) {
  if (!n.value("visible", true)) return;
  if (n.contains("bounds") && n.value("opacity", 255) >= minOpacity && pick(n)) {
    const auto& b = n["bounds"];
    out.push_back({n, {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()}});
  }
  if (n.contains("children"))
    for (const auto& c : n["children"]) collect(c, pick, out, minOpacity);
}

e2e::Rgb colourOf(const json& label) {
  std::istringstream in(label.value("color", "255 255 255"));
  e2e::Rgb c{};
  in >> c.r >> c.g >> c.b;
  return c;
}

bool isLabel(const json& n) { return n.value("type", "") == "LabelTTF"; }

class Legibility : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-legible-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(kShots);
  }
  void TearDown() override {
    for (SDL_Surface* s : loaded_) SDL_FreeSurface(s);
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  /// Runs the game headless on `data` with `script` (lines; "SHOT name" at a time takes a
  /// picture into the shots folder and a tree beside it).
  void play(const fs::path& data, const std::string& script, double seconds) {
    const std::string text = std::regex_replace(
        script, std::regex("(\\S+) SHOT (\\S+)"),
        "$1 screenshot " + (kShots / "$2.png").string() + "\n$1 tree " + (dir_ / "$2.json").string());
    std::ofstream(dir_ / "script.txt") << text;
    std::vector<std::string> argv{TOLPI_BINARY, "--headless", "--data-dir", data.string(), "--seed", "5",
                                  "--start-time", "1767225600", "--seconds", std::to_string(seconds),
                                  "--script", (dir_ / "script.txt").string()};
    ASSERT_EQ(e2e::runProgram(argv, {}, dir_ / "stderr.txt"), 0) << e2e::readAll(dir_ / "stderr.txt");
  }

  json tree(const std::string& name) { return json::parse(e2e::readAll(dir_ / (name + ".json"))); }
  SDL_Surface* shot(const std::string& name) {
    SDL_Surface* s = IMG_Load((kShots / (name + ".png")).c_str());
    if (s) loaded_.push_back(s);
    return s;
  }

  /// A data folder past the story and the first tutorial.
  fs::path playedFolder() {
    const fs::path data = dir_ / "played";
    play(data, "4.8 tap 540 160\n8.0 tap 320 324\n", 9);
    return data;
  }

  void expectReadable(const std::string& shotName, const Found& text, e2e::Rgb colour, const std::string& what) {
    SDL_Surface* s = shot(shotName);
    ASSERT_NE(s, nullptr) << shotName;
    const e2e::TextContrast c = e2e::measureText(s, text.box, colour);
    EXPECT_GE(c.ratio, kBodyTextContrast)
        << what << " in " << shotName << ".png: " << c.textPixels << " pixels of its colour, contrast " << c.ratio;
  }

  fs::path dir_;
  std::vector<SDL_Surface*> loaded_;
};

TEST(ContrastMeasure, TellsReadableFromUnreadableText) {
  struct Case {
    e2e::Rgb text, background;
    double low, high;
  };
  const Case cases[] = {{{255, 255, 255}, {0, 0, 0}, 20.9, 21.1},
                        {{255, 255, 255}, {240, 220, 170}, 1.0, 1.5},  // "skip" on sand
                        {{99, 37, 0}, {255, 250, 236}, 10, 14},
                        {{255, 255, 255}, {255, 255, 255}, 1, 1}};  // no text to be seen
  for (const Case& c : cases) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.background.r, c.background.g, c.background.b));
    const SDL_Rect bar{10, 15, 40, 10};  // a thick stroke of "text"
    SDL_FillRect(s, &bar, SDL_MapRGB(s->format, c.text.r, c.text.g, c.text.b));
    const e2e::TextContrast m = e2e::measureText(s, {0, 0, 60, 40}, c.text);
    EXPECT_GE(m.ratio, c.low);
    EXPECT_LE(m.ratio, c.high);
    SDL_FreeSurface(s);
  }
}

TEST_F(Legibility, StoryTextAndSkipReadOnEveryPicture) {
  // The story begins when the splash ends (about 3.1 s); each picture then takes its turn.
  const double times[] = {4, 6.5, 7.3, 8.0, 8.7, 9.4, 14, 22, 32, 44};
  std::string script;
  for (double t : times) script += std::to_string(t) + " SHOT story_" + std::to_string(int(t * 10)) + "\n";
  play(dir_ / "fresh", script, 45);
  int textsRead = 0;
  for (double t : times) {
    const std::string name = "story_" + std::to_string(int(t * 10));
    const json scene = tree(name);
    std::vector<Found> skip, text;
    collect(scene, [](const json& n) { return isLabel(n) && n.value("text", "") == "skip"; }, skip);
    ASSERT_EQ(skip.size(), 1u) << name;
    expectReadable(name, skip[0], colourOf(skip[0].node), "\"skip\"");
    collect(scene, [](const json& n) { return n.value("image", "") == "story_text-hd.png"; }, text);
    if (text.empty()) continue;
    Found band = text[0];
    band.box.y0 = std::max(band.box.y0, kStoryBandBottom);
    band.box.y1 = std::min(band.box.y1, kStoryBandTop);
    if (band.box.y1 - band.box.y0 < 100) continue;
    expectReadable(name, band, {255, 255, 255}, "the story text");
    ++textsRead;
  }
  EXPECT_GE(textsRead, 3) << "the text scrolled through the band";
}

TEST_F(Legibility, StatusBarReadsOnEveryStage) {
  const fs::path played = playedFolder();
  const std::string saved = e2e::readAll(played / "game_data");
  ASSERT_FALSE(saved.empty());
  // A weight inside each rank, so the stage is that rank's.
  const std::pair<int, int> ranks[] = {{1, 15}, {2, 900}, {3, 2000}, {4, 5000}, {5, 13000},
                                       {6, 60000}, {7, 100000}, {8, 170000}, {11, 170000}};
  for (const auto& [rank, weight] : ranks) {
    SCOPED_TRACE(rank);
    const fs::path data = dir_ / ("rank" + std::to_string(rank));
    fs::copy(played, data, fs::copy_options::recursive);
    auto set = [](std::string s, const std::string& key, int value) {
      std::smatch m;
      EXPECT_TRUE(std::regex_search(s, m, std::regex("<key>" + key + "</key>\\s*<string>([^<]*)"))) << key;
      return s.replace(m.position(1), m.length(1), std::to_string(value));
    };
    std::string game = set(set(saved, "current_level", rank), "max_level", rank);
    game = set(set(set(game, "current_weight", weight), "max_weight", weight), "current_mp", 12345);
    std::ofstream(data / "game_data", std::ios::trunc) << game;
    const std::string name = "home_rank_" + std::to_string(rank);
    play(data, "4 SHOT " + name + "\n", 4.1);

    const json scene = tree(name);
    std::vector<Found> stage;
    collect(scene, [&](const json& n) { return n.value("image", "") == "home_bg_" + std::to_string(rank) + "-hd.png"; },
            stage);
    EXPECT_EQ(stage.size(), 1u) << "the stage of rank " << rank;
    std::vector<Found> labels;
    std::function<void(const json&)> inStatus = [&](const json& n) {
      if (n.value("type", "") == "StatusLayer") {
        collect(n, isLabel, labels);
        return;
      }
      if (n.contains("children"))
        for (const auto& c : n["children"]) inStatus(c);
    };
    inStatus(scene);
    ASSERT_EQ(labels.size(), 4u) << "rank, generation, weight and MP";
    for (const Found& l : labels) expectReadable(name, l, colourOf(l.node), "\"" + l.node.value("text", "") + "\"");
    // The rank name: the first label, within its 80 units and not shrunk to a few pixels.
    const Found& rankName = labels[0];
    EXPECT_LE(rankName.box.x1 - rankName.box.x0, 80.5) << rankName.node.value("text", "");
    EXPECT_GE(std::stoi(rankName.node.value("fontSize", "0")), 16) << rankName.node.value("text", "");
  }
}

}  // namespace

namespace {

TEST_F(Legibility, FoodsAndRisingGainsStayInsideTheScreen) {
  const fs::path data = playedFolder();
  std::string script;
  const int ys[] = {380, 460, 540, 620, 700, 780};
  for (int i = 0; i < 40; ++i) {
    const bool right = i % 2 == 0;
    script += std::to_string(1 + i) + " swipe " + (right ? "5 " : "635 ") + std::to_string(ys[i % 6]) +
              (right ? " 635 " : " 5 ") + std::to_string(ys[i % 6]) + " 0.8\n";
    for (double part : {0.5, 0.9}) script += std::to_string(1 + i + part) + " SHOT inside_" + std::to_string(i) +
                                              (part < 0.7 ? "a" : "b") + "\n";
  }
  play(data, script, 42);
  int foods = 0, gains = 0;
  for (int i = 0; i < 40; ++i) {
    for (const char* part : {"a", "b"}) {
      const std::string name = "inside_" + std::to_string(i) + part;
      std::vector<Found> found;
      collect(tree(name),
              [](const json& n) {
                const std::string image = n.value("image", "");
                return image.rfind("home_img_food_", 0) == 0 ||
                       (isLabel(n) && n.value("text", "").find("kg") != std::string::npos &&
                        n.value("text", "")[0] == '+');
              },
              found, 1);
      for (const Found& f : found) {
        const bool food = f.node.contains("image");
        (food ? foods : gains)++;
        if (!food && f.node.value("opacity", 0) == 255) expectReadable(name, f, colourOf(f.node), "the weight gain");
        EXPECT_GE(f.box.x0, -0.5) << name << " " << f.node.dump();
        EXPECT_LE(f.box.x1, 640.5) << name << " " << f.node.dump();
        EXPECT_LE(f.box.y1, 1136 - 88) << name << " " << f.node.dump();
      }
    }
  }
  EXPECT_GT(foods, 100) << "foods were on the screen";
  EXPECT_GT(gains, 5) << "gains rose";
}

}  // namespace
