/*
 * Pins down the exact text of log lines, the filtering by level and the level a process starts
 * with. The level is global, so the tests that log in this process set it before they log. The
 * starting level comes from the environment, so it is checked in child processes, one for each
 * value.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "coreb_support.h"

TEST(Log, LinesAreStableAndGreppable) {
  engine::setLogLevel(engine::LogLevel::Info);
  testing::internal::CaptureStderr();
  engine::logMessage(engine::LogLevel::Warn, "plist", "save/x.plist: offset 3: bad");
  engine::logf(engine::LogLevel::Error, "http", "status %d for %s", 404, "a");
  // Control characters are escaped, so one message stays on one line and a search by line finds
  // all of it.
  engine::logMessage(engine::LogLevel::Info, "game", "two\nlines\x01");
  engine::logMessage(engine::LogLevel::Debug, "game", "hidden");
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out,
            "tolpi W [plist] save/x.plist: offset 3: bad\n"
            "tolpi E [http] status 404 for a\n"
            "tolpi I [game] two\\nlines\\x01\n");
}

TEST(Log, LevelFiltersAndSinkSeesEmittedLines) {
  coreb::LogCapture capture;
  engine::setLogLevel(engine::LogLevel::Warn);
  EXPECT_EQ(engine::logLevel(), engine::LogLevel::Warn);
  testing::internal::CaptureStderr();
  engine::logMessage(engine::LogLevel::Info, "t", "dropped");
  engine::logMessage(engine::LogLevel::Warn, "t", "kept");
  engine::logf(engine::LogLevel::Debug, "t", "%s", "dropped too");
  // Off ranks above Error, so even an error is dropped.
  engine::setLogLevel(engine::LogLevel::Off);
  engine::logMessage(engine::LogLevel::Error, "t", "off");
  testing::internal::GetCapturedStderr();
  // The level outlives the test, so it is put back to Info for whatever runs next in this process.
  engine::setLogLevel(engine::LogLevel::Info);
  // Four messages were sent; the sink sees just the one that passed the level in force at that
  // moment.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].message, "kept");
  EXPECT_EQ(capture.lines()[0].tag, "t");
  EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warn);
}

TEST(Log, EnvironmentSetsTheStartingLevel) {
  if (const char* role = std::getenv("TOLPI_LOG_CHILD")) {
    // Child process: emits one line per level; the parent checks which came out.
    engine::logMessage(engine::LogLevel::Debug, "env", "debug-line");
    engine::logMessage(engine::LogLevel::Info, "env", "info-line");
    engine::logMessage(engine::LogLevel::Warn, "env", "warn-line");
    engine::logMessage(engine::LogLevel::Error, "env", "error-line");
    (void)role;
    return;
  }
  struct Case {
    const char* value;
    std::vector<const char*> shown;
  } cases[] = {
      {"debug", {"debug-line", "info-line", "warn-line", "error-line"}},
      {"warn", {"warn-line", "error-line"}},
      {"error", {"error-line"}},
      {"off", {}},
      {"nonsense", {"info-line", "warn-line", "error-line"}},
  };
  // An unknown word such as "nonsense" hides only the debug line, the same result as the Info
  // level.
  for (const Case& c : cases) {
    auto child = coreb::runSelfTest("Log.EnvironmentSetsTheStartingLevel",
                                    {"TOLPI_LOG_CHILD=1", std::string("TOLPI_LOG=") + c.value});
    EXPECT_EQ(child.exitCode, 0) << child.output;
    int shown = 0;
    for (const char* line : {"debug-line", "info-line", "warn-line", "error-line"}) {
      shown += child.output.find(line) != std::string::npos;
    }
    // The count rules out extra lines and the loop below confirms the expected ones; together they
    // fix the exact set.
    EXPECT_EQ(shown, static_cast<int>(c.shown.size())) << c.value << "\n" << child.output;
    for (const char* line : c.shown) EXPECT_NE(child.output.find(line), std::string::npos) << c.value;
  }
}
