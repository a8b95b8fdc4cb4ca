// What SDL, ALSA and Wayland's client library say on their own goes to our
// log at debug level, not to the player's terminal: the platform reports what
// matters in lines of its own.
#pragma once

namespace rs {

// Safe to call more than once; takes effect for everything opened after it.
void routeLibraryLogs();

}  // namespace rs
