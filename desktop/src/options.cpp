/*
 * Turns the command line into an Options value or a single error message, and finds the asset
 * folder from the executable's place. parseOptions reads the arguments from left to right and
 * stops at the first error. Conflicts with a replay and the default folders are settled after the
 * loop, because they depend on the whole line. Nothing is opened or created here, so paths are
 * taken as text.
 */
#include "desktop/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <set>

namespace desktop {
namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

template <class T>
bool toInteger(const std::string& text, T& out) {
  // The whole text must be one number: "12x" leaves p short of e, and from_chars takes neither a
  // leading space nor a plus sign. A value too large for T comes back as an error in ec.
  const char* b = text.data();
  const char* e = b + text.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && b != e;
}

// A year of simulated time is more than any run needs and keeps frame counts far from overflow.
constexpr int64_t kMaxFrames = 60LL * 60 * 60 * 24 * 366;

}  // namespace

std::string usageText() {
  return "usage: tolpi [--data-dir DIR] [--assets DIR] [--headless] [--frames N | --seconds S]\n"
         "             [--seed N] [--start-time EPOCH] [--script FILE] [--screenshot PNG] [--dump-tree "
         "JSON]\n"
         "             [--record FILE] [--replay FILE] [--verbose]\n"
         "\n"
         "  --data-dir DIR      writable folder (default $XDG_DATA_HOME/tolpi, else ~/.local/share/tolpi)\n"
         "  --assets DIR        runtime asset folder (default: the build's asset folder)\n"
         "  --headless          no window and no audio device; runs as fast as the machine allows\n"
         "  --frames N          run N steps of 1/60 s, then exit 0\n"
         "  --seconds S         run S seconds of simulated time, then exit 0\n"
         "  --seed N            fix the random source (0..4294967295)\n"
         "  --start-time EPOCH  fix the clock at EPOCH seconds; it advances with simulated time\n"
         "  --script FILE       timed input (see docs/desktop.md)\n"
         "  --screenshot PNG    write the last frame as PNG at exit\n"
         "  --dump-tree JSON    write the running scene's node tree as JSON at exit\n"
         "  --record FILE       write every input of the session to FILE, with its seed and start time\n"
         "  --replay FILE       play a recording with its seed and start time\n"
         "  --verbose           every log line, with the audio library's and the helper programs' output\n"
         "  --help              this text\n";
}

