// ShareTextManager against a real HTTP server on loopback: the defaults, one fetch at launch, a
// valid document replacing all five texts, and every kind of refused document keeping them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/share/RemoteFixture.h"
#include "host/RemoteDocument.h"
#include "share/ShareTextFormat.h"
#include "share/ShareTextManager.h"

namespace {

// Drives the ShareTextManager singleton over HTTP: a test sets the route for kPath, lets the first
// sharedInstance() call or a later checkAPI() start the request, pumps until the answer is
// handled, and compares the five texts as one Texts value. The route or host has to be set before
// the instance is first obtained, because that call starts the fetch. Bodies come from document(),
// and most refused ones differ from a valid body in a single respect, so the reason for the
// refusal is known.
const std::string kPath = ShareTextManager::kDocumentPath;

struct Texts {
  std::string screenshot, dead, levelup, libDead, libTolpi;
  // Compares member by member, so one EXPECT_EQ notices a change in a single text.
  bool operator==(const Texts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Texts;
// without it a failure prints raw bytes.
void PrintTo(const Texts& t, std::ostream* os) {
  *os << "{" << t.screenshot << " | " << t.dead << " | " << t.levelup << " | " << t.libDead << " | "
      << t.libTolpi << "}";
}

// In a fresh test this call may itself create the manager and start its fetch. The getters must
// follow the field order of Texts: all are strings, so a swap would still compile.
Texts current() {
  auto* m = ShareTextManager::sharedInstance();
  return {m->getScreenshotShareText(), m->getDeadShareText(), m->getLevelUpShareText(),
          m->getLibDeadShareText(), m->getLibTolpiShareText()};
}

nlohmann::json document(const Texts& t) {
  return {{"screenshot", t.screenshot},
          {"dead", t.dead},
          {"levelup", t.levelup},
          {"lib_dead", t.libDead},
          {"lib_tolpi", t.libTolpi}};
}

// nested(2) gives "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

const Texts kRemoteA{"見て！100%%トルピ", "死因%s 体重%skg", "%sになった", "◆%s", "「%s」"};
// Differs from kRemoteA in all five texts, so even a partly applied document shows.
const Texts kRemoteB{"B screenshot", "B %s / %s", "B %s", "B %s", "B %s"};

class ShareTextManagerTest : public RemoteFixture {
 protected:
  // Serves `body` with `status`, asks again, and waits for the answer.
  void fetch(const std::string& body, int status = 200) {
    server_.setRoute(kPath, status, body);
    ShareTextManager::sharedInstance()->checkAPI();
    // A failed ASSERT here leaves this helper, not the test that called it.
    ASSERT_TRUE(pump());
  }
};

TEST_F(ShareTextManagerTest, DefaultsEndWithTheWebPageAndHoldTheirPlaceholders) {
  server_.setRoute(kPath, 404, "");
  // Copied before the pump, to be compared again once the 404 has been handled.
  const Texts t = current();
  const std::string page = " https://tolpi.test/%%E3%%83%%88";  // doubled so they stay literal
  EXPECT_EQ(
      t.screenshot,
      "いや、寄生虫いやぁあああー！！！ ３億匹の仲間はみな死んだ。無料育成ゲーム【トルピア】 #トルピ" + page);
  EXPECT_EQ(t.levelup, "トルピが%sに進化しました！\n無料育成ゲーム【トルピア】\n#トルピ" + page);
  EXPECT_EQ(t.libDead, "◆死因 %s 無料育成ゲーム【トルピア】 #トルピ" + page);
  EXPECT_EQ(t.libTolpi, "トルピが「%s」に進化したよ！ 無料育成ゲーム【トルピア】 #トルピ" + page);
  EXPECT_EQ(ShareTextFormat::placeholderCount(t.screenshot), 0);
  EXPECT_EQ(ShareTextFormat::placeholderCount(t.dead), 2);
  // fill() puts the arguments in by position, cause then weight, and turns each doubled percent
  // sign into a single one.
  EXPECT_EQ(
      ShareTextFormat::fill(t.dead, {"毒", "12.3"}),
      "がんばって育てたトルピが…\n＿人人 人人＿\n＞ 突然の死 ＜\n￣Y^Y^Y^Y￣\n死因: [毒]\n体重：12.3kg\n"
      "無料育成ゲーム【トルピア】\n#トルピ https://tolpi.test/%E3%83%88");
  ASSERT_TRUE(pump());
  EXPECT_EQ(current(), t) << "a 404 keeps the defaults";
}

TEST_F(ShareTextManagerTest, OneFetchAtLaunchAndAValidDocumentReplacesAllFive) {
  nlohmann::json doc = document(kRemoteA);
  // Three levels deep: the document, this object, the array. The refused case below has seven, the
  // document and six arrays.
  doc["other"] = {{"ignored", {1, 2}}};  // unknown keys and shallow nesting are fine
  server_.setRoute(kPath, 200, doc.dump());
  ShareTextManager::sharedInstance();
  ASSERT_TRUE(pump());
  EXPECT_EQ(server_.hits(kPath), 1);
  EXPECT_EQ(current(), kRemoteA);
  EXPECT_EQ(ShareTextFormat::fill(current().screenshot, {}), "見て！100%トルピ");
  ShareTextManager::sharedInstance();
  // Pumping again gives an unwanted second request the time to reach the hit counter.
  ASSERT_TRUE(pump());
  EXPECT_EQ(server_.hits(kPath), 1) << "the instance fetches once";
}

TEST_F(ShareTextManagerTest, RefusedDocumentsKeepTheTextsAsTheyWere) {
  // Starting from an accepted document tells "keeps the last texts" apart from "falls back to the
  // defaults".
  server_.setRoute(kPath, 200, document(kRemoteA).dump());
  ShareTextManager::sharedInstance();
  ASSERT_TRUE(pump());
  ASSERT_EQ(current(), kRemoteA);

  // Replaces or adds one key in an otherwise valid kRemoteB document, so that key alone can cause
  // the refusal.
  auto with = [](const char* key, nlohmann::json value) {
    nlohmann::json doc = document(kRemoteB);
    doc[key] = std::move(value);
    return doc.dump();
  };
  auto without = [](const char* key) {
    nlohmann::json doc = document(kRemoteB);
    doc.erase(key);
    return doc.dump();
  };
  struct Case {
    const char* name;
    std::string body;
    int status = 200;
  };
  // The 500 and 404 cases carry a valid body, so the status alone refuses them. The padding fills
  // kMaxBytes by itself, and the rest of the document takes the body past the limit. The NUL case
  // passes its length of 4, as the literal would otherwise end at "%s".
  const std::vector<Case> cases = {
      {"malformed", "{\"screenshot\": \"x\","},
      {"empty body", ""},
      {"an array", "[\"a\", \"b\"]"},
      {"a text", "\"トルピ\""},
      {"a number", "42"},
      {"null", "null"},
      {"server error with a valid body", document(kRemoteB).dump(), 500},
      {"not found with a valid body", document(kRemoteB).dump(), 404},
      {"key missing", without("lib_tolpi")},
      {"number instead of text", with("dead", 5)},
      {"null instead of text", with("levelup", nullptr)},
      {"array instead of text", with("screenshot", {"a"})},
      {"deeply nested", with("extra", nlohmann::json::parse(nested(6)))},
      {"very deeply nested", "{\"x\":" + nested(5000) + "}"},
      {"over-long body", with("padding", std::string(RemoteDocument::kMaxBytes, 'p'))},
      {"an extra %s", with("dead", "%s %s %s")},
      {"a missing %s", with("dead", "死因 %s")},
      {"%s in the screenshot text", with("screenshot", "%s")},
      {"%n", with("levelup", "%s%n")},
      {"huge width", with("levelup", "%2000000000s")},
      {"positional", with("levelup", "%1$s")},
      {"trailing %", with("lib_dead", "%s 100%")},
      {"%d", with("lib_tolpi", "%d")},
      {"%ls", with("lib_tolpi", "%ls")},
      {"too long", with("lib_dead", "%s" + std::string(ShareTextManager::kMaxTextBytes, 'a'))},
      {"a NUL byte", with("levelup", std::string("%s\0x", 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fetch(c.body, c.status);
    EXPECT_EQ(current(), kRemoteA);
  }
  fetch(document(kRemoteB).dump());
  EXPECT_EQ(current(), kRemoteB) << "a valid document is still taken after refused ones";
  // One hit for each case, plus the launch fetch and the final valid one: a refused answer is not
  // asked for again.
  EXPECT_EQ(server_.hits(kPath), static_cast<int>(cases.size()) + 2);
}

TEST_F(ShareTextManagerTest, LongestAcceptedTextAndPercentSigns) {
  Texts t = kRemoteB;
  // "%s" takes 2 bytes, so the text is exactly kMaxTextBytes long; the refused "too long" case has
  // 2 more.
  t.libDead = "%s" + std::string(ShareTextManager::kMaxTextBytes - 2, 'a');
  // Read from the left as %%, %s, %%, %s, %%: two placeholders among three literal percent signs.
  t.dead = "%%%s%%%s%%";
  server_.setRoute(kPath, 200, document(t).dump());
  ShareTextManager::sharedInstance();
  ASSERT_TRUE(pump());
  EXPECT_EQ(current(), t);
  EXPECT_EQ(ShareTextFormat::fill(current().dead, {"a", "b"}), "%a%b%");
}

TEST_F(ShareTextManagerTest, NoStaticHostMeansNoFetch) {
  // Must come before current(), which creates the manager.
  useStaticHost("");
  server_.setRoute(kPath, 200, document(kRemoteA).dump());
  const Texts before = current();
  EXPECT_EQ(engine::HttpClient::instance().pending(), 0u);
  ASSERT_TRUE(pump());
  EXPECT_EQ(server_.hits(kPath), 0);
  EXPECT_EQ(current(), before);
  // Without this, the unchanged texts could simply have been the remote ones.
  EXPECT_NE(before, kRemoteA);
}

TEST_F(ShareTextManagerTest, UnreachableHostKeepsTheDefaults) {
  useStaticHost("http://127.0.0.1:" + std::to_string(closedLoopbackPort()));
  const Texts before = current();
  // A failed connection has to complete the request too, or the pump would not succeed.
  ASSERT_TRUE(pump());
  EXPECT_EQ(current(), before);
  EXPECT_EQ(ShareTextFormat::placeholderCount(before.dead), 2);
}

}  // namespace
