#pragma once
// What libraries write straight to standard error (ALSA's complaints about a missing sound card,
// say) kept off the player's terminal: caught while a call runs and logged at debug level.
#include <functional>
#include <string>

namespace desktop {

/// Runs `call` with standard error sent to a temporary file, then puts standard error back. Lines
/// of our own log ("tolpi X [tag] ...", already filtered by level) are written out again as they
/// were; every other line is logged at debug level under `tag`. When the redirection cannot be
/// set up, `call` runs with standard error untouched. Not for calls that block on a prompt.
void catchLibraryOutput(const char* tag, const std::function<void()>& call);

}  // namespace desktop
