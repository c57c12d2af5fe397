// The command line of `tolpi`, as any bytes split at NUL into arguments: options parse or name
// the one at fault (quoted short and escaped), never crash; what parses is within its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (args.size() == 1 && args[0].empty()) args.clear();
  const desktop::OptionsResult r = desktop::parseOptions(args, "/default/data", "/default/assets");
  if (!r.ok()) {
    if (r.error.size() > 1024) std::abort();
    for (char c : r.error) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    return 0;
  }
  const desktop::Options& o = r.value;
  if (o.dataDir.empty() || o.assetsDir.empty()) std::abort();
  if (o.frames && *o.frames < 1) std::abort();
  if (o.startTime && *o.startTime < 0) std::abort();
  return 0;
}
