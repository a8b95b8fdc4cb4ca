// Where this platform keeps the user's files (the store, the options, the
// log), and where the program's own files lie.
#pragma once

#include <string>

namespace rs {

// The user's folders for the game. On Linux they follow the XDG base
// directories: $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_STATE_HOME, each
// with "rotorstorm" added; a variable that is unset, empty or not an
// absolute path stands for ~/.local/share, ~/.config and ~/.local/state.
// ~ is $HOME, or when that is unset or not absolute, the home folder of the
// user's passwd entry. Elsewhere all three are SDL's folder for the game.
enum class UserFolder {
  Data,    // the best score, the best runs, the replays
  Config,  // the options
  State,   // the log of the last session
};

// The folder, made if missing (as 0700, with its missing parents): "" when it
// cannot be made or no home is known, with the reason in *why.
std::string userFolder(UserFolder which, std::string* why);
// Where that folder lies, without making it.
std::string userFolderPath(UserFolder which, std::string* why);

// Where earlier versions kept the user's files: a folder of the game's name
// inside the data folder. Never made; it may not exist ("" when unknown).
std::string oldUserDataDir();

// The game's assets next to the program: assets/ beside it (a build folder)
// or ../share/rotorstorm from it (an installed copy, wherever it was moved).
// "" when neither holds them, with the places looked at in *error.
std::string programAssetsDir(std::string* error);

}  // namespace rs
