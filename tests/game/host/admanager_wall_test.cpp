// AdManager::getWallAdType: the weighted draw between the two offer walls, with a scripted random
// source and weights from a document.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/http_client.h"
#include "game/support/GameTestEnv.h"
#include "host/AdManager.h"

namespace {

// Hands the document straight to the completion handler, so these tests need no server or request.
void load(const std::string& body) {
  engine::HttpResponse response;
  response.status = 200;
  response.body = body;
  AdManager::sharedInstance()->onHttpRequestCompleted(response);
}

// Queues the random values first, then makes one choice for each of them. In the result 0 stands
// for the AppliPromotion wall and 1 for the GF wall.
std::vector<int> draws(GameTestEnv& env, const std::vector<uint32_t>& values) {
  for (uint32_t v : values) env.random().push(v);
  std::vector<int> out;
  for (std::size_t i = 0; i < values.size(); ++i) out.push_back(AdManager::sharedInstance()->getWallAdType());
  return out;
}

TEST(AdManagerWall, WeightedChoice) {
  struct Case {
    const char* document;
    std::vector<uint32_t> random;
    std::vector<int> walls;
  };
  // A weight of 0 rules its wall out, and two zeros give GF. In the last row the sum is
  // 4294967294, so a draw of 2147483646 is still below ap's weight, 2147483647 is the first for
  // GF, and 4294967294 wraps to 0 and gives AppliPromotion again.
  const std::vector<Case> cases = {
      // 3 to 1: the draw modulo 4 picks AppliPromotion for 0, 1, 2 and GF for 3.
      {R"({"ap": 3, "gf": 1, "aid": 0, "pop": 0})", {0, 1, 2, 3, 4, 7, 4294967295u}, {0, 0, 0, 1, 0, 1, 1}},
      {R"({"ap": 0, "gf": 5, "aid": 0, "pop": 0})", {0, 1, 4, 5, 4294967295u}, {1, 1, 1, 1, 1}},
      {R"({"ap": 5, "gf": 0, "aid": 0, "pop": 0})", {0, 1, 4, 5, 4294967295u}, {0, 0, 0, 0, 0}},
      {R"({"ap": 0, "gf": 0, "aid": 0, "pop": 0})", {0, 1, 4294967295u}, {1, 1, 1}},
      // Both at the largest weight: the sum does not overflow.
      {R"({"ap": 2147483647, "gf": 2147483647, "aid": 0, "pop": 0})",
       {2147483646u, 2147483647u, 4294967293u, 4294967294u},
       {0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    GameTestEnv env;
    load(c.document);
    EXPECT_EQ(draws(env, c.random), c.walls);
  }
}

TEST(AdManagerWall, WithoutADocumentTheGFWallIsChosen) {
  GameTestEnv env;
  EXPECT_EQ(draws(env, {0, 1, 2, 4294967295u}), (std::vector<int>{1, 1, 1, 1}));
}

TEST(AdManagerWall, ThreeToOneOverEveryResidue) {
  GameTestEnv env;
  load(R"({"ap": 3, "gf": 1, "aid": 2, "pop": 2})");
  std::vector<uint32_t> values;
  // The product wraps at 32 bits, but the multiplier leaves 1 modulo 4, so each value keeps the
  // residue of v. The 400 values thus hold each residue 100 times, and GF is expected 100 times.
  for (uint32_t v = 0; v < 400; ++v) values.push_back(v * 2654435761u);
  int gf = 0;
  for (int w : draws(env, values)) gf += w;
  int expected = 0;
  for (uint32_t v : values) expected += (v % 4 == 3);
  EXPECT_EQ(gf, expected);
  EXPECT_EQ(env.random().pending(), 0u) << "one draw per choice";
}

}  // namespace
