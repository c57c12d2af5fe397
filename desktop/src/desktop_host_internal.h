#pragma once
// Helpers shared by the desktop host's source files.
#include <sys/types.h>

#include <string>

namespace desktop::detail {

/// mkdir -p: creates missing folders with `mode`; existing ones keep theirs. False (errno set) on failure.
bool makeFolders(const std::string& path, mode_t mode);

}  // namespace desktop::detail
