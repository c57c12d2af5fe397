/*
 * Puts a creature of known rank, weight and generation in place, kills it with a chosen cause
 * through DeathManager::updateStatusData, and checks everything that follows. One such call fills
 * the public record fields, marks the cause in GameData, starts the next generation in
 * TolpiManager and sends signals to the host. The order matters, because the creature is reset by
 * each death and has to be placed again before the next one. Cases that need undiscovered causes
 * run in child processes, since the managers are singletons that remember earlier deaths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/settings.h"
#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "game/support/WriteCounter.h"
#include "rules/DeathManager.h"
#include "rules/NumberUtil.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

namespace {

// The creature just before a death.
void placeCreature(int level, int weight, int generation = 1) {
  TolpiManager* t = TolpiManager::getInstance();
  t->setLevel(level);
  t->setWeight(weight);
  // A bonus weight other than 0 makes the reset visible: a death has to bring it back to 0.
  t->setBounusWeight(25);
  t->setGeneration(generation);
}

struct Outcome {
  bool isNewDeath;
  bool hasSurviveChange;
  std::string beforePer;
  std::string afterPer;
};

// Reads the fields left behind by the latest updateStatusData call, so it has to run before
// another death overwrites them.
void expectRecord(const Outcome& o, const std::string& context) {
  DeathManager* d = DeathManager::sharedInstance();
  EXPECT_EQ(d->isNewDeath, o.isNewDeath) << context;
  EXPECT_EQ(d->hasSurviveChange, o.hasSurviveChange) << context;
  EXPECT_EQ(d->beforePer, o.beforePer) << context;
  EXPECT_EQ(d->afterPer, o.afterPer) << context;
}

}  // namespace

// Saving is deferred: a death only marks files as changed, and the Director's step writes them.
// Several changes to one file during a death therefore cost one write.
TEST(DeathManager, ADeathWritesEachFileItChangesOnceAtTheEndOfItsStep) {
  GameTestEnv env;
  env.host().setSignedIn(true);
  GameData::sharedInstance();
  UserDefaultManager::settings();
  engine::Director::instance().step();  // start-up writes done
  struct Case {
    int cause;
    const char* kind;
  } cases[] = {{103, "food"}, {2, "adventure"}, {203, "hazard"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    placeCreature(3, 1239);
    // Placing the creature may itself leave changes to save. This step writes them before the
    // counter exists, so the counts below belong to the death alone.
    engine::Director::instance().step();
    WriteCounter writes;
    DeathManager::sharedInstance()->updateStatusData(c.cause);
    EXPECT_TRUE(writes.all().empty()) << "nothing is written before the step ends";
    engine::Director::instance().step();
    EXPECT_EQ(writes.of("game_data"), 1);
    EXPECT_EQ(writes.of("settings.plist"), 1);
    EXPECT_EQ(writes.of("tolpi_list_data"), 1);
    EXPECT_GE(writes.all().size(), 3u);
    // Files other than the three named above may be written too, but none of them twice.
    for (const auto& [name, count] : writes.all()) EXPECT_EQ(count, 1) << name;
    // What the step saved is what a new launch reads.
    ASSERT_EQ(runInChildProcess([] {
                EXPECT_EQ(TolpiManager::getInstance()->getLevel(), 1);
                EXPECT_EQ(TolpiManager::getInstance()->getWeight(), 10);
              }),
              0);
  }
}

TEST(DeathManager, FirstFoodDeathRecordsAndStartsTheNextGeneration) {
  GameTestEnv env;
  env.host().setSignedIn(true);
  GameData* data = GameData::sharedInstance();
  TolpiManager* t = TolpiManager::getInstance();
  placeCreature(3, 1239);
  DeathManager* d = DeathManager::sharedInstance();
  d->updateStatusData(103);  // food 3: before 50, after 10

  // Chances are kept per mille and shown as survival: 50 gives 1000 - 50 = 950, so "95", and 10
  // gives "99".
  expectRecord({true, true, "95", "99"}, "first death by food 3");
  EXPECT_EQ(d->deathLevel, 3);
  EXPECT_EQ(d->deathWeight, 1239);
  // The text is the weight divided by 100, cut after one decimal and not rounded: 1239 is 12.39
  // and shows as "12.3".
  EXPECT_EQ(d->deathWeightString, "12.3");
  EXPECT_EQ(d->deathRankName, "トルピ");
  EXPECT_EQ(d->deathName, "死因103");
  EXPECT_EQ(d->deathMP, 30);
  EXPECT_EQ(d->bonusPer, 0);
  EXPECT_EQ(d->nextBonusPer, 10);

  // Food causes are numbered 100 above their food, so death 103 marks both food 3 and cause 103.
  // Rank 3, where the creature died, is marked as well.
  EXPECT_TRUE(data->getFoodStatusFromID(3));
  EXPECT_TRUE(data->getDeathDataFromID(103));
  EXPECT_TRUE(data->getTolpiDataFromID(3));
  EXPECT_EQ(engine::Settings::instance().getInt("latest_death", 0), 103);
  // The next generation, all saved.
  EXPECT_EQ(t->getLevel(), 1);
  EXPECT_EQ(t->getWeight(), 10);
  EXPECT_EQ(t->getBounusWeight(), 0);
  EXPECT_EQ(t->getGeneration(), 2);
  // The 30 points of this death are added to the 100 a new game starts with; unlike level and
  // weight, this value carries over.
  EXPECT_EQ(t->getMp(), 130);
  // The same values are checked in GameData as well, since the creature's fields could be right
  // while the stored status is stale.
  EXPECT_EQ(data->getStatusDataFromKey("current_level"), 1);
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 10);
  EXPECT_EQ(data->getStatusDataFromKey("bonus_num"), 0);
  EXPECT_EQ(data->getStatusDataFromKey("current_generation"), 2);
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), 130);

  std::vector<RecordingHost::Call> events = env.host().callsNamed("trackEvent");
  ASSERT_EQ(events.size(), 2u) << env.host().log();
  EXPECT_EQ(events[0].args, (std::vector<std::string>{"death_unlock", "103", "103", "1"}));
  EXPECT_EQ(events[1].args, (std::vector<std::string>{"death_count", "death_count", "death_count", "1"}));
  EXPECT_EQ(env.host().count("unlockAchievement"), 0) << "the lowered chance was not yet in force";
}

TEST(DeathManager, SecondFoodDeathAndTheNinetyNinePercentAchievement) {
  struct Case {
    int deathId;
    bool signedIn;
    bool unlocks;
  };
  // 101..198 only; 199 is a food cause beyond the achievement's range.
  // Each case in a process of its own: the game's singletons belong to one data folder.
  for (Case c : std::vector<Case>{{103, true, true}, {103, false, false}, {199, true, false}}) {
    EXPECT_EQ(runInChildProcess([c] {
                GameTestEnv env;
                GameData* data = GameData::sharedInstance();
                placeCreature(2, 400);
                DeathManager::sharedInstance()->updateStatusData(c.deathId);  // the first death
                int bonusPer = DeathManager::sharedInstance()->nextBonusPer;
                // Empties the latest-death slot filled by the first death, so that the read after
                // the second death shows whether that one filled it again.
                UserDefaultManager::getAndResetLatestDeathID();
                // Drops the signals of the first death; otherwise its death_unlock and death_count
                // would be counted with those of the second.
                env.host().clear();
                env.host().setSignedIn(c.signedIn);
                placeCreature(2, 400);
                DeathManager::sharedInstance()->updateStatusData(c.deathId);

                std::string context =
                    "death " + std::to_string(c.deathId) + (c.signedIn ? " signed in" : " signed out");
                // The texts equal those of the first death, but the survive flag is now false: the
                // food's chance was already lowered, so this death changes nothing.
                expectRecord({false, false, c.deathId == 103 ? "95" : "96", c.deathId == 103 ? "99" : "98"},
                             context);
                EXPECT_EQ(DeathManager::sharedInstance()->nextBonusPer, bonusPer)
                    << "bonus fields kept from before";
                // This achievement depends on the lowered chance being in force when the creature
                // dies, which is why it takes a second death by the same food.
                EXPECT_EQ(env.host().called("unlockAchievement", {"ach-death-99per"}), c.unlocks) << context;
                EXPECT_EQ(env.host().count("trackEvent"), 1) << "only death_count: " << env.host().log();
                // 99999 is what the read returns when no death is waiting. A cause that is already
                // known does not fill the slot.
                EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 99999) << context;
                // Both creatures were placed as generation 1, so the result is 2 and not 3. The
                // points are not placed anew, and two deaths have added 40 to the starting 100.
                EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), 2);
                EXPECT_EQ(TolpiManager::getInstance()->getMp(), 140);
                EXPECT_TRUE(data->getDeathDataFromID(c.deathId));
              }),
              0)
        << c.deathId;
  }
}

TEST(DeathManager, HazardsAndOldAge) {
  struct Case {
    int deathId;
    std::string before, after;
    // Old age, cause 301, has no such query here, so its pointer is null and both checks are
    // skipped.
    bool (*discovered)();
  };
  std::vector<Case> cases = {{201, "0", "100", DeathManager::didDeathByTapping},
                             {202, "0", "100", DeathManager::didDeathByFlash},
                             {203, "0", "100", DeathManager::didDeathByShake},
                             {204, "0", "100", DeathManager::didDeathByDarkness},
                             {301, "0", "0", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(runInChildProcess([&c] {
                GameTestEnv env;
                placeCreature(8, 5000000);
                if (c.discovered) {
                  // Asked before the death too, so that the true answer afterwards can only come
                  // from this death.
                  EXPECT_FALSE(c.discovered());
                }
                DeathManager::sharedInstance()->updateStatusData(c.deathId);
                std::string context = "death " + std::to_string(c.deathId);
                expectRecord({true, true, c.before, c.after}, context);
                if (c.discovered) {
                  EXPECT_TRUE(c.discovered()) << context;
                }
                EXPECT_EQ(DeathManager::sharedInstance()->deathMP, 80) << context;
                EXPECT_EQ(TolpiManager::getInstance()->getMp(), 180) << context;
                EXPECT_TRUE(env.host().called("trackEvent", {"death_unlock", std::to_string(c.deathId),
                                                             std::to_string(c.deathId), "1"}));
                // Again: no longer new, same texts.
                placeCreature(8, 5000000);
                DeathManager::sharedInstance()->updateStatusData(c.deathId);
                // For these causes the survive flag stays true on a repeat, unlike a food, whose
                // flag turns false once its chance has been lowered.
                expectRecord({false, true, c.before, c.after}, context + " again");
              }),
              0)
        << c.deathId;
  }
}

TEST(DeathManager, AdventureDeathsWalkTheDeathCounts) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  // Adventure 2: 200, 150, 100, 50 per mille at counts 0..3.
  std::vector<Outcome> expected = {{true, true, "80", "85"},
                                   {false, true, "85", "90"},
                                   {false, true, "90", "99"},
                                   {false, false, "95", "99"},
                                   {false, false, "95", "99"}};
  // The count picks the chance for the next visit: at 0 it is 200 per mille, shown as "80", and at
  // 1 it is 150, shown as "85". It stops at 3, the last entry, so further deaths stay within the
  // table.
  std::vector<int> countsAfter = {1, 2, 3, 3, 3};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    placeCreature(4, 2000, static_cast<int>(i) + 1);
    DeathManager::sharedInstance()->updateStatusData(2);
    expectRecord(expected[i], "death " + std::to_string(i + 1) + " on adventure 2");
    EXPECT_EQ(data->getEventDeathCountDataFromID(2), countsAfter[i]);
  }
  EXPECT_EQ(env.host().callsNamed("trackEvent").size(), 6u) << "one unlock, five death counts";
  EXPECT_EQ(data->getEventDeathCountDataFromID(1), 0);
}

TEST(DeathManager, BonusPercentsOfANewCause) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  data->setDeathDataWithID(1, true);
  data->setDeathDataWithID(101, true);  // two known: bonus 1.25, next 1.5
  placeCreature(1, 50);
  DeathManager::sharedInstance()->updateStatusData(204);
  // The percentages come from the causes known before this death: 1.25 is 25 per cent extra now,
  // and 1.5 is 50 per cent for the next generation.
  EXPECT_EQ(DeathManager::sharedInstance()->bonusPer, 25);
  EXPECT_EQ(DeathManager::sharedInstance()->nextBonusPer, 50);
}

// The weight has to be strictly above 20000000, so the exact limit does not unlock. The host must
// also be signed in, which the last case shows with a sufficient weight.
TEST(DeathManager, HeavyDeathAchievement) {
  struct Case {
    int weight;
    bool signedIn;
    bool unlocks;
  };
  for (Case c :
       std::vector<Case>{{20000001, true, true}, {20000000, true, false}, {20000001, false, false}}) {
    EXPECT_EQ(runInChildProcess([c] {
                GameTestEnv env;
                env.host().setSignedIn(c.signedIn);
                placeCreature(11, c.weight);
                DeathManager::sharedInstance()->updateStatusData(203);
                EXPECT_EQ(env.host().called("unlockAchievement", {"ach-death-200mg"}), c.unlocks)
                    << c.weight << (c.signedIn ? " in" : " out") << "\n"
                    << env.host().log();
              }),
              0);
  }
}

// The generation number serves as the death count and is compared before it is raised: dying as
// generation 50 unlocks, and the creature that follows is number 51.
TEST(DeathManager, FiftiethDeathUnlocksWhenSignedIn) {
  GameTestEnv env;
  env.host().setSignedIn(true);
  placeCreature(1, 10, 49);
  DeathManager::sharedInstance()->updateStatusData(201);
  EXPECT_EQ(env.host().count("unlockAchievement"), 0);
  placeCreature(1, 10, 50);
  DeathManager::sharedInstance()->updateStatusData(201);
  EXPECT_TRUE(env.host().called("unlockAchievement", {"ach-death-50"}));
  EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), 51);
}

TEST(DeathManager, CausesTheCataloguesLackDoNotFail) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  // None of these ids has a catalogue entry. The name falls back to an empty string and the points
  // to 0, yet the cause is still marked and the next generation still starts.
  for (int id : {150, 77, 250, 999}) {
    placeCreature(9, 10);  // and a rank the table lacks
    DeathManager::sharedInstance()->updateStatusData(id);
    EXPECT_EQ(DeathManager::sharedInstance()->deathName, "") << id;
    EXPECT_EQ(DeathManager::sharedInstance()->deathMP, 0) << id;
    EXPECT_TRUE(data->getDeathDataFromID(id)) << id;
  }
  EXPECT_EQ(TolpiManager::getInstance()->getGeneration(), 2);
  // An unknown cause must not leave a mark under id 0 either, neither as a food nor as an
  // adventure.
  EXPECT_FALSE(data->getFoodStatusFromID(0));
  EXPECT_EQ(data->getEventDeathCountDataFromID(0), 0);
}

TEST(NumberUtil, SurvivalChanceTexts) {
  struct Case {
    int freq;
    const char* text;
  };
  // The text is 1000 minus the frequency, in tenths of a per cent, with the decimal dropped when
  // it is zero: 25 leaves 975 and reads "97.5", while 30 leaves 970 and reads "97".
  for (Case c : std::vector<Case>{{30, "97"},
                                  {25, "97.5"},
                                  {5, "99.5"},
                                  {0, "100"},
                                  {1000, "0"},
                                  {1, "99.9"},
                                  {999, "0.1"},
                                  {100, "90"},
                                  {15, "98.5"},
                                  {333, "66.7"}}) {
    EXPECT_EQ(NumberUtil::getLivePercentage(c.freq), c.text) << c.freq;
    EXPECT_EQ(DeathManager::sharedInstance()->getDeathPerFromDeathFreq(c.freq), c.text) << c.freq;
  }
}

TEST(DeathManager, SignalsReachTheHostInTheOrderOfTheSteps) {
  GameTestEnv env;
  env.host().setSignedIn(true);
  // Food 3's lowered chance already in force while death 103 is still undiscovered, so every
  // signal of a death fires: 99 per cent, discovery, heavy death, fiftieth death, death count.
  GameData::sharedInstance()->setFoodStatusWithID(3, true);
  // One unit above the heavy limit and exactly generation 50, so both of those achievements are
  // due in the same death.
  placeCreature(3, 20000001, 50);
  env.host().clear();
  DeathManager::sharedInstance()->updateStatusData(103);
  std::vector<std::string> calls;
  for (const auto& call : env.host().calls()) calls.push_back(call.str());
  // The sign-in question is asked anew before each unlock and not before the tracked events.
  // Swapping steps inside updateStatusData would change this list.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "googlePlayGameServicesIsSignedIn()",
                       "unlockAchievement(ach-death-99per)",
                       "trackEvent(death_unlock, 103, 103, 1)",
                       "googlePlayGameServicesIsSignedIn()",
                       "unlockAchievement(ach-death-200mg)",
                       "googlePlayGameServicesIsSignedIn()",
                       "unlockAchievement(ach-death-50)",
                       "trackEvent(death_count, death_count, death_count, 1)",
                   }));
}
