// Property-list reader: any bytes must give a value or an error, never a crash, a hang or
// unbounded recursion; whatever parses must write out as a document that reads back, and from
// then on writing is stable. (The first rewrite may differ: characters XML cannot hold become
// U+FFFD, which can move a key in the sorted order.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::setLogLevel(engine::LogLevel::Off);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::PlistResult first = engine::parsePlist(text, "fuzz");
  if (!first.ok()) {
    if (first.error.empty() || !first.value.isNull()) std::abort();
    return 0;
  }
  const std::string written = engine::writePlistString(first.value);
  engine::PlistResult second = engine::parsePlist(written, "rewritten");
  if (!second.ok()) std::abort();
  const std::string rewritten = engine::writePlistString(second.value);
  engine::PlistResult third = engine::parsePlist(rewritten, "rewritten twice");
  if (!third.ok() || engine::writePlistString(third.value) != rewritten) std::abort();
  return 0;
}
