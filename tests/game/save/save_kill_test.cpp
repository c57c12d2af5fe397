// A process killed while a step's saves are being written: every saved file on disk is either
// the one from before the step or the one the step wrote, never a state from the middle of the
// step. The kill is injected at the writers' rename, before or after the n-th file is renamed
// into place, in a forked launch that plays one death.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/atomic_file.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

namespace {

const char* const kFiles[] = {"settings.plist",  "game_data",         "tolpi_list_data",
                              "death_list_data", "food_skill_data",   "food_status_data",
                              "event_skill_data", "event_status_data", "event_death_count_data"};

using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(GameTestEnv& env) {
  Snapshot files;
  for (const char* name : kFiles) {
    std::ifstream in(env.path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files[name] = text.str();
  }
  return files;
}

void restore(GameTestEnv& env, const Snapshot& files) {
  for (const auto& [name, text] : files) std::ofstream(env.path(name), std::ios::binary | std::ios::trunc) << text;
}

// The rename that kills the process (SIGKILL) at the n-th call, before or after renaming (0: never).
int killAt = 0;
bool killAfterRename = false;
int renames = 0;
int killingRename(const char* from, const char* to) {
  ++renames;
  if (renames == killAt && !killAfterRename) ::raise(SIGKILL);
  const int rc = std::rename(from, to);
  if (renames == killAt) ::raise(SIGKILL);
  return rc;
}
const engine::FileSystemCalls kKilling{::write, ::fsync, killingRename};

// One launch on the saved state that plays a food death in one step; the renames it made.
int deathInAChild(int at, bool after) {
  killAt = at;
  killAfterRename = after;
  renames = 0;
  int made = -1;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const int status = runInChildProcess([&] {
    engine::Settings::instance().reload();
    engine::setFileSystemCallsForTesting(&kKilling);
    DeathManager::sharedInstance()->updateStatusData(103);
    engine::Director::instance().step();
    engine::setFileSystemCallsForTesting(nullptr);
    const int n = renames;
    (void)!::write(pipeFds[1], &n, sizeof n);
  });
  ::close(pipeFds[1]);
  if (status == 0 && ::read(pipeFds[0], &made, sizeof made) != static_cast<ssize_t>(sizeof made)) made = -1;
  ::close(pipeFds[0]);
  return status == 0 ? made : -status;
}

}  // namespace

TEST(SavedGameKill, AKillWhileAStepIsSavedLeavesEachFileFromBeforeOrAfterTheStep) {
  GameTestEnv env;
  env.host().setSignedIn(true);
  UserDefaultManager::settings();
  TolpiManager* t = TolpiManager::getInstance();
  t->setLevel(3);
  t->setWeight(1239);
  t->setGeneration(1);
  engine::Director::instance().step();
  const Snapshot before = snapshot(env);

  const int writes = deathInAChild(0, false);
  ASSERT_GE(writes, 4) << "a death saves several files";
  const Snapshot after = snapshot(env);
  for (const char* name : {"game_data", "tolpi_list_data", "death_list_data", "settings.plist"}) {
    EXPECT_NE(before.at(name), after.at(name)) << name << " is changed by the death";
  }

  for (int at = 1; at <= writes; ++at) {
    for (bool afterRename : {false, true}) {
      SCOPED_TRACE("killed " + std::string(afterRename ? "after" : "before") + " rename " + std::to_string(at));
      restore(env, before);
      EXPECT_EQ(deathInAChild(at, afterRename), -2) << "the launch dies by the signal";
      const Snapshot left = snapshot(env);
      int changed = 0;
      for (const char* name : kFiles) {
        const std::string& text = left.at(name);
        EXPECT_TRUE(text == before.at(name) || text == after.at(name)) << name << " holds a state from mid-step";
        changed += text != before.at(name);
      }
      EXPECT_EQ(changed, afterRename ? at : at - 1) << "the files renamed before the kill are the step's";
      for (const auto& entry : std::filesystem::directory_iterator(env.dir())) {
        const std::string file = entry.path().filename().string();
        if (file.find(".tmp.") != std::string::npos) std::filesystem::remove(entry.path());
      }
    }
  }
}
