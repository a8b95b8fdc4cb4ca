// Running the game: headless (fixed frame time, scripted input, trace) or in
// a window. Returns the process's exit status.
#pragma once

#include "app/options.h"

namespace app {

int run(const Options& options);

}  // namespace app
