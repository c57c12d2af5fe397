/*
 * Checks the tables read from the master files, the lookups into them and the weighted draws over
 * foods and adventures. A test that needs the tables creates a GameTestEnv first, then asks for
 * the singletons; random numbers are pushed ahead of the draw that uses them. Saved progress in
 * GameData feeds the results: unlocks decide which foods and adventures can be drawn and what
 * things cost, and recorded deaths change chances and the bonus. A food or event list that already
 * exists takes in an unlock only at refresh(), while chances and prices follow GameData at the
 * next call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/GameTestEnv.h"
#include "master/DeathBonusList.h"
#include "master/DeathList.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "master/MasterFile.h"
#include "master/PowerUpEventList.h"
#include "master/PowerUpFoodList.h"
#include "master/PowerUpFoodNumList.h"
#include "master/ScanArray.h"
#include "master/TolpiList.h"
#include "save/GameData.h"

namespace {

// Keeps the list's own order, since the tests compare the draw order and not just which foods are
// present.
std::vector<int> foodIds(const FoodManager* manager) {
  std::vector<int> ids;
  for (const auto& food : manager->getCurrentList()) ids.push_back(food->getFoodId());
  return ids;
}

std::vector<int> eventIds(const EventManager* manager) {
  std::vector<int> ids;
  for (const auto& event : manager->getCurrentList()) ids.push_back(event->getEventID());
  return ids;
}

}  // namespace

TEST(TolpiList, LookupsByIdInAShuffledFile) {
  GameTestEnv env;
  TolpiList* list = TolpiList::getInstance();
  // The ranks are 1 to 8 and 11, so the count (9) and the highest id (11) differ, and neither can
  // stand in for the other.
  EXPECT_EQ(list->getTolpiCount(), 9);
  EXPECT_EQ(list->getMaxLevelTolpiID(), 11);
  // The flag picks between two rewards stored for the same rank: 30 with true, 6 with false.
  EXPECT_EQ(list->getLevelupRewardFromLevel(3, true), 30);
  EXPECT_EQ(list->getLevelupRewardFromLevel(3, false), 6);
  EXPECT_EQ(list->getDeathRewardFromLevel(3), 30);  // stored as a plist integer
  EXPECT_EQ(list->getRankNameFromLevel(11), "神トルピ");
  EXPECT_EQ(list->getDeathAtFromLevel(8), 5000000);
  EXPECT_EQ(list->getRequireWeightFromLevel(11), 100000);
  for (int id : {1, 2, 3, 4, 5, 6, 8, 11}) EXPECT_FALSE(list->needShowSelectDialogByID(id)) << id;
  // Rank 7 is the only one in the table that asks for the selection dialog.
  EXPECT_TRUE(list->needShowSelectDialogByID(7));
  // A rank the table lacks reads as nothing, without failing.
  EXPECT_EQ(list->getDicFromId(9), nullptr);
  EXPECT_EQ(list->getLevelupRewardFromLevel(9, true), 0);
  EXPECT_EQ(list->getRankNameFromLevel(0), "");
  EXPECT_FALSE(list->needShowSelectDialogByID(10));
}

// Ids are compared as parsed numbers, so the string "5" and the integer 5 are equal. With
// duplicates the earlier entry wins: searching for 5 gives "b", not "c". An entry without the key
// reads as 0 and therefore matches a search for 0.
TEST(ScanArray, FirstMatchByParsedIdOrNone) {
  engine::ValueArray array;
  array.emplace_back(engine::ValueMap{{"id", "2"}, {"alternate", "2"}, {"tag", "a"}});
  array.emplace_back(engine::ValueMap{{"id", 5}, {"tag", "b"}});
  array.emplace_back(engine::ValueMap{{"id", "5"}, {"tag", "c"}});
  array.emplace_back(engine::ValueMap{{"tag", "no id"}});
  // The search for 7 has to pass over this entry without failing, as it finds no match before it.
  array.emplace_back(engine::Value("not a dictionary"));
  struct Case {
    int id;
    const char* tag;
  };
  for (Case c : std::vector<Case>{{2, "a"}, {5, "b"}, {0, "no id"}, {7, nullptr}}) {
    const engine::Value* found = ScanArray::replaceDict(array, "id", c.id);
    // A null tag marks a search that must find nothing.
    if (!c.tag) {
      EXPECT_EQ(found, nullptr) << c.id;
    } else {
      ASSERT_NE(found, nullptr) << c.id;
      EXPECT_EQ(found->stringFor("tag"), c.tag) << c.id;
    }
  }
  EXPECT_EQ(MasterFile::intValue(array[0], "alternate"), 2);
}

// The input holds a backslash followed by the letter n, which becomes one line break. A doubled
// backslash is not an escape of its own: in the third case the first backslash stays and the
// second joins the n. A lone backslash at the end is kept.
TEST(MasterFile, LineBreakEscapes) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : std::vector<Case>{{"a\\nb\\nc", "a\nb\nc"},
                                  {"plain", "plain"},
                                  {"\\\\n", "\\\n"},
                                  {"end\\", "end\\"},
                                  {"\\n\\n", "\n\n"},
                                  {"", ""}}) {
    EXPECT_EQ(MasterFile::unescapeLineBreaks(c.in), c.out) << c.in;
  }
}

TEST(FoodManager, LevelOneListSortedStablyByFrequency) {
  GameTestEnv env;
  FoodManager* foods = FoodManager::getInstance();
  // Catalogue order A(5), B(1), C(5): draw order B, A, C with running sums 1, 6, 11.
  EXPECT_EQ(foodIds(foods), (std::vector<int>{2, 1, 3}));
  // A draw takes r = u % total and picks the first food whose running sum is greater than r. Here
  // r = 0 gives food 2, 1 to 5 give food 1, and 6 to 10 give food 3.
  EXPECT_EQ(foods->getCumulative(), (std::vector<int>{1, 6, 11}));
  EXPECT_EQ(foods->getTotal(), 11);

  struct Draw {
    uint32_t u;
    int food;
  };
  // The values sit on both sides of the borders between foods. 11 and 17 wrap to 0 and 6, and
  // 4294967295 % 11 = 3 checks that the largest unsigned number does not turn negative.
  std::vector<Draw> draws = {{0, 2}, {1, 1}, {5, 1}, {6, 3}, {10, 3}, {11, 2}, {17, 3}, {4294967295u, 1}};
  // The whole queue is filled first; the loop below then uses one number per draw in the same
  // order.
  for (const Draw& d : draws) env.random().push(d.u);
  for (const Draw& d : draws) {
    FoodModel* food = foods->getRandomFood();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->getFoodId(), d.food) << "u = " << d.u << " (r = " << d.u % 11 << ")";
  }
  // Every draw hands out a new record of its own.
  env.random().push(0);
  env.random().push(0);
  FoodModel* a = foods->getRandomFood();
  FoodModel* b = foods->getRandomFood();
  EXPECT_NE(a, b);
  // Both records are food 2, yet the flag set on one must not show on the other, since several of
  // the same food can be in play.
  a->setIsSwiped(true);
  EXPECT_FALSE(b->getIsSwiped());
}

TEST(FoodManager, RefreshAddsTheUnlockedLevels) {
  GameTestEnv env;
  FoodManager* foods = FoodManager::getInstance();
  // The 3 acts as a level here, not as a food id: foods 4 and 6 join the list, while food 3 was in
  // it already.
  GameData::sharedInstance()->setFoodIsUnlockWithID(3, true);
  EXPECT_EQ(foodIds(foods), (std::vector<int>{2, 1, 3})) << "the list changes only through refresh()";
  foods->refresh();
  // B(1), F(1), D(2), A(5), C(5): equal frequencies keep their catalogue order.
  EXPECT_EQ(foodIds(foods), (std::vector<int>{2, 6, 4, 1, 3}));
  EXPECT_EQ(foods->getCumulative(), (std::vector<int>{1, 2, 4, 9, 14}));
  struct Draw {
    uint32_t r;
    int food;
  };
  // The first and last r of the ranges: with sums 4, 9 and 14, for example, r = 3 still gives food
  // 4, r = 4 to 8 give food 1, and r = 9 to 13 give food 3.
  for (Draw d : std::vector<Draw>{{0, 2}, {1, 6}, {2, 4}, {3, 4}, {4, 1}, {8, 1}, {9, 3}, {13, 3}}) {
    env.random().push(d.r);
    EXPECT_EQ(foods->getRandomFood()->getFoodId(), d.food) << "r = " << d.r;
  }
}

// A food has one chance before its status is set in GameData and another after. The chance is
// looked up at the time of the call, so a record fetched earlier follows the change without
// refresh().
TEST(FoodManager, DeathDrawsUseTheCurrentChance) {
  GameTestEnv env;
  FoodManager* foods = FoodManager::getInstance();
  GameData* data = GameData::sharedInstance();
  engine::RefPtr<FoodModel> shrimp = foods->getObjectWithId(1);   // before 30, after 10
  engine::RefPtr<FoodModel> seaweed = foods->getObjectWithId(2);  // before 50, after 0
  engine::RefPtr<FoodModel> urchin = foods->getObjectWithId(5);   // before 500
  EXPECT_EQ(foods->getDeathFreq(shrimp), 30);
  data->setFoodStatusWithID(1, true);
  data->setFoodStatusWithID(2, true);
  EXPECT_EQ(foods->getDeathFreq(shrimp), 10);
  EXPECT_EQ(foods->getDeathFreq(seaweed), 0);

  struct Case {
    FoodModel* food;
    uint32_t u;
    bool cutIn;
    bool survives;
  };
  // Shrimp now at 10: cut-in below 20, death below 10. Seaweed at 0: never. Urchin at 500: the
  // cut-in always plays.
  std::vector<Case> cases = {
      {shrimp, 19, true, true},  {shrimp, 20, false, true}, {shrimp, 1009, true, false},
      {shrimp, 10, true, true},  {seaweed, 0, false, true}, {seaweed, 999, false, true},
      {urchin, 999, true, true}, {urchin, 500, true, true}, {urchin, 499, true, false},
  };
  for (const Case& c : cases) {
    // Pushed twice, once for the cut-in roll and once for the death roll, so one row describes
    // both outcomes at the same value.
    env.random().push(c.u);
    env.random().push(c.u);
    EXPECT_EQ(foods->needShowCutIn(c.food), c.cutIn) << c.food->getName() << " u = " << c.u;
    // deathOrLive() returns true when the creature survives.
    EXPECT_EQ(foods->deathOrLive(c.food), c.survives) << c.food->getName() << " u = " << c.u;
  }
}

TEST(FoodManager, LookupsAndMissingIds) {
  GameTestEnv env;
  FoodManager* foods = FoodManager::getInstance();
  FoodModel* puffer = foods->getObjectWithDeathId(104);
  EXPECT_EQ(puffer->getFoodId(), 4);
  EXPECT_EQ(puffer->getName(), "ふぐ");
  // The line break escapes in the master text are already converted when the record is handed out.
  EXPECT_EQ(puffer->getSkillMaxComment(), "ふぐが\n出る\nよ");
  EXPECT_EQ(puffer->getIncreaseWeight(), 50);
  EXPECT_EQ(puffer->getLevel(), 3);
  EXPECT_FALSE(puffer->getIsMoving());
  EXPECT_EQ(foods->getObjectWithId(1)->getSkillMaxComment(), "えびが出る");

  // A lookup that fails returns a blank record carrying the requested id, not null. Callers can
  // read it without a check, but must look at the name or the other id to see that nothing was
  // found.
  FoodModel* missing = foods->getObjectWithId(42);
  EXPECT_EQ(missing->getFoodId(), 42);
  EXPECT_EQ(missing->getName(), "");
  EXPECT_EQ(foods->getDeathFreq(missing), 0);
  FoodModel* noCause = foods->getObjectWithDeathId(150);
  // The search by cause keeps the requested cause id, and the food id of 0 marks the miss.
  EXPECT_EQ(noCause->getFoodId(), 0);
  EXPECT_EQ(noCause->getDeathID(), 150);
  EXPECT_EQ(foods->getDeathFreq(nullptr), 0);
}

TEST(EventManager, FirstRunHoldsAdventureOneAlone) {
  GameTestEnv env;
  EventManager* events = EventManager::getInstance();
  EXPECT_EQ(eventIds(events), (std::vector<int>{1}));
  // With a single adventure in the list the remainder always falls in its range, whatever the
  // number.
  for (uint32_t u : {0u, 1u, 7u, 4294967295u}) {
    env.random().push(u);
    EXPECT_EQ(events->getRandomObject()->getEventID(), 1) << u;
  }
  // The draw hands out the record it holds.
  EXPECT_EQ(events->getRandomObject(), events->getCurrentList()[0].get());
}

TEST(EventManager, DrawOverTwoEqualAdventuresAndMore) {
  GameTestEnv env;
  // Unlocked before the list is first requested, so it is built with both adventures and needs no
  // refresh().
  GameData::sharedInstance()->setEventIsUnlockWithID(2, true);
  EventManager* events = EventManager::getInstance();
  EXPECT_EQ(events->getCumulative(), (std::vector<int>{2, 4}));
  // Two adventures of frequency 2 share the range 0 to 3 evenly, and r = 4 wraps round to 0.
  for (auto [r, id] : std::vector<std::pair<uint32_t, int>>{{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 1}}) {
    env.random().push(r);
    EXPECT_EQ(events->getRandomObject()->getEventID(), id) << r;
  }
  GameData::sharedInstance()->setEventIsUnlockWithID(3, true);
  GameData::sharedInstance()->setEventIsUnlockWithID(4, true);
  // The list exists by now, so the two new unlocks reach it only through this call.
  events->refresh();
  // 3(1), 1(2), 2(2), 4(4): running sums 1, 3, 5, 9.
  EXPECT_EQ(eventIds(events), (std::vector<int>{3, 1, 2, 4}));
  EXPECT_EQ(events->getCumulative(), (std::vector<int>{1, 3, 5, 9}));
  for (auto [r, id] :
       std::vector<std::pair<uint32_t, int>>{{0, 3}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {8, 4}}) {
    env.random().push(r);
    EXPECT_EQ(events->getRandomObject()->getEventID(), id) << r;
  }
}

TEST(EventManager, DeathChanceFollowsTheDeathCount) {
  GameTestEnv env;
  EventManager* events = EventManager::getInstance();
  engine::RefPtr<EventModel> five = events->getObjectWithId(5);  // 400, 300, 250, 200
  struct Case {
    int count;
    int chance;
  };
  // The count selects one of four chances. Counts above 3 stay on the last one and a negative
  // count uses the first, so the lookup never leaves the four values.
  for (Case c : std::vector<Case>{{0, 400}, {1, 300}, {2, 250}, {3, 200}, {7, 200}, {-1, 400}}) {
    EXPECT_EQ(events->getDeathFreqWithEvent(five, c.count), c.chance) << c.count;
  }
  GameData::sharedInstance()->setEventDeathCountDataWithID(5, 2);
  EXPECT_EQ(events->getCurrentDeathFreq(five), 250);
  // Death needs a roll below the chance: at 250, a roll of 249 kills and 250 survives.
  env.random().push(249);
  EXPECT_FALSE(events->deathOrLive(five));
  env.random().push(250);
  EXPECT_TRUE(events->deathOrLive(five));

  engine::RefPtr<EventModel> three = events->getObjectWithId(3);  // level3 chance 0: always survives
  GameData::sharedInstance()->setEventDeathCountDataWithID(3, 3);
  // The lowest possible roll; 0 is not below a chance of 0, so the adventure cannot kill.
  env.random().push(0);
  EXPECT_TRUE(events->deathOrLive(three));

  EXPECT_EQ(five->getCutinText2(), "二\n5");
  EXPECT_EQ(five->getDescription(), "説明5\n二行目");
  // This label keeps its backslash and n as two characters, while the description and the cut-in
  // text above have real line breaks.
  EXPECT_EQ(five->getSuccessLabel(), "成功\\n5");
  EXPECT_EQ(five->getRewardWeight(), 500);
  EXPECT_EQ(five->getRewardMP(), 50);
  EXPECT_EQ(events->getObjectWithDeathId(4)->getEventID(), 4);
  // As with foods, an unknown cause gives a blank record with id 0 instead of null.
  EXPECT_EQ(events->getObjectWithDeathId(77)->getEventID(), 0);
  EXPECT_EQ(events->getObjectWithId(77)->getName(), "");
}

TEST(DeathList, CountsOnlyCatalogueCauses) {
  GameTestEnv env;
  DeathList* list = DeathList::sharedInstance();
  DeathBonusList* bonus = DeathBonusList::sharedInstance();
  GameData* data = GameData::sharedInstance();
  EXPECT_EQ(list->getCount(), 16);
  EXPECT_EQ(list->getDeathUnlockCount(), 0);
  EXPECT_FLOAT_EQ(bonus->getBonus(), 1.0f);
  EXPECT_EQ(list->getDicFromIndex(0)->stringFor("id"), "1");
  // The index is a position from 0 to 15, unrelated to the cause's id: the last position holds
  // cause 301. Positions outside that range give null.
  EXPECT_EQ(list->getDicFromIndex(15)->stringFor("name"), "死因301");
  EXPECT_EQ(list->getDicFromIndex(16), nullptr);
  EXPECT_EQ(list->getDicFromIndex(-1), nullptr);
  EXPECT_EQ(list->getDicFromID(203)->stringFor("name_note"), "短203");
  EXPECT_EQ(list->getDicFromID(250), nullptr);

  data->setDeathDataWithID(999, true);  // not a catalogue cause: not counted
  data->setDeathDataWithID(101, true);
  data->setDeathDataWithID(203, true);
  data->setDeathDataWithID(301, true);
  EXPECT_EQ(list->getDeathUnlockCount(), 3);
  // A fraction of the catalogue, 3 / 16 = 0.1875, not a number out of 100.
  EXPECT_FLOAT_EQ(list->getDeathUnlockPercent(), 3.0f / 16.0f);
  EXPECT_FLOAT_EQ(bonus->getBonus(), 1.5f);
}

// Counts past the end of the table keep the highest bonus, and a negative count gets the neutral
// 1.0, so a factor is always available to multiply with.
TEST(DeathBonusList, BonusByCountAndCountsTheTableLacks) {
  GameTestEnv env;
  DeathBonusList* bonus = DeathBonusList::sharedInstance();
  struct Case {
    int count;
    float bonus;
  };
  for (Case c :
       std::vector<Case>{{0, 1.0f}, {1, 1.1f}, {2, 1.25f}, {17, 3.0f}, {18, 3.0f}, {500, 3.0f}, {-1, 1.0f}}) {
    EXPECT_FLOAT_EQ(bonus->getBonusWithCount(c.count), c.bonus) << c.count;
  }
  EXPECT_EQ(bonus->getDicFromID(2)->stringFor("bonus"), "1.25");
  // The raw lookup does not fall back the way getBonusWithCount() does: 18 has no entry and gives
  // null.
  EXPECT_EQ(bonus->getDicFromID(18), nullptr);
}

TEST(PowerUpLists, PricesNamesAndChances) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  PowerUpEventList* events = PowerUpEventList::getInstanc();
  EXPECT_EQ(events->getCount(), 5);
  EXPECT_EQ(events->getPriceFromId(1), 0) << "adventure 1 is unlocked from the start";
  EXPECT_EQ(events->getPriceFromId(2), 200);
  data->setEventIsUnlockWithID(2, true);
  EXPECT_EQ(events->getPriceFromId(2), 0);
  // An unknown id also costs 0, the same answer as for something already unlocked, so the price
  // alone cannot tell the two apart.
  EXPECT_EQ(events->getPriceFromId(9), 0);
  EXPECT_EQ(events->getSkillNameWithId(3), "技3");
  EXPECT_EQ(events->getSkillMaxCommentWithId(3), "最大3");
  // Chances are in thousandths and the text is the survival percentage: (1000 - 100) / 10 = 90.
  // Three recorded deaths bring the chance to 10 and the text to 99.
  EXPECT_EQ(events->getBeforePerWithId(1), "90");  // death_freq_normal 100
  data->setEventDeathCountDataWithID(1, 3);
  EXPECT_EQ(events->getBeforePerWithId(1), "99");    // death_freq_level3 10
  EXPECT_EQ(events->getBeforePerWithId(4), "97.5");  // 25

  PowerUpFoodList* foods = PowerUpFoodList::getInstance();
  EXPECT_EQ(foods->getCount(), 2);
  // The skill id is not the food id. Skill 2 points to food 4, and its name and comment are those
  // of that food.
  EXPECT_EQ(foods->getFoodIdFromSkillId(2), 4);
  EXPECT_EQ(foods->getSkillNameWithId(2), "ふぐ");
  EXPECT_EQ(foods->getSkillMaxCommentWithId(2), "ふぐが\n出る\nよ");
  EXPECT_EQ(foods->getPriceFromId(2), 500);
  // Clears the price of skill 2, whose food is 4, and also lets food 5 into the draw list once the
  // manager is refreshed.
  data->setFoodIsUnlockWithID(4, true);
  EXPECT_EQ(foods->getPriceFromId(2), 0);
  FoodManager::getInstance()->refresh();
  std::vector<int> ids;
  for (const auto& f : FoodManager::getInstance()->getCurrentList()) ids.push_back(f->getFoodId());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 5), ids.end()) << "the level-4 food joins the list";
  EXPECT_EQ(foods->getPriceFromId(3), 0);
  EXPECT_EQ(foods->getSkillNameWithId(3), "");

  PowerUpFoodNumList* nums = PowerUpFoodNumList::getInstance();
  EXPECT_EQ(nums->getCount(), 4);
  EXPECT_EQ(nums->getFoodNumFromId(1), 10);
  EXPECT_EQ(nums->getFoodNumFromId(4), 100);
  EXPECT_EQ(nums->getPriceFromId(3), 500);
  EXPECT_EQ(nums->getFoodNumFromId(5), 0);
}

TEST(Catalogues, MissingMasterFilesGiveEmptyTablesWithoutFailing) {
  // Points the environment at a folder that does not exist, so the tables find nothing to load.
  GameTestEnv env(std::string(TOLPI_TEST_DATA) + "/no-such-assets");
  EXPECT_EQ(TolpiList::getInstance()->getTolpiCount(), 0);
  EXPECT_EQ(TolpiList::getInstance()->getMaxLevelTolpiID(), 0);
  // An empty list draws null, so callers have to check the result. The lookups by id, in contrast,
  // return a blank record.
  EXPECT_EQ(FoodManager::getInstance()->getRandomFood(), nullptr);
  EXPECT_EQ(EventManager::getInstance()->getRandomObject(), nullptr);
  EXPECT_FLOAT_EQ(DeathBonusList::sharedInstance()->getBonus(), 1.0f);
  // With no causes at all the fraction must come out as 0; a plain 0 / 0 in floating point would
  // give NaN.
  EXPECT_FLOAT_EQ(DeathList::sharedInstance()->getDeathUnlockPercent(), 0.0f);
  // The saved game still starts: rank 1 alone, and the status keys.
  EXPECT_TRUE(GameData::sharedInstance()->getTolpiDataFromID(1));
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_mp"), 100);
}
