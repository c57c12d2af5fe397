// What the end of a rank means: the decision from its facts (order of precedence), and the same
// decision read from the creature's status over the rules fixtures' rank table (7 ends in the
// life choice, 8 in old age at 5000000, 11 is the top).
#include <gtest/gtest.h>

#include "game/support/GameTestEnv.h"
#include "rules/RankEnd.h"
#include "rules/TolpiManager.h"

TEST(RankEnd, PrecedenceOfTheFacts) {
  struct Case {
    const char* what;
    bool isMaxLevel;
    int leftWeight;
    bool lifeChoice, oldAge;
    RankEnd expected;
  };
  const Case cases[] = {
      {"weight still missing", false, 1, false, false, RankEnd::None},
      {"weight missing at a life-choice rank", false, 1, true, false, RankEnd::None},
      {"weight missing at an old-age rank", false, 1, false, true, RankEnd::None},
      {"end reached exactly", false, 0, false, false, RankEnd::RankUp},
      {"end crossed", false, -250, false, false, RankEnd::RankUp},
      {"life choice", false, 0, true, false, RankEnd::LifeChoice},
      {"old age", false, -1, false, true, RankEnd::OldAge},
      {"life choice before old age", false, 0, true, true, RankEnd::LifeChoice},
      {"top rank never ends", true, -1000, false, false, RankEnd::None},
      {"top rank even with a life choice or old age", true, 0, true, true, RankEnd::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rankEndWith(c.isMaxLevel, c.leftWeight, c.lifeChoice, c.oldAge), c.expected);
  }
}

TEST(RankEnd, ReadFromTheCreatureStatusAndTheRankTable) {
  GameTestEnv env;
  struct Case {
    int level, weight;
    RankEnd expected;
  };
  const Case cases[] = {
      {2, 499, RankEnd::None},       {2, 500, RankEnd::RankUp},        {6, 60000, RankEnd::RankUp},
      {7, 99999, RankEnd::None},     {7, 100000, RankEnd::LifeChoice}, {8, 4999999, RankEnd::None},
      {8, 5000000, RankEnd::OldAge}, {8, 6000000, RankEnd::OldAge},    {11, 99999999, RankEnd::None},
  };
  TolpiManager* t = TolpiManager::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.level << ", weight " << c.weight);
    t->setLevel(c.level);
    t->setWeight(c.weight);
    EXPECT_EQ(t->getRankEnd(), c.expected);
    // Asking changes nothing.
    EXPECT_EQ(t->getLevel(), c.level);
    EXPECT_EQ(t->getWeight(), c.weight);
  }
}
