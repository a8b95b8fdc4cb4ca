// The player's options: what the options screen changes and the engine
// applies (volumes, shake, layout, full screen), and the difficulty last
// chosen on the title, which the game reads. Kept by SettingsFile.
#pragma once

namespace rs {

struct Settings {
  int soundVolume = 100;  // percent of the mix as made
  int musicVolume = 100;  // percent of the mix as made
  bool fullscreen = false;
  bool showFrameRate = false;
  bool screenShake = true;
  bool leftHanded = false;  // on-screen controls mirrored
  int difficulty = 1;       // the arcade run's: 0 easy, 1 normal, 2 hard
  bool operator==(const Settings&) const = default;
};

}  // namespace rs
