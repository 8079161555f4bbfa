// `sploof --replay FILE`: plays a recorded run back, in a window or headless, exactly as it was
// played (the recording's seed, clock, screen, preferences, frame times and input; the
// player's own files are not touched: the playback runs on a throw-away copy of the preferences
// the recording started with). With --verify it runs headless at full speed and prints one
// JSON line (docs/replays.md); with --export it writes the run as an animated picture.
#pragma once

#include "app/command_line.h"

namespace app {

/// The exit status: 1 for a file refused (one line on stderr) or, with --verify, a score that
/// did not reproduce.
int RunReplay(const Options& options);

}  // namespace app
