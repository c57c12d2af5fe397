#pragma once
// The command line of `tolpi`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/result.h"

namespace desktop {

/// The last second of the year 9999: the simulated clock adds steps and jumps to it without overflow.
inline constexpr int64_t kMaxStartTime = 253402300799LL;

struct Options {
  std::string dataDir;               ///< the writable folder
  std::string assetsDir;             ///< the runtime asset folder
  bool headless = false;             ///< no window, no audio device
  std::optional<int64_t> frames;     ///< steps to run, from --frames or --seconds; none = until closed
  std::optional<uint32_t> seed;      ///< fixed random source
  std::optional<int64_t> startTime;  ///< fixed clock start, seconds since the epoch
  std::string scriptPath;
  std::string screenshotPath;
  std::string treePath;
  std::string recordPath;            ///< every input of the session is written here as it comes
  std::string replayPath;            ///< a recording to play with its own seed and start time
  bool verbose = false;              ///< every log line, the libraries' and helper programs' too
  bool help = false;
};

/// The options, or a message naming the option at fault (its text quoted as engine::quoteText does).
using OptionsResult = engine::Result<Options>;

/// Parses the arguments after the program name. `--name value` and `--name=value` are both
/// accepted. Folders left unset take `defaultDataDir` and `defaultAssetsDir`.
OptionsResult parseOptions(const std::vector<std::string>& args, const std::string& defaultDataDir,
                           const std::string& defaultAssetsDir);

/// The --help text.
std::string usageText();

/// The asset folder used without --assets, found relative to the executable: "assets" beside
/// it, else "../assets" (the build tree), else the installed one (share/tolpi/assets from bin).
std::string defaultAssetsDir();

}  // namespace desktop
