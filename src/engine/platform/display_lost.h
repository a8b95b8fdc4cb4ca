// When the display goes away under a running window (the X server ends or
// the connection breaks), Xlib would print its own message and exit from
// deep inside a call. This puts our ending in its place: `keep` runs (the
// program writes the store and its statistics), one line is printed, and the
// process exits with status 2.
#pragma once

#include <functional>

namespace rs {

// Call before the window opens; without X11 (no X11 library here, another
// platform, a browser) it does nothing.
void onDisplayLost(std::function<void()> keep);

}  // namespace rs
