#pragma once
// How long the program has been starting, for the start-up timeline in the log. Real time, read
// only by the desktop program (never by the engine or the game).
namespace desktop {

/// Milliseconds since the kernel started this process (so the dynamic loader's time counts),
/// from /proc/self/stat: its start is kept in whole clock ticks, so the figure can be up to one
/// tick (10 ms at the usual 100 Hz) high. Where /proc cannot be read, milliseconds since the
/// first call instead.
double msSinceProcessStart();

/// Logs "startup: <what> after N ms" at debug level (the --verbose timeline of the start).
void logStartupMark(const char* what);

}  // namespace desktop