std::string defaultAssetsDir() {
  // Relative to the executable, so neither a build nor an install has a path compiled in:
  // "assets" beside it, the build tree's (build/desktop/tolpi -> build/assets), the installed
  // tree's (bin/tolpi -> share/tolpi/assets).
  char buf[4096];
  // readlink adds no terminator, so the string below is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "assets";
  const std::string exe(buf, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  if (slash == std::string::npos) return "assets";
  const std::string dir = exe.substr(0, slash);
  // The first candidate that is a folder wins, so an "assets" folder beside the executable hides
  // the other two.
  for (const std::string& candidate : {dir + "/assets", dir + "/../assets", dir + "/" + TOLPI_ASSETS_FROM_BIN}) {
    // Normalising works on the text alone: "/b/desktop/../assets" becomes "/b/assets".
    if (isFolder(candidate)) return std::filesystem::path(candidate).lexically_normal().string();
  }
  // With no candidate found, this still names a definite place, which the runner's own folder
  // check can report.
  return dir + "/assets";
}

OptionsResult parseOptions(const std::vector<std::string>& args, const std::string& defaultDataDir,
                           const std::string& defaultAssets) {
  OptionsResult r;
  // o refers into r, so returning r at the end delivers every field set on the way; fail builds a
  // separate result.
  Options& o = r.value;
  std::set<std::string> seen;
  auto fail = [](std::string message) { return OptionsResult::failure(std::move(message)); };
  auto q = [](const std::string& text) { return engine::quoteText(text, '\''); };
  static const std::set<std::string> valued = {"--data-dir", "--assets",     "--frames",
                                               "--seconds",  "--seed",       "--start-time",
                                               "--script",   "--screenshot", "--dump-tree",
                                               "--record",   "--replay"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (name.rfind("--", 0) == 0) {
      // Only the first '=' splits, so "--script=a=b" names the file "a=b".
      const auto eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    if (name == "--help" || name == "-h") {
      // Parsing goes on after help, so a bad argument later in the line is still reported as an
      // error.
      o.help = true;
      continue;
    }
    if (name == "--headless" || name == "--verbose") {
      if (value) return fail(name + " takes no value");
      (name == "--headless" ? o.headless : o.verbose) = true;
      continue;
    }
    if (!valued.count(name)) {
      return fail(name.rfind("-", 0) == 0 ? "unknown option " + q(name) : "unexpected argument " + q(name));
    }
    if (!value) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      // The next argument is taken whatever it looks like, even if it starts with "--". Advancing
      // i keeps the loop from reading it again as an option.
      value = args[++i];
    }
    // Names are compared after the '=' split, so "--seed=1 --seed 2" counts as a repeat. Options
    // without a value never get here and may be repeated.
    if (!seen.insert(name).second) return fail(name + " is given twice");
    const std::string& v = *value;
    // Refusing empty values lets an empty path below mean that the option was not given.
    if (v.empty()) return fail(name + " needs a value");

    if (name == "--data-dir") {
      o.dataDir = v;
    } else if (name == "--assets") {
      o.assetsDir = v;
    } else if (name == "--script") {
      o.scriptPath = v;
    } else if (name == "--record") {
      o.recordPath = v;
    } else if (name == "--replay") {
      o.replayPath = v;
    } else if (name == "--screenshot") {
      o.screenshotPath = v;
    } else if (name == "--dump-tree") {
      o.treePath = v;
    } else if (name == "--frames" || name == "--seconds") {
      // A repeat of the same option has already failed above, so frames can only have been set by
      // the other one.
      if (o.frames) return fail("--frames and --seconds cannot both be given");
      int64_t frames = 0;
      if (name == "--frames") {
        if (!toInteger(v, frames) || frames < 1 || frames > kMaxFrames) {
          return fail("--frames " + q(v) + " is not a whole number of steps from 1 to " +
                      std::to_string(kMaxFrames));
        }
      } else {
        char* end = nullptr;
        const double s = std::strtod(v.c_str(), &end);
        // strtod stops at the first character it cannot use, so "5s" fails the end test. It also
        // accepts "inf" and "nan", which isfinite turns away. The upper limit is tested before
        // llround, keeping the rounded count within range.
        if (end != v.c_str() + v.size() || !std::isfinite(s) || s <= 0 ||
            s * 60 > static_cast<double>(kMaxFrames)) {
          return fail("--seconds " + q(v) + " is not a positive number of seconds (at most a year)");
        }
        // 2.5 seconds give 150 steps; 0.001 seconds would round to 0 and are raised to one step.
        frames = std::max<int64_t>(1, std::llround(s * 60));
      }
      o.frames = frames;
    } else if (name == "--seed") {
      uint32_t seed = 0;
      // The unsigned type does the range check: "-1" and "4294967296" both fail to parse.
      if (!toInteger(v, seed)) return fail("--seed " + q(v) + " is not a number from 0 to 4294967295");
      o.seed = seed;
    } else if (name == "--start-time") {
      int64_t t = 0;
      if (!toInteger(v, t) || t < 0 || t > kMaxStartTime) {
        return fail("--start-time " + q(v) + " is not seconds since the epoch (up to the year 9999)");
      }
      o.startTime = t;
    }
  }
  // A recording brings its own input, seed and start time.
  if (!o.replayPath.empty()) {
    // Checked after the loop so that the order of the options does not matter. --record is not in
    // the list: a replay may itself be recorded.
    for (const char* other : {"--script", "--seed", "--start-time"}) {
      if (seen.count(other)) return fail(std::string("--replay and ") + other + " cannot both be given");
    }
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir;
  if (o.assetsDir.empty()) o.assetsDir = defaultAssets;
  return r;
}

}  // namespace desktop
