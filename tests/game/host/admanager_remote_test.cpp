// AdManager's remote document through a real HTTP server on loopback: one fetch at launch, the
// four weights truncated toward zero, and refused documents keeping the weights as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/share/RemoteFixture.h"
#include "host/AdManager.h"
#include "host/RemoteDocument.h"

namespace {

const std::string kPath = AdManager::kDocumentPath;

// The fields are in the order ap, gf, aid, pop, which the brace lists in the tests rely on. The
// defaulted comparison lets EXPECT_EQ check the four at once.
struct Weights {
  int ap, gf, aid, pop;
  bool operator==(const Weights&) const = default;
};

// GoogleTest finds this overload by its argument type and uses it to print readable weights when a
// comparison fails.
void PrintTo(const Weights& w, std::ostream* os) {
  *os << "ap " << w.ap << " gf " << w.gf << " aid " << w.aid << " pop " << w.pop;
}

Weights current() {
  auto* m = AdManager::sharedInstance();
  return {m->getAp(), m->getGf(), m->getAid(), m->getPop()};
}

class AdManagerRemoteTest : public RemoteFixture {
 protected:
  // Serves the body, asks for a new fetch and waits for its answer. A failed ASSERT leaves only
  // this helper, so the calling test goes on to its own checks.
  void fetch(const std::string& body, int status = 200) {
    server_.setRoute(kPath, status, body);
    AdManager::sharedInstance()->checkAPI();
    ASSERT_TRUE(pump());
  }
};

TEST_F(AdManagerRemoteTest, ValidDocumentsAndTruncation) {
  server_.setRoute(kPath, 200, R"({"ap": 3, "gf": 1, "aid": 7, "pop": 9})");
  // This is the first use of the manager, and it starts the fetch by itself; the route is
  // therefore set beforehand. The single hit below confirms that no checkAPI call was needed.
  EXPECT_EQ(current(), (Weights{0, 0, 0, 0})) << "0 until the answer";
  ASSERT_TRUE(pump());
  EXPECT_EQ(server_.hits(kPath), 1);
  EXPECT_EQ(current(), (Weights{3, 1, 7, 9}));

  struct Case {
    const char* body;
    Weights expected;
  };
  // The range is judged after truncation: -0.5 becomes 0 and is accepted, while -1 is refused in
  // the next test. Key order does not matter, and an unknown key is ignored.
  const std::vector<Case> cases = {
      {R"({"ap": 2.9, "gf": 0.99, "aid": 1.0, "pop": 5e1})", {2, 0, 1, 50}},
      {R"({"ap": -0.5, "gf": 2147483647, "aid": 0, "pop": 0})", {0, 2147483647, 0, 0}},
      {R"({"pop": 4, "aid": 3, "gf": 2, "ap": 1, "extra": {"x": [1]}})", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    fetch(c.body);
    EXPECT_EQ(current(), c.expected);
  }
}

TEST_F(AdManagerRemoteTest, RefusedDocumentsKeepTheWeights) {
  server_.setRoute(kPath, 200, R"({"ap": 3, "gf": 1, "aid": 7, "pop": 9})");
  AdManager::sharedInstance();
  ASSERT_TRUE(pump());
  ASSERT_EQ(current(), (Weights{3, 1, 7, 9}));
  // Eight arrays inside the object make nine levels. The four weights are valid, so only the
  // nesting can cause the refusal.
  const std::string deep =
      "{\"ap\":1,\"gf\":1,\"aid\":1,\"pop\":1,\"x\":" + std::string(8, '[') + std::string(8, ']') + "}";
  struct Case {
    const char* name;
    std::string body;
    int status = 200;
  };
  // The valid numbers in these documents are 1, unlike the stored 3 for ap and 7 for aid, so a
  // partly applied document would show. The last row has a valid body, which leaves the status 404
  // as the only reason to refuse it.
  const std::vector<Case> cases = {
      {"malformed", R"({"ap": 1, "gf": )"},
      {"empty body", ""},
      {"an array", "[1, 2, 3, 4]"},
      {"a number", "5"},
      {"key missing", R"({"ap": 1, "gf": 1, "aid": 1})"},
      {"text instead of number", R"({"ap": "5", "gf": 1, "aid": 1, "pop": 1})"},
      {"boolean instead of number", R"({"ap": 1, "gf": true, "aid": 1, "pop": 1})"},
      {"null instead of number", R"({"ap": 1, "gf": 1, "aid": null, "pop": 1})"},
      {"negative weight", R"({"ap": -1, "gf": 1, "aid": 1, "pop": 1})"},
      {"weight beyond 32 bits", R"({"ap": 1, "gf": 4294967296, "aid": 1, "pop": 1})"},
      {"huge fraction", R"({"ap": 1e300, "gf": 1, "aid": 1, "pop": 1})"},
      {"deeply nested", deep},
      {"not found", R"({"ap": 1, "gf": 1, "aid": 1, "pop": 1})", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fetch(c.body, c.status);
    EXPECT_EQ(current(), (Weights{3, 1, 7, 9}));
  }
}

TEST_F(AdManagerRemoteTest, NoHostOrAnUnreachableOneLeavesZeroWeights) {
  useStaticHost("");
  AdManager::sharedInstance();
  EXPECT_EQ(engine::HttpClient::instance().pending(), 0u) << "no host, no request";
  useStaticHost("http://127.0.0.1:" + std::to_string(closedLoopbackPort()));
  AdManager::sharedInstance()->checkAPI();
  // A failed connection must complete the request too, or pump would not succeed here.
  ASSERT_TRUE(pump());
  EXPECT_EQ(current(), (Weights{0, 0, 0, 0}));
  EXPECT_EQ(AdManager::sharedInstance()->getWallAdType(), AdManager::kWallGF);
}

TEST(RemoteDocumentTest, NestingDepth) {
  struct Case {
    const char* text;
    int depth;
  };
  // The escapes matter. In the fourth text the escaped quote keeps the braces inside the string.
  // In the fifth the backslash is itself escaped, so the string ends there and the two arrays
  // after it count, giving 3.
  const std::vector<Case> cases = {
      {"5", 0},
      {"{}", 1},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"({"a": "[[[[[[[[", "b": "\"{{{{"})", 1},  // brackets in strings do not count
      {R"(["\\", [[]]])", 3},
      {"[[[[[[[[[[", 5},  // stops once past the limit of 4
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteDocument::nestingDepth(c.text, 4), c.depth) << c.text;
}

}  // namespace
