/*
 * Runs GameData against real files in a test folder and checks what lands on disk, what is read
 * back and what is left alone. Files are prepared by hand or by a child process before this
 * process first calls GameData::sharedInstance(), because that call loads them, fills in defaults
 * and sets bad files aside. After that, setters change memory at once and Director::step() writes
 * the changed files. The checks read the files past GameData, with the engine's plist reader, a
 * Python script or as plain bytes, and compare inode and modification time to show that a file was
 * not written again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "save/GameData.h"

namespace {

// Names of the eight save files without their folder, which env.path() adds. The loops over this
// list decide what "every file" covers, so a new save file has to be added here.
const std::vector<std::string> kFiles = {"game_data",         "tolpi_list_data",       "death_list_data",
                                         "food_skill_data",   "food_status_data",      "event_skill_data",
                                         "event_status_data", "event_death_count_data"};

// Tells whether a file was written again even when its bytes stayed the same. A file replaced by a
// rename gets another inode, one written in place a new modification time.
struct FileStamp {
  ino_t inode = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// A missing file gives the all-zero stamp, so two missing files compare equal and existence needs
// its own check. Seconds are widened to 64 bits before the multiplication, as 1700000000 *
// 1000000000 would not fit 32.
FileStamp stampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

// Takes the raw bytes, so torn files can be compared too; a file that cannot be opened gives an
// empty text.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the file itself and not GameData's memory, with each value turned into text. The tests
// index the result with [], which adds an empty entry for an absent key, so they take sizes first
// and check absence with count().
std::map<std::string, std::string> stringsOf(const std::string& path) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : engine::readPlistDict(path)) out[k] = v.asString();
  return out;
}

// The script is wrapped in single quotes for the shell and must not hold one itself. A non-zero
// pclose() status is added to the output, so a failed Python assert breaks the comparison and
// shows up in the message. The number is the raw wait status, such as 256 for exit code 1.
std::string runPython(const std::string& script) {
  std::string cmd = "/usr/bin/python3 -c '" + script + "'";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return "<popen failed>";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  if (status != 0) out += "<exit " + std::to_string(status) + ">";
  return out;
}

}  // namespace

// The files must be there as soon as sharedInstance() returns, with no step in between. Comparing
// the whole map for game_data also fails on an extra key.
TEST(GameData, FirstRunWritesEveryFileWithItsDefaults) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  for (const auto& name : kFiles) EXPECT_TRUE(std::filesystem::exists(env.path(name))) << name;

  auto game = stringsOf(env.path("game_data"));
  std::map<std::string, std::string> expected = {
      {"current_weight", "10"}, {"max_weight", "1"},         {"current_mp", "100"},
      {"current_level", "1"},   {"current_generation", "1"}, {"current_event_point", "3"},
      {"food_num_level", "1"},  {"bonus_num", "0"},          {"max_level", "1"},
      {"tap_count", "0"},       {"fever_count", "0"}};
  EXPECT_EQ(game, expected);

  // Ranks and deaths by the ids of the master files; foods and adventures numbered 1..count.
  auto ranks = stringsOf(env.path("tolpi_list_data"));
  // The nine rank ids skip from 8 to 11, so the count must not be taken as the highest id. The
  // first rank, food and adventure start as "true"; the later ones checked here start as "false".
  EXPECT_EQ(ranks.size(), 9u);
  EXPECT_EQ(ranks["tolpi_id_1"], "true");
  EXPECT_EQ(ranks["tolpi_id_11"], "false");
  EXPECT_EQ(ranks.count("tolpi_id_9"), 0u);
  auto deaths = stringsOf(env.path("death_list_data"));
  EXPECT_EQ(deaths.size(), 16u);
  EXPECT_EQ(deaths["death_id_301"], "false");
  EXPECT_EQ(deaths["death_id_199"], "false");
  auto foodSkill = stringsOf(env.path("food_skill_data"));
  EXPECT_EQ(foodSkill.size(), 6u);
  EXPECT_EQ(foodSkill["food_id_1"], "true");
  EXPECT_EQ(foodSkill["food_id_6"], "false");
  EXPECT_EQ(stringsOf(env.path("food_status_data")).size(), 6u);
  auto eventSkill = stringsOf(env.path("event_skill_data"));
  EXPECT_EQ(eventSkill.size(), 5u);
  EXPECT_EQ(eventSkill["event_id_1"], "true");
  EXPECT_EQ(eventSkill["event_id_5"], "false");
  EXPECT_EQ(stringsOf(env.path("event_status_data"))["event_id_3"], "false");
  EXPECT_EQ(stringsOf(env.path("event_death_count_data"))["event_id_5"], "0");

  EXPECT_TRUE(data->getTolpiDataFromID(1));
  EXPECT_FALSE(data->getTolpiDataFromID(2));
  EXPECT_TRUE(data->getFoodIsUnlockFromID(1));
  EXPECT_FALSE(data->getFoodIsUnlockFromID(3));
  EXPECT_TRUE(data->getEventIsUnlockFromID(1));
  EXPECT_FALSE(data->getEventIsUnlockFromID(2));
  EXPECT_FALSE(data->getDeathDataFromID(101));
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 10);
  EXPECT_EQ(data->getStatusDataFromKey("current_event_point"), 3);
}

// The child does not call step(), yet its four changes must be on disk when it is over, since this
// process starts from them.
TEST(GameData, SecondRunWritesNothingAndKeepsValues) {
  GameTestEnv env;
  ASSERT_EQ(runInChildProcess([] {
              GameData* data = GameData::sharedInstance();
              data->setStatusDataWithKey("current_mp", 4321);
              data->setDeathDataWithID(203, true);
              data->setEventDeathCountDataWithID(2, 3);
              data->setFoodStatusWithID(3, true);
            }),
            0);
  // Stamps are taken after the child and before this process first touches GameData, so a rewrite
  // at load shows even if the bytes are the same.
  std::map<std::string, FileStamp> before;
  std::map<std::string, std::string> contents;
  for (const auto& name : kFiles) {
    before[name] = stampOf(env.path(name));
    contents[name] = readText(env.path(name));
  }
  GameData* data = GameData::sharedInstance();  // this process is the "second launch"
  for (const auto& name : kFiles) {
    EXPECT_EQ(stampOf(env.path(name)), before[name]) << name << " was rewritten at start";
    EXPECT_EQ(readText(env.path(name)), contents[name]) << name;
  }
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), 4321);
  EXPECT_TRUE(data->getDeathDataFromID(203));
  EXPECT_FALSE(data->getDeathDataFromID(204));
  EXPECT_EQ(data->getEventDeathCountDataFromID(2), 3);
  EXPECT_TRUE(data->getFoodStatusFromID(3));
  EXPECT_FALSE(data->getFoodStatusFromID(2));
  for (const auto& entry : std::filesystem::directory_iterator(env.dir())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
  }
}

// Losing one file costs just what it held: food 2's status is back to "false", while food 3's
// unlock and level 4 sit in other files and stay.
TEST(GameData, DeletingOneFileRecreatesOnlyThatOne) {
  GameTestEnv env;
  ASSERT_EQ(runInChildProcess([] {
              GameData* data = GameData::sharedInstance();
              data->setFoodStatusWithID(2, true);
              data->setFoodIsUnlockWithID(3, true);
              data->setStatusDataWithKey("current_level", 4);
            }),
            0);
  std::filesystem::remove(env.path("food_status_data"));
  std::map<std::string, FileStamp> before;
  for (const auto& name : kFiles) before[name] = stampOf(env.path(name));

  GameData* data = GameData::sharedInstance();
  for (const auto& name : kFiles) {
    if (name == "food_status_data") continue;
    EXPECT_EQ(stampOf(env.path(name)), before[name]) << name;
  }
  auto status = stringsOf(env.path("food_status_data"));
  ASSERT_EQ(status.size(), 6u);
  for (const auto& [key, value] : status) EXPECT_EQ(value, "false") << key;
  EXPECT_FALSE(data->getFoodStatusFromID(2));
  EXPECT_TRUE(data->getFoodIsUnlockFromID(3));
  EXPECT_EQ(data->getStatusDataFromKey("current_level"), 4);
}

// The getter must answer from memory, as the file still holds the old text until Director::step()
// runs.
TEST(GameData, SettersChangeMemoryAtOnceAndTheirFileAtTheEndOfTheStep) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  auto endStep = [] { engine::Director::instance().step(); };
  data->setFoodStatusWithID(3, true);
  EXPECT_TRUE(data->getFoodStatusFromID(3));  // read back within the step
  EXPECT_EQ(stringsOf(env.path("food_status_data"))["food_id_3"], "false") << "written before the step ended";
  endStep();
  auto status = stringsOf(env.path("food_status_data"));
  // Setters store "1" and "0" while the defaults are "true" and "false", so both encodings stand
  // side by side in one file and the reader has to take both.
  EXPECT_EQ(status["food_id_3"], "1");
  EXPECT_EQ(status["food_id_2"], "false");
  EXPECT_TRUE(data->getFoodStatusFromID(3));
  EXPECT_FALSE(data->getFoodStatusFromID(2));
  data->setFoodStatusWithID(3, false);
  endStep();
  EXPECT_EQ(stringsOf(env.path("food_status_data"))["food_id_3"], "0");
  EXPECT_FALSE(data->getFoodStatusFromID(3));

  data->setEventDeathCountDataWithID(2, 3);
  EXPECT_EQ(data->getEventDeathCountDataFromID(2), 3);
  endStep();
  EXPECT_EQ(stringsOf(env.path("event_death_count_data"))["event_id_2"], "3");

  data->setStatusDataWithKey("current_mp", -25);
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), -25);
  endStep();
  EXPECT_EQ(stringsOf(env.path("game_data"))["current_mp"], "-25");

  // Each setter replaces its own file and no other; a step without changes writes nothing.
  FileStamp deathsBefore = stampOf(env.path("death_list_data"));
  FileStamp ranksBefore = stampOf(env.path("tolpi_list_data"));
  data->setTolpiDataWithID(5, true);
  endStep();
  EXPECT_EQ(stampOf(env.path("death_list_data")), deathsBefore);
  EXPECT_NE(stampOf(env.path("tolpi_list_data")), ranksBefore);
  // The stamp is taken again after the write so that the next step, with nothing changed, is
  // measured on its own.
  ranksBefore = stampOf(env.path("tolpi_list_data"));
  endStep();
  EXPECT_EQ(stampOf(env.path("tolpi_list_data")), ranksBefore);
}

TEST(GameData, StoredTextsReadAsBooleansAndIntegers) {
  GameTestEnv env;
  // Files as other writers may have left them: both boolean encodings, plist booleans and
  // integers, empty texts and texts with trailing junk.
  engine::ValueMap flags = {{"death_id_1", "true"},   {"death_id_2", "false"}, {"death_id_3", "1"},
                            {"death_id_4", "0"},      {"death_id_5", ""},      {"death_id_101", "yes"},
                            {"death_id_102", true},   {"death_id_103", false}, {"death_id_104", 1},
                            {"death_id_105", "FALSE"}};
  ASSERT_TRUE(engine::writePlistDict(flags, env.path("death_list_data")));
  engine::ValueMap game = {{"current_weight", ""},      {"current_mp", "12abc"},      {"current_level", 7},
                           {"max_weight", " 42"},       {"current_generation", "+3"}, {"bonus_num", "x9"},
                           {"tap_count", "000123"}};
  ASSERT_TRUE(engine::writePlistDict(game, env.path("game_data")));

  GameData* data = GameData::sharedInstance();
  struct Case {
    int id;
    bool expected;
  };
  // False is an empty text, "0" or "false" in exactly that case; the other texts are true, so
  // "yes" and even "FALSE" count as true. Id 999 has no entry and reads as false.
  for (Case c : std::vector<Case>{{1, true},
                                  {2, false},
                                  {3, true},
                                  {4, false},
                                  {5, false},
                                  {101, true},
                                  {102, true},
                                  {103, false},
                                  {104, true},
                                  {105, true},
                                  {999, false}}) {
    EXPECT_EQ(data->getDeathDataFromID(c.id), c.expected) << "death_id_" << c.id;
  }
  struct IntCase {
    const char* key;
    int expected;
  };
  // Leading blanks, a sign and leading zeros are accepted, and reading stops at the first other
  // character: "12abc" is 12, "+3" is 3. With no digits in front, as in "x9" or an empty text, the
  // result is 0.
  for (IntCase c : std::vector<IntCase>{{"current_weight", 0},
                                        {"current_mp", 12},
                                        {"current_level", 7},
                                        {"max_weight", 42},
                                        {"current_generation", 3},
                                        {"bonus_num", 0},
                                        {"tap_count", 123},
                                        {"no_such_key", 0}}) {
    EXPECT_EQ(data->getStatusDataFromKey(c.key), c.expected) << c.key;
  }
}

TEST(GameData, MissingKeysReadAsZeroAndGameDataGetsItsOwnKeysBack) {
  GameTestEnv env;
  // A "game_data" from an older build without the two counters.
  engine::ValueMap game = {
      {"current_weight", "777"}, {"max_weight", "900"},       {"current_mp", "55"},
      {"current_level", "3"},    {"current_generation", "4"}, {"current_event_point", "1"},
      {"food_num_level", "2"},   {"bonus_num", "0"},          {"max_level", "3"}};
  ASSERT_TRUE(engine::writePlistDict(game, env.path("game_data")));
  GameData* data = GameData::sharedInstance();
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 777);
  EXPECT_EQ(data->getStatusDataFromKey("tap_count"), 0);
  // The two counters are on disk right after loading, without a step, and the weight that was
  // there stays.
  auto saved = stringsOf(env.path("game_data"));
  EXPECT_EQ(saved["tap_count"], "0");
  EXPECT_EQ(saved["fever_count"], "0");
  EXPECT_EQ(saved["current_weight"], "777");

  // Ids beyond the counted range, and ids the master files never had, read as false/0 and are
  // not added by the read.
  EXPECT_FALSE(data->getFoodIsUnlockFromID(7));
  EXPECT_FALSE(data->getEventStatusFromID(6));
  EXPECT_EQ(data->getEventDeathCountDataFromID(6), 0);
  EXPECT_FALSE(data->getTolpiDataFromID(9));
  EXPECT_EQ(stringsOf(env.path("food_skill_data")).count("food_id_7"), 0u);
  // Setting an id past the count does add it: 6 is beyond the five adventures, yet it reads back
  // as 1.
  data->setEventDeathCountDataWithID(6, 1);
  EXPECT_EQ(data->getEventDeathCountDataFromID(6), 1);
}

// The child leaves a full set of files with an MP of 999; damaging game_data loses that value, and
// the game starts at 100 again.
TEST(GameData, CorruptFileIsKeptAsideAndStartsAfresh) {
  GameTestEnv env;
  ASSERT_EQ(runInChildProcess([] { GameData::sharedInstance()->setStatusDataWithKey("current_mp", 999); }),
            0);
  // A torn game_data, a death list that is valid XML but not a dictionary, and an empty file.
  std::string torn = readText(env.path("game_data"));
  torn.resize(torn.size() / 2);
  std::ofstream(env.path("game_data"), std::ios::binary) << torn;
  std::ofstream(env.path("death_list_data"), std::ios::binary)
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
  std::ofstream(env.path("event_status_data"), std::ios::binary) << "";
  FileStamp untouched = stampOf(env.path("food_skill_data"));

  std::vector<std::string> warnings;
  // The sink captures a local by reference, so it has to be taken out before the test ends.
  // Removing it right after the load also limits the list to the warnings of the load.
  engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
    if (level >= engine::LogLevel::Warn && tag == "save") warnings.push_back(message);
  });
  GameData* data = GameData::sharedInstance();
  engine::setLogSink({});

  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), 100);
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 10);
  EXPECT_EQ(stringsOf(env.path("game_data")).size(), 11u);
  EXPECT_EQ(stringsOf(env.path("death_list_data")).size(), 16u);
  EXPECT_EQ(stringsOf(env.path("event_status_data")).size(), 5u);
  EXPECT_EQ(stampOf(env.path("food_skill_data")), untouched);

  // A set-aside file is named after its original, as in game_data.corrupt-1700000000; cutting at
  // ".corrupt-" gives the original name back.
  std::map<std::string, std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(env.dir())) {
    std::string name = entry.path().filename().string();
    auto pos = name.find(".corrupt-");
    if (pos != std::string::npos) aside[name.substr(0, pos)] = entry.path().string();
  }
  ASSERT_EQ(aside.size(), 3u);
  EXPECT_EQ(readText(aside["game_data"]), torn);
  EXPECT_NE(aside["game_data"].find(".corrupt-1700000000"), std::string::npos);
  EXPECT_EQ(warnings.size(), 3u);
  for (const auto& w : warnings) EXPECT_NE(w.find("kept as"), std::string::npos) << w;
}

// Python's plistlib shares no code with the engine, so a mistake that the engine's own writer and
// reader both make would show here.
TEST(GameData, FilesReadByAnIndependentPlistReader) {
  GameTestEnv env;
  GameData* data = GameData::sharedInstance();
  data->setStatusDataWithKey("current_weight", 1239);
  data->setDeathDataWithID(103, true);
  data->setEventDeathCountDataWithID(4, 2);
  // Python opens the files, so the pending changes must be written first.
  engine::Director::instance().step();
  // The folder is put in front of the names with no separator, so env.dir() has to end in one. The
  // asserts in the script demand a dictionary at the top and a text for every value.
  std::string script =
      "import plistlib,sys,json\n"
      "d=sys.argv[1] if len(sys.argv)>1 else \"" +
      env.dir() +
      "\"\n"
      "out={}\n"
      "for n in [\"game_data\",\"death_list_data\",\"event_death_count_data\",\"tolpi_list_data\"]:\n"
      "  with open(d+n,\"rb\") as f: v=plistlib.load(f)\n"
      "  assert isinstance(v,dict)\n"
      "  assert all(isinstance(x,str) for x in v.values()), n\n"
      "  out[n]=v\n"
      "print(out[\"game_data\"][\"current_weight\"],out[\"death_list_data\"][\"death_id_103\"],"
      "out[\"death_list_data\"][\"death_id_104\"],out[\"event_death_count_data\"][\"event_id_4\"],"
      "out[\"tolpi_list_data\"][\"tolpi_id_1\"],len(out[\"game_data\"]))\n";
  // In order: the weight, death 103 as "1" from its setter, death 104 as the default "false", the
  // count 2, rank 1 as the default "true" and the eleven keys of game_data.
  EXPECT_EQ(runPython(script), "1239 1 false 2 true 11\n");
}

// A folder cannot be read as a file, opening a fifo for reading waits until someone opens it to
// write, and the plist carries 2 MiB of padding. They must be moved away and not just skipped,
// because a rename cannot put a file on top of a folder.
TEST(GameData, AFolderFifoOrHugeFileWhereASaveBelongsIsSetAsideAndStartsAfresh) {
  GameTestEnv env;
  ASSERT_EQ(runInChildProcess([] { GameData::sharedInstance()->setStatusDataWithKey("current_mp", 999); }),
            0);
  std::filesystem::remove(env.path("game_data"));
  std::filesystem::create_directory(env.path("game_data"));
  std::filesystem::remove(env.path("death_list_data"));
  ASSERT_EQ(::mkfifo(env.path("death_list_data").c_str(), 0600), 0);
  // A valid dictionary, but far larger than any file the game writes.
  engine::ValueMap huge{{"food_id_1", engine::Value("true")},
                        {"pad", engine::Value(std::string(2 << 20, 'p'))}};
  ASSERT_TRUE(engine::writePlistDict(huge, env.path("food_skill_data")));

  GameData* data = GameData::sharedInstance();  // must not block on the fifo
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), 100);
  data->setStatusDataWithKey("current_mp", 321);  // saves land again
  engine::Director::instance().step();
  EXPECT_EQ(stringsOf(env.path("game_data"))["current_mp"], "321");
  EXPECT_EQ(stringsOf(env.path("death_list_data")).size(), 16u);
  EXPECT_EQ(stringsOf(env.path("food_skill_data")).count("pad"), 0u);
  for (const char* name : {"game_data", "death_list_data", "food_skill_data"}) {
    struct stat st {};
    ASSERT_EQ(::stat(env.path(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(env.dir())) {
      // rfind() with position 0 tests for a prefix, and the comparison adds 1 for a match. Exactly
      // one means that nothing was set aside twice.
      aside += entry.path().filename().string().rfind(std::string(name) + ".unreadable-", 0) == 0;
    }
    EXPECT_EQ(aside, 1) << name;
  }
}

// Bad values are replaced one by one, not the whole file: weight 2147483600 lies above the ceiling
// of 1000000000 and turns into the default 10, while 900, 55, 12 and 3 stay. Level 99 and the
// max_level too big for an int fall back to 1.
TEST(GameData, ValuesTheGameCannotBeInAreKeptAsideAndReadAsTheirDefaults) {
  GameTestEnv env;
  ASSERT_EQ(runInChildProcess([] { GameData::sharedInstance(); }), 0);
  // Values that parse but make no sense, next to good ones that must be kept as they are.
  engine::ValueMap game = {
      {"current_weight", "2147483600"}, {"max_weight", "900"},        {"current_mp", "55"},
      {"current_level", "99"},          {"current_generation", "0"},  {"current_event_point", "7"},
      {"food_num_level", "9"},          {"bonus_num", "-5"},          {"max_level", "99999999999"},
      {"tap_count", "12"},              {"fever_count", "3"}};
  ASSERT_TRUE(engine::writePlistDict(game, env.path("game_data")));
  engine::ValueMap counts = {{"event_id_1", "2"}, {"event_id_2", "5"}, {"event_id_3", "-1"}};
  ASSERT_TRUE(engine::writePlistDict(counts, env.path("event_death_count_data")));
  const std::string before = readText(env.path("game_data"));

  std::vector<std::string> warnings;
  engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
    if (level >= engine::LogLevel::Warn && tag == "save") warnings.push_back(message);
  });
  GameData* data = GameData::sharedInstance();
  engine::setLogSink({});

  struct IntCase {
    const char* key;
    int expected;
  };
  for (IntCase c : std::vector<IntCase>{{"current_weight", 10},
                                        {"max_weight", 900},
                                        {"current_mp", 55},
                                        {"current_level", 1},
                                        {"current_generation", 1},
                                        {"current_event_point", 3},
                                        {"food_num_level", 1},
                                        {"bonus_num", 0},
                                        {"max_level", 1},
                                        {"tap_count", 12},
                                        {"fever_count", 3}}) {
    EXPECT_EQ(data->getStatusDataFromKey(c.key), c.expected) << c.key;
    // The file already holds the repaired number without a step, written as decimal text.
    EXPECT_EQ(stringsOf(env.path("game_data"))[c.key], std::to_string(c.expected)) << c.key;
  }
  EXPECT_EQ(data->getEventDeathCountDataFromID(1), 2);
  EXPECT_EQ(data->getEventDeathCountDataFromID(2), 0);
  EXPECT_EQ(data->getEventDeathCountDataFromID(3), 0);

  // One warning per bad value, naming file, key and value; the files as they were are kept.
  for (const char* expected : {"game_data: \"current_weight\" is \"2147483600\"", "game_data: \"current_level\" is \"99\"",
                               "game_data: \"current_generation\" is \"0\"", "game_data: \"current_event_point\" is \"7\"",
                               "game_data: \"food_num_level\" is \"9\"", "game_data: \"bonus_num\" is \"-5\"",
                               "game_data: \"max_level\" is \"99999999999\"",
                               "event_death_count_data: \"event_id_2\" is \"5\"",
                               "event_death_count_data: \"event_id_3\" is \"-1\""}) {
    // A missing warning gives 0 and a doubled one 2, and either fails.
    int found = 0;
    for (const auto& w : warnings) found += w.find(expected) != std::string::npos;
    EXPECT_EQ(found, 1) << expected;
  }
  std::map<std::string, std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(env.dir())) {
    std::string name = entry.path().filename().string();
    auto pos = name.find(".corrupt-");
    if (pos != std::string::npos) aside[name.substr(0, pos)] = entry.path().string();
  }
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(readText(aside["game_data"]), before);
  EXPECT_EQ(engine::readPlistDict(aside["event_death_count_data"]).size(), 3u);
}

// The range check must look at the number read, not at how it is written: the integer 11, an empty
// text read as 0 and "12abc" read as 12 are all in range, so the files stay untouched.
TEST(GameData, AFileWithEveryValueInRangeIsNeitherRewrittenNorKeptAside) {
  GameTestEnv env;
  ASSERT_EQ(runInChildProcess([] { GameData::sharedInstance(); }), 0);
  // The edges of every range, in the encodings other writers may have used.
  engine::ValueMap game = {
      {"current_weight", "1000000000"}, {"max_weight", "0"},          {"current_mp", "-43"},
      {"current_level", 11},            {"current_generation", "1000000000"}, {"current_event_point", "0"},
      {"food_num_level", "4"},          {"bonus_num", ""},            {"max_level", "8"},
      {"tap_count", "12abc"},           {"fever_count", "0"}};
  // All eleven keys are given, because a missing one would be added at load and change the stamp.
  ASSERT_TRUE(engine::writePlistDict(game, env.path("game_data")));
  engine::ValueMap counts = {{"event_id_1", "3"}, {"event_id_2", "0"}};
  // Two of the five ids are enough here: the file keeps its stamp, so absent ids are not filled in
  // as they are for game_data.
  ASSERT_TRUE(engine::writePlistDict(counts, env.path("event_death_count_data")));
  FileStamp gameStamp = stampOf(env.path("game_data"));
  FileStamp countStamp = stampOf(env.path("event_death_count_data"));

  GameData* data = GameData::sharedInstance();
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 1000000000);
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), -43);
  EXPECT_EQ(data->getStatusDataFromKey("current_level"), 11);
  EXPECT_EQ(data->getStatusDataFromKey("food_num_level"), 4);
  EXPECT_EQ(data->getStatusDataFromKey("bonus_num"), 0);
  EXPECT_EQ(data->getStatusDataFromKey("tap_count"), 12);
  EXPECT_EQ(data->getEventDeathCountDataFromID(1), 3);
  EXPECT_EQ(stampOf(env.path("game_data")), gameStamp);
  EXPECT_EQ(stampOf(env.path("event_death_count_data")), countStamp);
  for (const auto& entry : std::filesystem::directory_iterator(env.dir())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
}

namespace {
// Fails the way rename() does on a full disk, with -1 and errno set.
int failingRename(const char*, const char*) {
  errno = ENOSPC;
  return -1;
}
// Writing and syncing use the real calls, so the failure comes where the finished file would get
// its name, and no save file appears. The table sits at file scope because it is handed over by
// pointer and must outlive its use.
const engine::FileSystemCalls kFullDisk{::write, ::fsync, failingRename};
}  // namespace

// A failed write must stay pending for every file, not just the one changed later: once the disk
// works, setting current_mp alone makes the next step write all eight.
TEST(GameData, DefaultsThatCannotBeWrittenPlayFromMemoryAndAreWrittenOnceTheDiskTakesThem) {
  GameTestEnv env;
  engine::setFileSystemCallsForTesting(&kFullDisk);
  GameData* data = GameData::sharedInstance();
  EXPECT_TRUE(data->getTolpiDataFromID(1));  // the first run plays on the defaults in memory
  EXPECT_EQ(data->getStatusDataFromKey("current_level"), 1);
  // A step on the full disk must neither leave a file behind nor drop the pending defaults.
  engine::Director::instance().step();
  for (const auto& name : kFiles) EXPECT_FALSE(std::filesystem::exists(env.path(name))) << name;

  // nullptr brings the real calls back. The checks above are EXPECT and not ASSERT, since an early
  // return would leave the failing rename in place.
  engine::setFileSystemCallsForTesting(nullptr);
  data->setStatusDataWithKey("current_mp", 77);
  engine::Director::instance().step();
  for (const auto& name : kFiles) {
    EXPECT_TRUE(std::filesystem::exists(env.path(name))) << name;
    // Failed tries are not counted, and in game_data the defaults and the new MP go out in a
    // single write.
    EXPECT_EQ(data->writesOf(name), 1) << name;
  }
  EXPECT_EQ(stringsOf(env.path("tolpi_list_data"))["tolpi_id_1"], "true");
  EXPECT_EQ(stringsOf(env.path("game_data"))["current_mp"], "77");
  EXPECT_EQ(stringsOf(env.path("game_data"))["current_level"], "1");
}
