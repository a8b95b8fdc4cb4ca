// Running the game: the engine and its frame driver (input script, bot,
// trace) made from the options, then headless (one frame of 1/--fps per
// turn, as fast as it goes) or in a window. Returns the process's exit status.
#pragma once

#include "app/options.h"

namespace app {

int run(const Options& options);

}  // namespace app
