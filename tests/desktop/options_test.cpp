/*
 * Checks how a list of command line arguments becomes either a set of options or an error text.
 * The tests call parse(), which supplies two fixed default folders, and then look at ok(), value
 * and error of the result. Good input is checked field by field, bad input by a piece of the
 * message that names the option. No state is shared, so the tests can run in any order.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

namespace {

// The arguments are given without a program name. The default paths are made up, so a folder that
// was not filled from them is easy to tell.
desktop::OptionsResult parse(std::vector<std::string> args) {
  return desktop::parseOptions(args, "/default/data", "/default/assets");
}

TEST(Options, DefaultsFillWhatIsNotGiven) {
  auto r = parse({});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.dataDir, "/default/data");
  EXPECT_EQ(r.value.assetsDir, "/default/assets");
  EXPECT_FALSE(r.value.headless);
  EXPECT_FALSE(r.value.frames);
  EXPECT_FALSE(r.value.seed);
  EXPECT_FALSE(r.value.startTime);
  EXPECT_FALSE(r.value.help);
  EXPECT_FALSE(r.value.verbose);
}

TEST(Options, EveryOptionIsRead) {
  // Mixes the two spellings, a value as the next argument and a value after '='. The seed is the
  // largest that 32 bits hold.
  auto r = parse({"--data-dir", "/d", "--assets=/a", "--headless", "--frames", "90", "--seed", "4294967295",
                  "--start-time=1700000000", "--script", "s.txt", "--screenshot", "x.png", "--dump-tree",
                  "t.json", "--verbose"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& o = r.value;
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.assetsDir, "/a");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 90);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.startTime, 1700000000);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_EQ(o.screenshotPath, "x.png");
  EXPECT_EQ(o.treePath, "t.json");
}

TEST(Options, SecondsBecomeSteps) {
  // One second is 60 steps, so 2.5 gives 150 and 0.05 gives 3. The time 0.001 would be 0.06 steps
  // and becomes 1, so a short positive time still runs a frame.
  const struct {
    const char* seconds;
    int64_t frames;
  } cases[] = {{"1", 60}, {"2.5", 150}, {"0.001", 1}, {"3600", 216000}, {"0.05", 3}};
  for (const auto& c : cases) {
    auto r = parse({"--seconds", c.seconds});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value.frames, c.frames) << c.seconds;
  }
}

TEST(Options, HelpIsRecognised) {
  EXPECT_TRUE(parse({"--help"}).value.help);
  EXPECT_TRUE(parse({"-h"}).value.help);
  EXPECT_NE(desktop::usageText().find("--dump-tree JSON"), std::string::npos);
}

TEST(Options, BadArgumentsNameTheOption) {
  // The last start time fits a signed 64-bit integer and is refused all the same, so being
  // readable as a number is not enough. The same holds for 1e12 seconds.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--speed", "2"}, "unknown option '--speed'"},
      {{"game.sav"}, "unexpected argument 'game.sav'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames 'ten' is not a whole number"},
      {{"--frames", "0"}, "--frames '0'"},
      {{"--frames", "-5"}, "--frames '-5'"},
      {{"--frames", "1.5"}, "--frames '1.5'"},
      {{"--seconds", "0"}, "--seconds '0' is not a positive number"},
      {{"--seconds", "inf"}, "--seconds 'inf'"},
      {{"--seconds", "1e12"}, "--seconds '1e12'"},
      {{"--frames", "10", "--seconds", "1"}, "--frames and --seconds cannot both be given"},
      {{"--frames", "10", "--frames", "20"}, "--frames is given twice"},
      {{"--seed", "-1"}, "--seed '-1' is not a number from 0 to 4294967295"},
      {{"--seed", "4294967296"}, "--seed '4294967296'"},
      {{"--start-time", "yesterday"}, "--start-time 'yesterday' is not seconds since the epoch"},
      {{"--start-time", "-10"}, "--start-time '-10'"},
      {{"--start-time", "9223372036854775807"}, "--start-time '9223372036854775807'"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--script"}, "--script needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--verbose=2"}, "--verbose takes no value"},
  };
  for (const auto& c : cases) {
    auto r = parse(c.args);
    EXPECT_FALSE(r.ok()) << c.error;
    // The expected text may be only a part of the message, which is why some cases give just the
    // option and its value.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
  }
}

}  // namespace
