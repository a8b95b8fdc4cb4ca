// Where this platform keeps the user's files (the store), and where the
// program's own files lie.
#pragma once

#include <string>

namespace rs {

// The user's data folder, made if missing: $XDG_DATA_HOME/rotorstorm on
// Linux ("" if the platform has none).
std::string userDataDir();

// Where earlier versions kept the user's files: a folder of the game's name
// inside the one above. Never made; it may not exist.
std::string oldUserDataDir();

// The game's assets next to the program: assets/ beside it (a build folder)
// or ../share/rotorstorm from it (an installed copy, wherever it was moved).
// "" when neither holds them, with the places looked at in *error.
std::string programAssetsDir(std::string* error);

}  // namespace rs
