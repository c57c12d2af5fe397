// The house's layering rules, checked over the source tree: one table of rules, each a folder, the
// files in it that are exempt, and the text no file may contain once its comments are removed.
// A small tree written by the test breaks every rule once, so each rule is seen to fire.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An #include of any SDL header (SDL.h, SDL_image.h, SDL2/SDL_ttf.h, ...).
constexpr const char* kIncludesSdl = R"(^\s*#\s*include\s*[<"](SDL2/)?SDL[^>"]*[>"])";

struct Rule {
  const char* name;
  /// Files whose path (relative to the root, '/' separated) matches are checked...
  const char* files;
  /// ...unless it matches this too ("" exempts nothing).
  const char* exempt;
  /// What a checked file must not contain, outside its comments (one line at a time).
  const char* forbidden;
};

const std::vector<Rule> kRules = {
    {"the engine's core includes no SDL header", R"(^engine/core/.*\.(h|cpp)$)", "", kIncludesSdl},
    {"the game includes no SDL header", R"(^game/.*\.(h|cpp)$)", "", kIncludesSdl},
    {"the game includes nothing of desktop/", R"(^game/.*\.(h|cpp)$)", "",
     R"(^\s*#\s*include\s*[<"](\.\./)*desktop/)"},
    {"a public engine header names no SDL type or header", R"(^engine/[^/]+/include/engine/.*\.h$)", "",
     R"(\b_?(SDL|TTF|Mix|IMG)_[A-Za-z]\w*|^\s*#\s*include\s*[<"](SDL2/)?SDL)"},
    {"only the home screen includes home/GameLayer.h", R"(^game/.*\.(h|cpp)$)", R"(^game/home/)",
     R"(^\s*#\s*include\s*[<"](\.\./)*(home/)?GameLayer\.h[>"])"},
    {"no hand-written release() outside the engine's reference counting",
     R"(^(engine|game|desktop)/.*\.(h|cpp)$)",
     R"(^engine/core/(include/engine/(ref|create)\.h|src/ref\.cpp)$)", R"((->|\.)\s*release\s*\(\s*\))"},
};

/// `text` with its // and /* */ comments blanked (line breaks kept, so line numbers stay).
std::string withoutComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool block = false, line = false, quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\n') {
      line = false;
      quoted = false;
      out += c;
    } else if (block) {
      if (c == '*' && next == '/') {
        block = false;
        ++i;
      }
    } else if (line) {
      // dropped
    } else if (quoted) {
      out += c;
      if (c == '\\' && next != '\n' && next != '\0') {
        out += next;
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '/' && next == '/') {
      line = true;
    } else if (c == '/' && next == '*') {
      block = true;
      ++i;
    } else {
      if (c == '"') quoted = true;
      out += c;
    }
  }
  return out;
}

struct Finding {
  std::string file;
  int line;
  bool operator==(const Finding&) const = default;
};

struct Scan {
  std::map<std::string, std::vector<Finding>> byRule;
  std::map<std::string, int> filesChecked;
};

/// Applies every rule to every file under `root` (build folders and hidden ones skipped).
Scan scan(const fs::path& root) {
  Scan result;
  std::vector<std::pair<std::string, fs::path>> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file())
      files.emplace_back(fs::relative(it->path(), root).generic_string(), it->path());
  }
  for (const Rule& rule : kRules) {
    const std::regex filesRe(rule.files), forbiddenRe(rule.forbidden);
    const std::string exempt = rule.exempt;
    const std::regex exemptRe(exempt.empty() ? "$^" : exempt);
    auto& findings = result.byRule[rule.name];
    int& checked = result.filesChecked[rule.name];
    for (const auto& [relative, path] : files) {
      if (!std::regex_search(relative, filesRe) || std::regex_search(relative, exemptRe)) continue;
      ++checked;
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::istringstream lines(withoutComments(text.str()));
      std::string lineText;
      for (int n = 1; std::getline(lines, lineText); ++n) {
        if (std::regex_search(lineText, forbiddenRe)) findings.push_back({relative, n});
      }
    }
  }
  return result;
}

std::string describe(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += "  " + f.file + ":" + std::to_string(f.line) + "\n";
  return text;
}

class HouseRulesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tolpi-house-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  fs::path root_;
};

}  // namespace

TEST_F(HouseRulesFixture, EachRuleFiresOnTheFileThatBreaksItAndOnNoOther) {
  // One file breaking each rule, on a line after some harmless text...
  write("engine/core/src/clock.cpp", "#include \"engine/seams.h\"\n#include <SDL.h>\n");
  write("game/sound/Player.cpp", "#include <string>\n  #  include <SDL2/SDL_mixer.h>\n");
  write("game/share/Share.cpp", "#include \"host/Host.h\"\n#include \"desktop/desktop_host.h\"\n");
  write("engine/media/include/engine/picture.h", "#pragma once\nstruct SDL_Texture;\n");
  write("game/shop/ShopLayer.cpp", "#include \"ui/Kit.h\"\n#include \"home/GameLayer.h\"\n");
  write("game/shop/ShopRow.cpp", "auto* row = new ShopRow;\nif (!row->init()) row->release();\n");
  // ...and files the rules must leave alone: the backend, the home screen, and rules only named
  // in comments or texts.
  write("engine/media/src/picture.cpp", "#include <SDL.h>\nSDL_Texture* t = nullptr;\n");
  write("engine/media/include/engine/fine.h",
        "// Backed by SDL_Texture, which no one outside sees.\n/* #include <SDL.h> */\nstruct GpuTexture;\n");
  write("game/home/GameLayerFever.cpp", "#include \"home/GameLayer.h\"\n");
  write("game/app/Entry.cpp", "// #include \"desktop/runner.h\"\nconst char* k = \"home/GameLayer.h\";\n");
  write("desktop/src/runner.cpp", "#include <SDL.h>\n#include \"home/GameLayer.h\"\n");
  write("engine/core/src/ref.cpp", "void Ref::release() {}\nvoid drain(Ref* r) { r->release(); }\n");
  write("game/ui/Popup.cpp",
        "// a->release() is left to RefPtr\nreturn autoreleased(p);\np->autorelease();\n");

  const Scan s = scan(root_);
  const std::map<std::string, std::vector<Finding>> expected = {
      {kRules[0].name, {{"engine/core/src/clock.cpp", 2}}},
      {kRules[1].name, {{"game/sound/Player.cpp", 2}}},
      {kRules[2].name, {{"game/share/Share.cpp", 2}}},
      {kRules[3].name, {{"engine/media/include/engine/picture.h", 2}}},
      {kRules[4].name, {{"game/shop/ShopLayer.cpp", 2}}},
      {kRules[5].name, {{"game/shop/ShopRow.cpp", 2}}},
  };
  ASSERT_EQ(s.byRule.size(), kRules.size());
  for (const auto& [rule, findings] : s.byRule) {
    EXPECT_EQ(findings, expected.at(rule)) << rule << ":\n" << describe(findings);
  }
}

TEST(HouseRules, TheSourceTreeKeepsEveryRule) {
  const Scan s = scan(TOLPI_SOURCE_DIR);
  for (const Rule& rule : kRules) {
    // A rule that reads nothing proves nothing: each covers a good part of the tree.
    EXPECT_GE(s.filesChecked.at(rule.name), 5) << rule.name << ": its file pattern matches almost nothing";
    EXPECT_TRUE(s.byRule.at(rule.name).empty()) << rule.name << ", broken by:\n"
                                                << describe(s.byRule.at(rule.name));
  }
}
