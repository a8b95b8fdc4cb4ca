// The player's options: what the options screen changes and the engine
// applies (volumes, shake, layout, full screen), the difficulty last chosen
// on the title, which the game reads, and the board of runs the game sends
// its runs to. Kept by SettingsFile.
#pragma once

#include <cstddef>
#include <string>

namespace rs {

struct Settings {
  int soundVolume = 100;  // percent of the mix as made
  int musicVolume = 100;  // percent of the mix as made
  bool fullscreen = false;
  bool showFrameRate = false;
  bool screenShake = true;
  bool leftHanded = false;  // on-screen controls mirrored
  int difficulty = 1;       // the arcade run's: 0 easy, 1 normal, 2 hard
  // The board of runs, off until the player turns it on: every run that
  // ends in a game over is sent to it, and the title shows its WORLD view.
  bool onlineBoard = false;
  std::string boardServer;  // its address, as boardAddress() makes it ("": none)
  std::string boardName;    // the player's name there ("": none chosen yet)
  bool operator==(const Settings&) const = default;
};

// A player's name on a board: 1 to 16 letters, digits, blanks and "-_.",
// no blank at either end nor two in a row, so every client shows it as it is.
inline constexpr size_t kMaxBoardName = 16;
// "" when `name` may be used, else what is wrong with it, in a sentence.
std::string boardNameFault(const std::string& name);

// A board's address as a player writes it ("192.168.1.5:8000",
// "http://host:8000", "https://board.example.org/rotorstorm") made whole:
// http:// when no scheme is given, the host in lower case, no "/" at the
// end. At most kMaxBoardAddress characters. False with what is wrong.
inline constexpr size_t kMaxBoardAddress = 120;
bool boardAddress(const std::string& text, std::string& out, std::string& why);

}  // namespace rs
