#pragma once
// XML property lists (Apple's plist 1.0 format) read and written through pugixml.
#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/value.h"

namespace engine {

/// Outcome of a parse: the value (null on failure) or a message naming the file and the
/// position, e.g. "save/x.plist: offset 120: unexpected tag <foo>".
using PlistResult = Result<Value>;

/// Nesting deeper than this is refused (arrays and dictionaries count one level each).
constexpr int kPlistMaxDepth = 64;

/// Parses a whole document from memory; `name` is used in messages only.
PlistResult parsePlist(std::string_view text, const std::string& name = "<memory>");
/// Reads and parses a file (a full path).
PlistResult readPlistFile(const std::string& path);

/// The root array of a file, or an empty array (with a logged reason) when the file is missing,
/// malformed, truncated, over-deep, or its root is not an array.
ValueArray readPlistArray(const std::string& path);
/// The root dictionary of a file, or an empty one, likewise.
ValueMap readPlistDict(const std::string& path);

/// Serialises any value as a complete XML plist document.
std::string writePlistString(const Value& root);
/// Writes a dictionary to `path` atomically (see atomic_file.h). False on failure (logged).
bool writePlistDict(const ValueMap& dict, const std::string& path);

}  // namespace engine
